/*
 * Stores the default preset name, product id and value-tree state given at construction. It later
 * builds the preset manager from these and from the folders returned by the two overridable
 * getters. The base getters return empty files.
 */
#include "MenuAudioProcessor.h"

#include "../menu/PresetManager.h"

namespace tolvermarch
{
MenuAudioProcessor::MenuAudioProcessor (juce::String defaultPreset, juce::String product,
                                        juce::AudioProcessorValueTreeState* state)
    : defaultPresetName (std::move (defaultPreset)),
      productId (std::move (product)),
      valueTreeState (state)
{
}

MenuAudioProcessor::~MenuAudioProcessor() = default;

juce::File MenuAudioProcessor::getDataFolder() { return {}; }
juce::File MenuAudioProcessor::getUserPresetFolder() { return {}; }

void MenuAudioProcessor::createPresetManager()
{
    // The old manager is destroyed before the new one is built, so the two never exist together.
    presetManager.reset();
    presetManager = std::make_unique<PresetManager> (*this, getDataFolder(), getUserPresetFolder(),
                                                     valueTreeState, defaultPresetName, productId);
}
}
