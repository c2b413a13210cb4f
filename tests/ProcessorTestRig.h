#pragma once

#include "DSPmainTestAccess.h"
#include "TestHelpers.h"

#include "tools/irlibrary/LibraryWriter.h"
#include "engine/PluginAudioProcessor.h"

#include <thread>
#include <vector>

/** A processor over a temporary data folder, optionally with a library written
    by the generator's own writer: the slots' default cabinets with their default
    microphones. */
struct ProcessorTestRig
{
    static constexpr int slot1Cabinet = 18, slot1Microphone = 0;
    static constexpr int slot2Cabinet = 23, slot2Microphone = 8;

    /** The engine reads both slots on its own thread as soon as it exists; tests start once
        that is over unless they ask otherwise. */
    explicit ProcessorTestRig (bool withLibrary, bool waitForFirstLoads = true)
    {
        if (withLibrary)
        {
            const auto folder = dataRoot.irFolder();
            folder.createDirectory();
            EXPECT_TRUE (LibraryWriter::writeCabinetArchive (folder, slot1Cabinet, { slot1Microphone }));
            EXPECT_TRUE (LibraryWriter::writeCabinetArchive (folder, slot2Cabinet, { slot2Microphone }));
        }

        processor = std::make_unique<PluginAudioProcessor>();

        if (waitForFirstLoads)
            processor->dspMain->withExportCopy (nullptr);
    }

    bool setLayout (int inputs, int outputs)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (inputs));
        layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (outputs));

        if (inputs > 2)
            layout.inputBuses.getReference (0) = juce::AudioChannelSet::discreteChannels (inputs);

        return processor->setBusesLayout (layout);
    }

    void prepare (double sampleRate = 48000.0, int blockSize = 512)
    {
        processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor->prepareToPlay (sampleRate, blockSize);
    }

    void process (juce::AudioBuffer<float>& buffer)
    {
        juce::MidiBuffer midi;
        processor->processBlock (buffer, midi);
    }

    juce::AudioBuffer<float> processSilence (int numSamples)
    {
        juce::AudioBuffer<float> buffer (juce::jmax (processor->getTotalNumInputChannels(),
                                                     processor->getTotalNumOutputChannels()), numSamples);
        buffer.clear();
        process (buffer);
        return buffer;
    }

    /** Puts the same response straight into both slots and bakes, as two loads would;
        returns once the new response is handed over. */
    void fillSlots (const std::vector<float>& response)
    {
        auto& engine = *processor->dspMain;

        {
            // The engine's thread may still be at a round of its own (the first loads, a prepare).
            const auto idle = DSPmainTestAccess::holdWhenIdle (engine);

            for (int slot = 0; slot < 2; ++slot)
            {
                engine.slotImpulse[slot].setSize (1, engine.irLength);
                engine.slotImpulse[slot].clear();
                engine.slotImpulse[slot].copyFrom (0, 0, response.data(), (int) response.size());
                engine.slotLoaded[slot] = true;
            }
        }

        // A busy engine leaves the bake to its thread.
        engine.rebuildImpulse();
        DSPmainTestAccess::holdWhenIdle (engine);
    }

    /** The convolution builds a new response on its own thread and fades it in over 50 ms
        of processed audio: feed silence until the response of this length plays alone. */
    bool waitForResponse (int blockSize, int irSize = 9644)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + 20000;

        while (processor->dspMain->convolution.getCurrentIRSize() != irSize)
        {
            if (juce::Time::getMillisecondCounter() > deadline)
                return false;

            processSilence (blockSize);
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }

        for (int done = 0; done < (int) (0.2 * processor->getSampleRate()); done += blockSize)
            processSilence (blockSize);

        return true;
    }

    TemporaryDataRoot dataRoot;
    std::unique_ptr<PluginAudioProcessor> processor;
};

/** A decaying response with a sign change, distinct enough to see in the output. */
inline std::vector<float> shortResponse()
{
    std::vector<float> samples (600);

    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.7f * std::pow (0.99f, (float) i) * std::cos (0.05f * (float) i);

    return samples;
}

inline juce::AudioBuffer<float> noiseBlock (int channels, int numSamples, juce::Random& random, float level = 0.5f)
{
    juce::AudioBuffer<float> buffer (channels, numSamples);

    for (int channel = 0; channel < channels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (channel, i, level * (2.0f * random.nextFloat() - 1.0f));

    return buffer;
}

inline bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (channel, i)))
                return false;

    return true;
}
