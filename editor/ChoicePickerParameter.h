#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The first of the processor's parameters with this identifier; null when none has it. */
inline juce::RangedAudioParameter* findPickerParameter (juce::AudioProcessor& processor, const juce::String& parameterId)
{
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (ranged->paramID == parameterId)
                return ranged;

    return nullptr;
}

/** Settings all three pickers give their box. */
inline void preparePickerBox (juce::ComboBox& box, juce::LookAndFeel& lookAndFeel, juce::ComboBox::Listener& picker)
{
    box.setLookAndFeel (&lookAndFeel);
    box.setRepaintsOnMouseActivity (true);
    box.setInterceptsMouseClicks (true, false);
    box.setColour (juce::ComboBox::textColourId, juce::Colour::fromString ("00FFFFFF"));
    box.addListener (&picker);
}
