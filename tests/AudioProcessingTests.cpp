/*
 * Tests PluginAudioProcessor's audio path. The volume curve and the meter segment mapping are
 * checked as pure functions; everything else goes through ProcessorTestRig. Those cases cover
 * gain, mono-to-stereo routing, power-off pass-through, peak metering, preparing only from
 * prepareToPlay, independence from how the host slices its blocks, recovery from non-finite
 * samples, the engine's impulse hand-off lock and buffers wider than stereo. Most of them prepare
 * the rig, load shortResponse into the slots and wait until the engine has taken it up before
 * processing noise.
 */
#include "EngineTestRig.h"
#include "ProcessorTestRig.h"

#include "engine/ParameterSet.h"

using namespace ParameterSet;

namespace
{
    // Converts a raw value in the parameter's own range to 0..1 and sets it as host automation
    // would. The id must name an existing parameter.
    void setRaw (PluginAudioProcessor& processor, const juce::String& id, float rawValue)
    {
        auto* parameter = processor.parameterTree.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (rawValue));
    }
}

TEST (AudioProcessing, VolumeCurveMatchesItsReferenceValues)
{
    struct Point
    {
        int volume;
        float decibels, tolerance;
    };

    // Volume 50 is exactly 0 dB. The curve reaches -50 dB at 0 but only +6 dB at 100, so the two
    // halves differ; each tolerance matches the digits given for its reference value.
    const Point points[] { { 0, -50.0f, 1.0e-3f }, { 25, -6.42f, 5.0e-3f }, { 49, -0.167f, 1.0e-3f }, { 50, 0.0f, 0.0f },
                           { 51, 0.1085f, 1.0e-4f }, { 75, 0.775f, 1.0e-3f }, { 100, 6.0f, 1.0e-3f } };

    for (const auto& point : points)
        EXPECT_NEAR (PluginAudioProcessor::volumeDecibels (point.volume), point.decibels, point.tolerance) << point.volume;

    // -50 dB as gain is 10^(-50/20) ≈ 0.00316, and +6 dB gives ≈ 1.995.
    EXPECT_NEAR (PluginAudioProcessor::decibelsToGain (PluginAudioProcessor::volumeDecibels (0)), 0.00316f, 1.0e-5f);
    EXPECT_NEAR (PluginAudioProcessor::decibelsToGain (PluginAudioProcessor::volumeDecibels (100)), 1.995f, 1.0e-3f);
    // -100 dB counts as minus infinity and yields exactly 0, not 1e-5.
    EXPECT_EQ (PluginAudioProcessor::decibelsToGain (-100.0f), 0.0f);
}

TEST (AudioProcessing, VolumeChangeAppliesAtOnce)
{
    ProcessorTestRig rig (false);
    rig.prepare();

    // Each new volume must reach the output gain within the next block, with no ramp left over.
    setRaw (*rig.processor, ID::volume, 0.0f);
    rig.processSilence (512);
    // The gain read back at volume 0 is the 0.00316 of the curve test; at volume 49 it is -0.167
    // dB.
    EXPECT_NEAR (rig.processor->outputGain.getGainLinear(), 0.00316f, 1.0e-5f);
    setRaw (*rig.processor, ID::volume, 49.0f);
    rig.processSilence (512);
    EXPECT_NEAR (rig.processor->outputGain.getGainDecibels(), -0.167f, 1.0e-3f);
}

TEST (AudioProcessing, MeterSegments)
{
    struct Point
    {
        float level;
        int segments;
    };

    // Lower bounds count as inside: -60 dB lights one segment, 0 dB ten and 3 dB eleven, and
    // eleven stays the maximum even at +12 dB.
    const Point points[] { { -100.0f, 0 }, { -60.5f, 0 }, { -60.0f, 1 }, { -45.0f, 2 }, { -24.0f, 5 }, { -6.5f, 7 },
                           { -3.0f, 9 }, { -0.5f, 9 }, { 0.0f, 10 }, { 2.9f, 10 }, { 3.0f, 11 }, { 12.0f, 11 } };

    for (const auto& point : points)
        EXPECT_EQ (PluginAudioProcessor::meterSegments (point.level), point.segments) << point.level;
}

TEST (AudioProcessing, MonoInputFeedsBothOutputsWithItsProcessedCopy)
{
    ProcessorTestRig rig (false);
    // One input and two outputs, so channel 1 must be fed from the processed channel 0.
    ASSERT_TRUE (rig.setLayout (1, 2));
    rig.prepare();
    rig.fillSlots (shortResponse());
    // Without waiting, the block could be processed before the response is in use, and the
    // convolution check below could fail.
    ASSERT_TRUE (rig.waitForResponse (512));

    juce::Random random (7);
    // noiseBlock fills both channels, so sample-exact equality below proves that channel 1 was
    // overwritten with channel 0.
    auto buffer = noiseBlock (2, 512, random);
    const auto dry = buffer;
    rig.process (buffer);

    EXPECT_EQ (buffer.getNumChannels(), 2);
    EXPECT_GT (buffer.getMagnitude (1, 0, 512), 0.01f);

    for (int i = 0; i < 512; ++i)
        ASSERT_EQ (buffer.getSample (0, i), buffer.getSample (1, i)) << i;

    // Convolved, not the dry input.
    float difference = 0.0f;

    for (int i = 0; i < 512; ++i)
        difference = juce::jmax (difference, std::abs (buffer.getSample (0, i) - dry.getSample (0, i)));

    // The dry-versus-wet gap of more than 0.01 rules out plain pass-through.
    EXPECT_GT (difference, 0.01f);
}

