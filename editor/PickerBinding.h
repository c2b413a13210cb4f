#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "ParameterFollower.h"

/** Keeps a choice parameter and a picker's selection in step through the item ID (the
    parameter's value + 1). The user's choice sets the parameter as one gesture before
    the picker's owner hears of it; the value the picker follows is never sent back. */
class PickerBinding : private juce::ComboBox::Listener
{
public:
    PickerBinding (juce::RangedAudioParameter& parameter, juce::ComboBox& box);
    ~PickerBinding() override;

private:
    void select (float value);
    void comboBoxChanged (juce::ComboBox*) override;

    juce::ComboBox& box;
    ParameterFollower follower;
    bool followingParameter = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PickerBinding)
};
