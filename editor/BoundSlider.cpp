#include "BoundSlider.h"

BoundSlider::BoundSlider (juce::AudioProcessorValueTreeState& state, const juce::String& id)
    : slider (std::make_unique<juce::Slider> (id + "_name")),
      valueTreeState (&state),
      boundParameterId (id)
{
}

BoundSlider::~BoundSlider()
{
    release();
}

void BoundSlider::bind (Following following)
{
    slider->setColour (juce::Slider::textBoxTextColourId, juce::Colour::fromString ("FFE40304"));
    slider->setColour (juce::Slider::textBoxOutlineColourId, juce::Colour::fromString ("00000000"));
    slider->addListener (this);

    // An unknown identifier leaves the slider unbound rather than tripping JUCE's assertion.
    if (auto* value = valueTreeState->getRawParameterValue (boundParameterId))
    {
        if (following == Following::perTick)
            follower = std::make_unique<SliderFollower> (*valueTreeState->getParameter (boundParameterId), *slider);
        else
            attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (*valueTreeState,
                                                                                                 boundParameterId, *slider);

        // Shown at once even where the attachment gives its value later (an editor built off
        // the message thread), and never sent back: by the time a notification arrived, the
        // parameter may have moved on.
        slider->setValue (value->load(), juce::dontSendNotification);
    }

    addAndMakeVisible (*slider);
}

void BoundSlider::release()
{
    if (slider == nullptr)
        return;

    slider->setLookAndFeel (nullptr);

    // A slider deleted mid-drag ends its drag while it is destroyed: nobody may hear of it
    // then, and the host still needs the end of the gesture the binding began.
    slider->onValueChange = nullptr;
    slider->onDragStart = nullptr;
    slider->onDragEnd = nullptr;
    slider->removeListener (this);

    if (dragging && (attachment != nullptr || follower != nullptr))
        if (auto* parameter = valueTreeState->getParameter (boundParameterId))
            parameter->endChangeGesture();

    attachment.reset();
    follower.reset();
    slider.reset();
}

void BoundSlider::resized()
{
    slider->setBoundsRelative (0.0f, 0.0f, 1.0f, 1.0f);
}

void BoundSlider::sliderValueChanged (juce::Slider*)
{
}

void BoundSlider::sliderDragStarted (juce::Slider*)
{
    dragging = true;
}

void BoundSlider::sliderDragEnded (juce::Slider*)
{
    dragging = false;
}
