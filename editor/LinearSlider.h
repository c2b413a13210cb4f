#pragma once

#include "BoundSlider.h"
#include "SliderLookAndFeels.h"

/** A parameter-bound slider drawn as a thumb on the background's track.
    Kind 1 microphone angle, 2 mix, 3 polarity (all horizontal), 4 vertical; any other kind
    keeps the vertical look with the horizontal style. */
class LinearSlider : public BoundSlider
{
public:
    LinearSlider (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, int kind);
    ~LinearSlider() override;

    MicDegreeSliderLookAndFeel micDegreeLookAndFeel;
    MixSliderLookAndFeel mixLookAndFeel;
    PhaseSliderLookAndFeel phaseLookAndFeel;
    VerticalSliderLookAndFeel verticalLookAndFeel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LinearSlider)
};
