#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include "DSPmain.h"
#include "IrCatalogue.h"
#include "MenuAudioProcessor.h"

/** Creates the folder (and its parents) when nothing exists at its path; reports nothing. */
juce::File createFolderIfMissing (const juce::File& folder);

/** The processor every deliverable's host shell creates. */
class PluginAudioProcessor : public tolvermarch::MenuAudioProcessor,
                             public juce::AudioProcessorValueTreeState::Listener
{
public:
    PluginAudioProcessor();
    ~PluginAudioProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // Folders
    juce::AudioProcessorValueTreeState* getValueTreeState() override;
    juce::File getDataFolder() override;
    juce::File getUserPresetFolder() override;
    static juce::File getIrFolder();

    // Library names (exact, case-sensitive; out of range gives a name no archive carries, unknown gives -1)
    static juce::String cabinetFolderName (int cabinetIndex);
    static int cabinetIndexFromFolderName (const juce::String& folderName);
    static int microphoneIndex (const juce::String& microphoneName);

    // Audio
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** Output volume in dB from the raw value of "volume". */
    float volumeDecibels() const;
    static float volumeDecibels (int volume);
    static float decibelsToGain (float decibels);

    /** Lit segments (0 to 11) of a meter showing this level. */
    static int meterSegments (float levelDb);

    // Identity and programs
    const juce::String getName() const override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    // State
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // Raised by both state operations; the editor's timer clears it.
    std::atomic<bool> stateSyncPending { false };
    // Cabinet choices of the last state saved or restored, -1 before the first.
    std::atomic<int> cabinetAtSync[2] { -1, -1 };
    // Raised by every prepareToPlay; the editor re-checks the output channel count.
    std::atomic<bool> layoutChangePending { false };

    juce::AudioProcessorValueTreeState parameterTree;
    IrCatalogue catalogue;
    // Declared after the catalogue: the engine holds references into it.
    std::unique_ptr<DSPmain> dspMain;

    juce::dsp::Gain<float> outputGain;
    // Where a "volume" change leaves the new gain: only the audio thread touches outputGain.
    std::atomic<float> outputGainTarget { 0.0f };

    // Meter levels in dB (floor -100), written on one thread and read on another;
    // a stale value shows for one refresh at most.
    std::atomic<float> slotLevelDb[2] { -100.0f, -100.0f };
    std::atomic<float> outputLevelDb[2] { -100.0f, -100.0f };
    std::atomic<float> inputLevel { 0.0f };

    // The maximum block size of the last prepareToPlay; longer blocks are processed in slices of it.
    double currentBlockSize = 1024.0;
    double currentSampleRate = 44100.0;

private:
    void storeCabinetsAtSync();

    // Looked up once: a lookup by name on the audio thread would allocate.
    std::atomic<float>* powerValue = nullptr;
    std::atomic<float>* volumeValue = nullptr;

    // Audio of the blocks processed since a slot missing from the engine was last asked for.
    int samplesSinceSlotRetry = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginAudioProcessor)
};
