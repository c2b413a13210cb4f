#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "ComboButtonExpLookAndFeel.h"
#include "PickerComboBox.h"

class PluginAudioProcessor;

/** The EXPORT button: a list of export targets bound to "export". Choosing a target
    starts the export (the owner's onChange); the selection otherwise rests on the idle
    entry "DEFAULT", which the list does not show and no key or wheel reaches. */
class ComboButtonExp : public juce::Component,
                       public juce::ComboBox::Listener
{
public:
    ComboButtonExp (PluginAudioProcessor& processor, juce::AudioProcessorValueTreeState& state,
                    const juce::String& parameterId, int initialItemId);
    ~ComboButtonExp() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void comboBoxChanged (juce::ComboBox*) override;

    PickerComboBox comboBox;
    std::unique_ptr<juce::ComboBoxParameterAttachment> attachment;
    juce::Image closedImage;
    juce::Image openImage;
    ComboButtonExpLookAndFeel lookAndFeel;

    /** Where the clickable box lies over the button face of the artwork. */
    static constexpr int boxX = 11, boxY = 14, boxHeight = 21;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComboButtonExp)
};
