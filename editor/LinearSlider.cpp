/*
 * Builds a parameter-bound slider whose look and style come from its kind, with no text box.
 */
#include "LinearSlider.h"

LinearSlider::LinearSlider (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, int kind)
    : BoundSlider (state, parameterId)
{
    juce::LookAndFeel* look = &verticalLookAndFeel;
    auto style = juce::Slider::LinearHorizontal;

    // Kind 4 only changes the style and keeps the vertical look; every other kind stays
    // horizontal.
    switch (kind)
    {
        case 1:  look = &micDegreeLookAndFeel; break;
        case 2:  look = &mixLookAndFeel; break;
        case 3:  look = &phaseLookAndFeel; break;
        case 4:  style = juce::Slider::LinearVertical; break;
        default: break;
    }

    slider->setLookAndFeel (look);
    slider->setSliderStyle (style);
    slider->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // The angle turns the microphone picture: automation of it is shown once a tick.
    bind (kind == 1 ? Following::perTick : Following::perChange);
}

LinearSlider::~LinearSlider()
{
    release();
}
