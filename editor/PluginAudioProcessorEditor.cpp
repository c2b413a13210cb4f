#include "PluginAudioProcessorEditor.h"

#include "../engine/PluginAudioProcessor.h"

PluginAudioProcessorEditor::PluginAudioProcessorEditor (PluginAudioProcessor& p, juce::AudioProcessorValueTreeState&)
    : juce::AudioProcessorEditor (p),
      parameterPanel (p)
{
    addAndMakeVisible (parameterPanel);
    setSize (600, 500);
}

PluginAudioProcessorEditor::~PluginAudioProcessorEditor() = default;

void PluginAudioProcessorEditor::resized()
{
    parameterPanel.setBounds (getLocalBounds());
}
