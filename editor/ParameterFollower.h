#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

/** Keeps a control in step with one parameter, as juce::ParameterAttachment does, but with
    no message per change made on another thread. A change made on the message thread (the
    user's own, a preset, an A/B switch) is shown at once. One made on any other thread (a
    host's automation or restore) is only noted, and a clock shared by every follower shows
    the latest value on its next tick, all followers in one go. JUCE's attachment posts a
    message for each such change, and where showing one costs more than the host takes to
    make the next (a repainted picture on a slow machine), JUCE's Linux message queue never
    runs empty and the message loop never returns. */
class ParameterFollower : private juce::AudioProcessorParameter::Listener
{
public:
    /** show receives the value in the parameter's own range, on the message thread. */
    ParameterFollower (juce::RangedAudioParameter& parameter, std::function<void (float)> show);
    ~ParameterFollower() override;

    /** Shows the parameter's value: at once on the message thread, else on the next tick. */
    void sendInitialUpdate();

    void setValueAsCompleteGesture (float newValue);
    void beginGesture();
    void setValueAsPartOfGesture (float newValue);
    void endGesture();

    /** Shows now what changed on other threads since the last tick; message thread only. */
    static void showPendingChanges();

    /** The clock's period: the editor's own refresh. */
    static constexpr int tickMs = 128;

private:
    class Clock;

    void parameterValueChanged (int, float) override;
    void parameterGestureChanged (int, bool) override {}
    void showPendingChange();

    juce::RangedAudioParameter& parameter;
    std::function<void (float)> show;
    std::atomic<bool> pending { false };
    std::shared_ptr<Clock> clock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterFollower)
};
