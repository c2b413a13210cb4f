#include "PresetManager.h"

namespace tolvermarch
{
PresetManager::PresetManager (juce::AudioProcessor& p, juce::File dataFolder, juce::File userPresetFolder,
                              juce::AudioProcessorValueTreeState* state, juce::String defaultPreset,
                              juce::String product)
    : productId (std::move (product)),
      processor (p),
      folders { std::move (dataFolder), std::move (userPresetFolder) },
      defaultPresetName (std::move (defaultPreset)),
      valueTreeState (state)
{
}

PresetManager::~PresetManager() = default;

void PresetManager::copyStateToMemories()
{
    memoryA.reset();
    memoryB.reset();
    processor.getStateInformation (memoryA);
    processor.getStateInformation (memoryB);
}

void PresetManager::chooseInitialPreset()
{
    const auto file = folders[0].getChildFile ("Presets")
                                .getChildFile ("Factory")
                                .getChildFile (defaultPresetName + ".preset");
    juce::MemoryBlock data;

    if (file.existsAsFile() && file.loadFileAsData (data) && data.getSize() > 0)
        processor.setStateInformation (data.getData(), (int) data.getSize());
}
}