TEST (AudioProcessing, PowerOffPassesTheInputThroughAndShowsSilence)
{
    ProcessorTestRig rig (false);
    ASSERT_TRUE (rig.setLayout (1, 2));
    rig.prepare();
    rig.fillSlots (shortResponse());
    ASSERT_TRUE (rig.waitForResponse (512));

    juce::Random random (3);
    auto first = noiseBlock (2, 512, random);
    rig.process (first);
    // Level after a normal block; power-off must leave inputLevel exactly as it is.
    const float inputLevel = rig.processor->inputLevel;
    EXPECT_GT (inputLevel, 0.0f);

    setRaw (*rig.processor, ID::power, 0.0f);
    // Written to -3 dB on purpose, so the final check proves that power-off resets the slot levels
    // rather than never touching them.
    rig.processor->slotLevelDb[0] = rig.processor->slotLevelDb[1] = -3.0f;

    auto buffer = noiseBlock (2, 512, random, 0.1f);
    const auto dry = buffer;
    rig.process (buffer);

    for (int i = 0; i < 512; ++i)
    {
        // Left passes through bit for bit, while the right output of the mono input is silenced.
        ASSERT_EQ (buffer.getSample (0, i), dry.getSample (0, i)) << i;
        ASSERT_EQ (buffer.getSample (1, i), 0.0f) << i;
    }

    EXPECT_EQ (rig.processor->inputLevel.load(), inputLevel);

    for (auto* level : { &rig.processor->outputLevelDb[0], &rig.processor->outputLevelDb[1],
                         &rig.processor->slotLevelDb[0], &rig.processor->slotLevelDb[1] })
        EXPECT_EQ (level->load(), -100.0f);
}

TEST (AudioProcessing, OutputLevelsAreDecibelsOfThePeak)
{
    ProcessorTestRig rig (false);
    // Two inputs into one output, so only outputLevelDb[0] has a channel to measure.
    ASSERT_TRUE (rig.setLayout (2, 1));
    rig.prepare();

    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    // A single 0.5 sample in silence, so the whole level comes from one peak.
    buffer.setSample (0, 100, 0.5f);
    rig.process (buffer);

    // The meter is 20·log10 of the processed left channel's peak, compared with the buffer after
    // processing.
    EXPECT_NEAR (rig.processor->outputLevelDb[0], 20.0f * std::log10 (buffer.getMagnitude (0, 0, 512)), 1.0e-4f);
    EXPECT_GT (rig.processor->outputLevelDb[0], -20.0f);
    // -100 dB is the floor that a meter without a channel keeps.
    EXPECT_EQ (rig.processor->outputLevelDb[1], -100.0f) << "a mono output has no right level";
}

TEST (AudioProcessing, OnlyPrepareToPlayPrepares)
{
    ProcessorTestRig rig (false);
    // exchange both checks and clears the flag, so the loop sees only what processBlock does.
    rig.prepare (48000.0, 512);
    EXPECT_TRUE (rig.processor->layoutChangePending.exchange (false));

    // Shorter, longer than promised, empty, a single sample: none of them prepares.
    for (const int blockSize : { 512, 480, 1024, 0, 1, 1500, 512 })
    {
        // Seeded with the block size, so each size gets its own noise, including the empty block.
        juce::Random random (blockSize);
        auto buffer = noiseBlock (2, blockSize, random);
        rig.process (buffer);

        EXPECT_FALSE (rig.processor->layoutChangePending.load()) << blockSize;
        // Blocks of 0, 1 or 1500 samples leave currentBlockSize at the 512 given to prepare.
        EXPECT_EQ (rig.processor->currentBlockSize, 512.0) << blockSize;
        EXPECT_TRUE (allFinite (buffer)) << blockSize;
    }

    rig.prepare (44100.0, 256);
    EXPECT_TRUE (rig.processor->layoutChangePending.load());
    // Only this second prepare raises the flag again and switches to 256.
    EXPECT_EQ (rig.processor->currentBlockSize, 256.0);
}

