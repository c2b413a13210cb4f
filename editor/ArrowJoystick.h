#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "ArrowButton.h"
#include "JoystickComponent.h"

/** Four arrows around a joystick knob. The arrows move the microphone one step per
    press through the slot editor's callbacks (up and down the distance, left and right
    the lateral step); the knob keeps stepping while it is held pushed. */
class ArrowJoystick : public juce::Component
{
public:
    /** The identifiers name the parameters the arrows move; the arrows do not touch them themselves. */
    ArrowJoystick (juce::AudioProcessorValueTreeState& state, const juce::String& xParameterId,
                   const juce::String& zParameterId);
    ~ArrowJoystick() override;

    void resized() override;

    std::unique_ptr<ArrowButton> upArrow;
    std::unique_ptr<ArrowButton> leftArrow;
    std::unique_ptr<ArrowButton> rightArrow;
    std::unique_ptr<ArrowButton> downArrow;
    std::unique_ptr<JoystickComponent> knob;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArrowJoystick)
};
