#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "ParameterFollower.h"

/** Binds a slider to a parameter as JUCE's slider attachment does (the same range, texts,
    double-click value and gestures), with the parameter followed through a
    ParameterFollower: automation is shown once a tick, not through a message per change. */
class SliderFollower : private juce::Slider::Listener
{
public:
    SliderFollower (juce::RangedAudioParameter& parameter, juce::Slider& slider);
    ~SliderFollower() override;

private:
    void setValue (float newValue);
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override { follower.beginGesture(); }
    void sliderDragEnded (juce::Slider*) override { follower.endGesture(); }

    juce::Slider& slider;
    ParameterFollower follower;
    bool ignoreCallbacks = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderFollower)
};
