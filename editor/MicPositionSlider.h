#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The hidden slider that carries one microphone-position parameter ("micAimX"N or
    "micAimZ"N). Every control moves the microphone by setting its value from code,
    which JUCE's slider attachment passes on without a gesture; this slider wraps each
    such change in one complete gesture, so hosts in touch or latch mode record it. */
class MicPositionSlider : public juce::Slider
{
public:
    /** parameter may be null: the slider then changes nothing. */
    MicPositionSlider (const juce::String& name, juce::RangedAudioParameter* parameter);

    void valueChanged() override;

    /** Shows the parameter's value (its attachment calls this on the message thread);
        a value that follows the parameter is never sent back as a user's move. */
    void followParameter (float rawValue);

private:
    juce::RangedAudioParameter* const parameter;
    bool following = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MicPositionSlider)
};
