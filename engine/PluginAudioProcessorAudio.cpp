#include "PluginAudioProcessor.h"

#include "NonFiniteSamples.h"
#include "ParameterSet.h"

#include <cmath>

float PluginAudioProcessor::volumeDecibels (int a)
{
    if (a < 50)
        return 1.0f - std::exp (std::log (51.0f) * (float) (51 - a) / 51.0f);

    if (a == 50)
        return 0.0f;

    return 0.1f * std::exp (std::log (60.0f) * (float) (a - 50) / 50.0f);
}

float PluginAudioProcessor::volumeDecibels() const
{
    // Read through the cached value: a lookup by name builds a string, and this runs on
    // whichever thread changed "volume", a host's audio thread among them.
    return volumeDecibels ((int) volumeValue->load());
}

float PluginAudioProcessor::decibelsToGain (float decibels)
{
    return decibels > -100.0f ? std::pow (10.0f, decibels * 0.05f) : 0.0f;
}

int PluginAudioProcessor::meterSegments (float levelDb)
{
    static constexpr float thresholds[] { -60.0f, -50.0f, -40.0f, -30.0f, -24.0f, -18.0f,
                                          -12.0f, -6.0f, -3.0f, 0.0f, 3.0f };
    int segments = 0;

    for (auto threshold : thresholds)
        if (levelDb >= threshold)
            ++segments;

    return segments;
}

bool PluginAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& output = layouts.getMainOutputChannelSet();
    return output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo();
}

void PluginAudioProcessor::parameterChanged (const juce::String& parameterID, float)
{
    if (parameterID == ParameterSet::ID::volume)
        outputGainTarget = decibelsToGain (volumeDecibels());
}

void PluginAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    currentSampleRate = sampleRate;
    currentBlockSize = samplesPerBlock;

    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) samplesPerBlock,
                                        (juce::uint32) juce::jmax (getTotalNumInputChannels(),
                                                                   getTotalNumOutputChannels()) };

    dspMain->prepare (spec);

    outputGain.prepare (spec);
    outputGain.setRampDurationSeconds (0.0);
    outputGainTarget = decibelsToGain (volumeDecibels());
    outputGain.setGainLinear (outputGainTarget);

    layoutChangePending.exchange (true);
}

void PluginAudioProcessor::releaseResources() {}

namespace
{
    float peakToDecibels (float peak)
    {
        return peak > 0.0f ? juce::jmax (-100.0f, 20.0f * std::log10 (peak)) : -100.0f;
    }
}

void PluginAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const int numSamples = buffer.getNumSamples();

    if (numSamples <= 0 || buffer.getNumChannels() == 0)
        return;

    juce::ScopedNoDenormals noDenormals;

    const int numInputs = getTotalNumInputChannels();
    const int numOutputs = getTotalNumOutputChannels();

    for (int channel = numInputs; channel < numOutputs; ++channel)
        buffer.clear (channel, 0, numSamples);

    if ((int) powerValue->load() == 0)
    {
        for (auto* level : { &slotLevelDb[0], &slotLevelDb[1], &outputLevelDb[0], &outputLevelDb[1] })
            level->store (-100.0f, std::memory_order_relaxed);

        return;
    }

    if (numInputs == 1 && numOutputs == 2 && buffer.getNumChannels() >= 2)
        buffer.copyFrom (1, 0, buffer, 0, 0, numSamples);

    inputLevel.store (buffer.getMagnitude (0, 0, numSamples), std::memory_order_relaxed);

    juce::dsp::AudioBlock<float> block (buffer);

    // The convolution takes mono or stereo blocks only.
    if (buffer.getNumChannels() <= 2)
    {
        auto& engine = *dspMain;
        const bool offline = isNonRealtime();

        // The engine's thread reads the library; a slot it could not read is asked for
        // again about once a second of audio, not in every block.
        const bool slotMissing = ! engine.slotLoaded[0].load() || ! engine.slotLoaded[1].load();
        samplesSinceSlotRetry = slotMissing ? samplesSinceSlotRetry + numSamples : 0;

        if (slotMissing && samplesSinceSlotRetry >= juce::jmax (1, (int) currentSampleRate))
        {
            samplesSinceSlotRetry = 0;

            for (int slot = 1; slot <= 2; ++slot)
                if (! engine.slotLoaded[slot - 1].load())
                    engine.loadSlot (slot);
        }

        // A bounce may wait: for the first response, and for the bakes of changes handed
        // over with this block, so that it comes out the same every time.
        if (offline)
            engine.waitForPostedWork();

        engine.takeUpResponse (offline);

        // A single NaN or infinity would leave the convolution's output non-finite for good.
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            NonFiniteSamples::replaceWithZero (buffer.getWritePointer (channel), numSamples);

        // The convolution is prepared for blocks of its own size, whatever the host's (and
        // preparing again here would restart it and allocate): longer blocks, also those of a
        // host breaking its promise, go through in slices of that size.
        const auto sliceLength = (size_t) DSPmain::convolutionBlockSize;

        for (size_t start = 0; start < (size_t) numSamples; start += sliceLength)
        {
            auto slice = block.getSubBlock (start, juce::jmin (sliceLength, (size_t) numSamples - start));
            engine.convolution.process (juce::dsp::ProcessContextReplacing<float> (slice));
        }
    }

    // With no ramp this is a plain store, and an unchanged gain costs a comparison.
    outputGain.setGainLinear (outputGainTarget);
    outputGain.process (juce::dsp::ProcessContextReplacing<float> (block));

    outputLevelDb[0].store (peakToDecibels (buffer.getMagnitude (0, 0, numSamples)), std::memory_order_relaxed);
    outputLevelDb[1].store (numOutputs > 1 && buffer.getNumChannels() > 1
                                ? peakToDecibels (buffer.getMagnitude (1, 0, numSamples))
                                : -100.0f,
                            std::memory_order_relaxed);
}
