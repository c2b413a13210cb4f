#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvermarch
{
/** Keeps the preset banks and the A/B memories of one processor. */
class PresetManager
{
public:
    PresetManager (juce::AudioProcessor& processor, juce::File dataFolder, juce::File userPresetFolder,
                   juce::AudioProcessorValueTreeState* state, juce::String defaultPresetName,
                   juce::String productId);
    ~PresetManager();

    /** Both A/B memories take the state of this moment. */
    void copyStateToMemories();

    /** Loads the factory default preset when it exists. */
    void chooseInitialPreset();

    juce::String productId;
    juce::AudioProcessor& processor;
    juce::File folders[2];
    juce::String defaultPresetName;
    juce::AudioProcessorValueTreeState* valueTreeState = nullptr;

    int activeMemory = 0;
    juce::MemoryBlock memoryA, memoryB;

    juce::String powerParameterId;

    // Set by the processor when a host hands it a state; cleared by the menu strip.
    std::atomic<bool> stateRestored { false };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
}