TEST (AudioProcessing, OutputDoesNotDependOnHowTheHostSlicesItsBlocks)
{
    constexpr int preparedBlock = 512;
    constexpr int length = 96000;

    // Two seconds of a 220 Hz sine at 48 kHz and 0.5 amplitude, the same on both channels.
    juce::AudioBuffer<float> sine (2, length);

    for (int i = 0; i < length; ++i)
        for (int channel = 0; channel < 2; ++channel)
            sine.setSample (channel, i, 0.5f * std::sin (2.0f * juce::MathConstants<float>::pi * 220.0f * (float) i / 48000.0f));

    // A fresh rig on each call, so both renders start from the same state; nextBlockSize sets each
    // block's length.
    const auto render = [&] (const std::function<int()>& nextBlockSize)
    {
        ProcessorTestRig rig (false);
        rig.prepare (48000.0, preparedBlock);
        rig.fillSlots (shortResponse());
        EXPECT_TRUE (rig.waitForResponse (preparedBlock));

        juce::AudioBuffer<float> output (2, length);

        for (int start = 0; start < length;)
        {
            // jmin trims the last block. With 512-sample blocks, 96000 = 187·512 + 256, so the
            // final block holds 256 samples.
            const int numSamples = juce::jmin (length - start, nextBlockSize());
            juce::AudioBuffer<float> block (2, numSamples);

            for (int channel = 0; channel < 2; ++channel)
                block.copyFrom (channel, 0, sine, channel, start, numSamples);

            rig.process (block);

            for (int channel = 0; channel < 2; ++channel)
                output.copyFrom (channel, start, block, channel, 0, numSamples);

            start += numSamples;
        }

        return output;
    };

    const auto fixed = render ([] { return preparedBlock; });

    juce::Random random (220);
    // One block in three is longer than prepared (513..1536 samples), the rest 16..1024, so every
    // slicing is unlike the fixed one.
    const auto sliced = render ([&] { return random.nextInt (3) == 0 ? preparedBlock + 1 + random.nextInt (1024)
                                                                     : 16 + random.nextInt (1009); });

    const auto peak = fixed.getMagnitude (0, 0, length);
    // Without this guard, two silent renders would compare equal.
    ASSERT_GT (peak, 0.1f);

    for (int channel = 0; channel < 2; ++channel)
        EXPECT_LT (maxAbsDifference (channelOf (sliced, channel), channelOf (fixed, channel)), 1.0e-5f * peak) << channel;
}

TEST (AudioProcessing, OneNonFiniteInputSampleDoesNotSilenceTheConvolution)
{
    ProcessorTestRig rig (false);
    rig.prepare();
    rig.fillSlots (shortResponse());
    ASSERT_TRUE (rig.waitForResponse (512));

    juce::Random random (11);

    for (const float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity() })
    {
        auto poisoned = noiseBlock (2, 512, random);
        // One bad sample per channel, at different positions.
        poisoned.setSample (0, 17, bad);
        poisoned.setSample (1, 300, bad);
        rig.process (poisoned);
        EXPECT_TRUE (allFinite (poisoned));

        // Twenty clean blocks after each bad value must all be finite and above 0.01, showing the
        // convolution recovered rather than staying silent.
        for (int block = 0; block < 20; ++block)
        {
            auto buffer = noiseBlock (2, 512, random);
            rig.process (buffer);
            ASSERT_TRUE (allFinite (buffer)) << "block " << block << " after " << bad;
            ASSERT_GT (buffer.getMagnitude (0, 512), 0.01f);
        }
    }
}

TEST (AudioProcessing, BusyHandOffKeepsThePreviousResponseUntilALaterBlock)
{
    ProcessorTestRig rig (false);
    rig.prepare();
    rig.fillSlots (shortResponse());
    // dspMain is where the response hand-off and its impulsePending flag live.
    auto& engine = *rig.processor->dspMain;

    {
        // With handOffLock held, the block finds the hand-off busy: the new response stays
        // pending, and processing goes on without it.
        const juce::SpinLock::ScopedLockType busy (engine.handOffLock);
        rig.processSilence (512);
        EXPECT_TRUE (engine.impulsePending);
    }

    // Once the lock is free, the very next block completes the hand-off.
    rig.processSilence (512);
    EXPECT_FALSE (engine.impulsePending);
    EXPECT_TRUE (rig.waitForResponse (512));
}

TEST (AudioProcessing, BufferWiderThanStereoIsNotConvolvedButStillGainedAndMeasured)
{
    ProcessorTestRig rig (false);
    // Four inputs is wider than stereo, so the engine is bypassed.
    ASSERT_TRUE (rig.setLayout (4, 2));
    rig.prepare();
    rig.fillSlots (shortResponse());
    // Volume 100 is +6 dB, a gain of about 1.9953.
    setRaw (*rig.processor, ID::volume, 100.0f);

    juce::Random random (5);
    auto buffer = noiseBlock (4, 512, random, 0.1f);
    const auto dry = buffer;
    rig.process (buffer);

    // impulsePending stays set because the engine never ran for this buffer.
    EXPECT_TRUE (rig.processor->dspMain->impulsePending) << "the engine is not touched";

    for (int i = 0; i < 512; ++i)
        ASSERT_NEAR (buffer.getSample (0, i), dry.getSample (0, i) * 1.9953f, 1.0e-4f);

    // The right output is still metered.
    EXPECT_GT (rig.processor->outputLevelDb[1], -100.0f);
}
