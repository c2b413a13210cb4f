#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/** Tells a change made by the user in the editor from one made by automation, a preset,
    an A/B switch or a host restore. The editor's controls change a parameter inside a
    change gesture; the other sources set it without one. */
class UserChoiceWatch : private juce::AudioProcessorParameter::Listener
{
public:
    UserChoiceWatch (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId)
        : parameter (state.getParameter (parameterId))
    {
        if (parameter != nullptr)
            parameter->addListener (this);
    }

    ~UserChoiceWatch() override
    {
        if (parameter != nullptr)
            parameter->removeListener (this);
    }

    /** True when a gesture began since the last call; forgets it. */
    bool consume() noexcept { return gestureSeen.exchange (false); }

private:
    void parameterValueChanged (int, float) override {}

    void parameterGestureChanged (int, bool starting) override
    {
        if (starting)
            gestureSeen = true;
    }

    juce::AudioProcessorParameter* parameter;
    std::atomic<bool> gestureSeen { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UserChoiceWatch)
};
