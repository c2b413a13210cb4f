#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tolvermarch
{
class PresetManager;

/** Reusable processor base: owns the preset manager and tells it which product
    it serves. It knows nothing of what the concrete processor does with audio.

    juce::AudioProcessor is a virtual base, so the concrete processor shares the
    one sub-object and constructs it itself.
*/
class MenuAudioProcessor : public virtual juce::AudioProcessor
{
public:
    MenuAudioProcessor (juce::String defaultPreset, juce::String product,
                        juce::AudioProcessorValueTreeState* state);
    ~MenuAudioProcessor() override;

    virtual juce::AudioProcessorValueTreeState* getValueTreeState() = 0;
    virtual juce::File getDataFolder();
    virtual juce::File getUserPresetFolder();

    /** Creates the preset manager, replacing any earlier one. */
    void createPresetManager();

    std::unique_ptr<PresetManager> presetManager;
    juce::String defaultPresetName;
    juce::String productId;
    juce::AudioProcessorValueTreeState* valueTreeState = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuAudioProcessor)
};
}
