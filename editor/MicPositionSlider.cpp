#include "MicPositionSlider.h"

MicPositionSlider::MicPositionSlider (const juce::String& name, juce::RangedAudioParameter* parameterToMove)
    : juce::Slider (name), parameter (parameterToMove)
{
}

void MicPositionSlider::followParameter (float rawValue)
{
    const juce::ScopedValueSetter<bool> followingNow (following, true);
    setValue (rawValue, juce::sendNotificationSync);
}

void MicPositionSlider::valueChanged()
{
    if (parameter == nullptr || following)
        return;

    // A value the parameter already holds is the attachment following the parameter
    // (automation, a preset): sending it back would record it as a user move.
    const auto current = parameter->convertFrom0to1 (parameter->getValue());

    if (std::abs ((double) current - getValue()) < 1.0e-4)
        return;

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) getValue()));
    parameter->endChangeGesture();
}
