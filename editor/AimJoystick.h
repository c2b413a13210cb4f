#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "ParameterFollower.h"
#include "SliderLookAndFeels.h"

/** The aim strip of a slot: a click or drag picks one of 13 lateral microphone steps,
    a double-click the centre. It owns the two hidden sliders bound to "micAimX"N and
    "micAimZ"N through which every position control moves the microphone. */
class AimJoystick : public juce::Component,
                    public juce::Slider::Listener
{
public:
    AimJoystick (juce::AudioProcessorValueTreeState& state, const juce::String& xParameterId,
                 const juce::String& zParameterId);
    ~AimJoystick() override;

    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void sliderValueChanged (juce::Slider*) override;

    /** Chooses and applies the lateral step for a horizontal position in this component. */
    void stepFromX (int x);

    /** Left edge of the marker drawn for a step. */
    static int markerLeft (int step);

    std::unique_ptr<juce::Slider> xSlider;
    std::unique_ptr<juce::Slider> zSlider;
    int markerStep = 0;
    int paintedStep = 0;
    juce::AudioProcessorValueTreeState* valueTreeState;
    std::unique_ptr<ParameterFollower> xAttachment;
    std::unique_ptr<ParameterFollower> zAttachment;
    AimJoystickXLookAndFeel xLookAndFeel;
    AimJoystickZLookAndFeel zLookAndFeel;
    juce::Image markerImage;

    static constexpr int centreX = 43;
    static constexpr int markerTop = 35;

private:
    std::unique_ptr<juce::Slider> makeSlider (const juce::String& parameterId, juce::LookAndFeel& look,
                                              juce::Slider::SliderStyle style);
    std::unique_ptr<ParameterFollower> attach (const juce::String& parameterId, juce::Slider& slider);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AimJoystick)
};
