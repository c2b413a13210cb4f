#include "KnobSlider.h"

KnobSlider::KnobSlider (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, int kind)
    : BoundSlider (state, parameterId)
{
    juce::LookAndFeel* look = &bigLookAndFeel;

    if (kind == 1)
        look = &smallLookAndFeel;
    else if (kind == 2)
        look = &regularLookAndFeel;

    slider->setLookAndFeel (look);
    slider->setSliderStyle (juce::Slider::RotaryVerticalDrag);
    // JUCE's default text box stays: the knob layouts give it an empty rectangle.
    bind();
}

KnobSlider::~KnobSlider()
{
    release();
}
