#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Sets a parameter to a raw value as one complete gesture, so hosts in touch or latch
    mode record a step that the editor makes on the user's behalf (an arrow, the joystick
    knob, the touch area, the linked cut knob). The control bound to the parameter follows
    through its attachment. */
inline void setParameterAsGesture (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, float rawValue)
{
    auto* parameter = state.getParameter (parameterId);

    if (parameter == nullptr)
        return;

    const auto normalised = parameter->convertTo0to1 (rawValue);

    if (juce::approximatelyEqual (normalised, parameter->getValue()))
        return;

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (normalised);
    parameter->endChangeGesture();
}
