#pragma once

#include "BoundSlider.h"
#include "SliderLookAndFeels.h"

/** A parameter-bound knob turned by dragging up and down.
    Kind 1 small, 2 regular, any other big. */
class KnobSlider : public BoundSlider
{
public:
    KnobSlider (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, int kind);
    ~KnobSlider() override;

    SmallKnobSliderLookAndFeel smallLookAndFeel;
    RegularKnobSliderLookAndFeel regularLookAndFeel;
    BigKnobSliderLookAndFeel bigLookAndFeel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobSlider)
};
