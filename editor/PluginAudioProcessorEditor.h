#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class PluginAudioProcessor;

/** The plug-in's window. */
class PluginAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    PluginAudioProcessorEditor (PluginAudioProcessor& processor, juce::AudioProcessorValueTreeState& state);
    ~PluginAudioProcessorEditor() override;

    void resized() override;

private:
    juce::GenericAudioProcessorEditor parameterPanel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginAudioProcessorEditor)
};
