#include "AimJoystick.h"

#include "MicPositionSlider.h"
#include "menu/EmbeddedResources.h"

AimJoystick::AimJoystick (juce::AudioProcessorValueTreeState& state, const juce::String& xParameterId,
                          const juce::String& zParameterId)
    : valueTreeState (&state)
{
    xSlider = makeSlider (xParameterId, xLookAndFeel, juce::Slider::LinearHorizontal);
    zSlider = makeSlider (zParameterId, zLookAndFeel, juce::Slider::LinearVertical);

    xSlider->addListener (this);
    xAttachment = attach (xParameterId, *xSlider);
    zSlider->addListener (this);
    zAttachment = attach (zParameterId, *zSlider);

    markerImage = tolvermarch::EmbeddedResources::image ("aim_marker_png");
    // The slider may not have been given its value yet (an editor built off the message thread).
    if (auto* x = state.getRawParameterValue (xParameterId))
        markerStep = (int) x->load();
}

AimJoystick::~AimJoystick()
{
    // The sliders hold plain pointers to the look-and-feels, which are destroyed first.
    xSlider->setLookAndFeel (nullptr);
    zSlider->setLookAndFeel (nullptr);
    xAttachment.reset();
    xSlider.reset();
    zAttachment.reset();
    zSlider.reset();
}

std::unique_ptr<juce::Slider> AimJoystick::makeSlider (const juce::String& parameterId, juce::LookAndFeel& look,
                                                       juce::Slider::SliderStyle style)
{
    auto slider = std::make_unique<MicPositionSlider> (parameterId, valueTreeState->getParameter (parameterId));
    slider->setLookAndFeel (&look);
    slider->setSliderStyle (style);
    slider->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider->setColour (juce::Slider::textBoxTextColourId, juce::Colour::fromString ("FFE40304"));
    slider->setColour (juce::Slider::textBoxOutlineColourId, juce::Colour::fromString ("00000000"));
    return slider;
}

// JUCE's slider attachment would send the value it catches up with back to the host as
// a change of the slider's; the position slider knows which values follow the parameter.
// Automation moves the microphone picture: it is followed once a tick, not per change.
std::unique_ptr<ParameterFollower> AimJoystick::attach (const juce::String& parameterId, juce::Slider& slider)
{
    auto* parameter = valueTreeState->getParameter (parameterId);

    if (parameter == nullptr)
        return {};

    const auto& range = parameter->getNormalisableRange();
    slider.setNormalisableRange ({ (double) range.start, (double) range.end, (double) range.interval });

    auto& position = static_cast<MicPositionSlider&> (slider);
    auto attachment = std::make_unique<ParameterFollower> (*parameter, [&position] (float value)
    {
        position.followParameter (value);
    });

    attachment->sendInitialUpdate();
    return attachment;
}

void AimJoystick::stepFromX (int x)
{
    const auto zone = getWidth() / 13;
    auto step = -6;

    for (int k = 1; k <= 12; ++k)
        if (x >= k * zone)
            ++step;

    xSlider->setValue (step, juce::sendNotificationAsync);

    markerStep = step;

    if (step != paintedStep)
        repaint();

    paintedStep = markerStep;
}

void AimJoystick::mouseDrag (const juce::MouseEvent& e)
{
    stepFromX (e.x);
}

void AimJoystick::mouseUp (const juce::MouseEvent& e)
{
    stepFromX (e.x);
}

void AimJoystick::mouseDoubleClick (const juce::MouseEvent&)
{
    // JUCE sends the double-click after the second click's mouseUp, so this step is the one that stays.
    stepFromX (centreX);
}

int AimJoystick::markerLeft (int step)
{
    return (int) ((float) (3 * step) * 2.0f + 35.79f);
}

void AimJoystick::paint (juce::Graphics& g)
{
    if (markerImage.isValid())
        g.drawImage (markerImage, markerLeft (markerStep), markerTop, markerImage.getWidth() / 2,
                     markerImage.getHeight() / 2, 0, 0, markerImage.getWidth(), markerImage.getHeight());
}

void AimJoystick::sliderValueChanged (juce::Slider*)
{
}
