#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "ComboButtonMicLookAndFeel.h"
#include "PickerBinding.h"
#include "PickerComboBox.h"

class PluginAudioProcessor;

/** The microphone picker of one slot, bound to "microphones"N; item ID = microphone
    index + 1. Which entries it lists depends on the slot editor's current cabinet. */
class ComboButtonMic : public juce::Component,
                       public juce::ComboBox::Listener
{
public:
    /** The pointers are not owned: the slot editor's current cabinet ID and the catalogue's tables. */
    ComboButtonMic (PluginAudioProcessor& processor, juce::AudioProcessorValueTreeState& state,
                    const juce::String& parameterId, const int* currentCabinetId,
                    const juce::Array<juce::Array<bool>>* microphoneAvailable,
                    const juce::Array<bool>* cabinetInDefaultArchive);
    ~ComboButtonMic() override;

    void resized() override;
    void comboBoxChanged (juce::ComboBox*) override;

    PickerComboBox comboBox;
    std::unique_ptr<PickerBinding> binding;
    ComboButtonMicLookAndFeel lookAndFeel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComboButtonMic)
};
