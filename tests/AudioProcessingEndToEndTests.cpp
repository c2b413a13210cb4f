#include "ProcessorTestRig.h"

#include "tools/irlibrary/SyntheticResponse.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
    using Coefficients = juce::dsp::IIR::Coefficients<float>;

    /** A slot's response as the engine holds it: the generated samples, limited in peak. */
    std::vector<double> slotResponse (int cabinet, int microphone, int micAimX)
    {
        // Decoded from the stored file, so that its 24-bit rounding is the engine's too.
        const auto wav = SyntheticResponse::renderWav (cabinet, microphone, micAimX, 0, 0);
        juce::WavAudioFormat format;
        std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (new juce::MemoryInputStream (wav, false), true));
        juce::AudioBuffer<float> rendered (1, (int) reader->lengthInSamples);
        reader->read (&rendered, 0, rendered.getNumSamples(), 0, true, false);
        std::vector<float> samples (9644, 0.0f);
        std::copy (rendered.getReadPointer (0), rendered.getReadPointer (0) + rendered.getNumSamples(), samples.begin());

        const auto peak = rendered.getMagnitude (0, 0, rendered.getNumSamples());

        if (juce::Decibels::gainToDecibels (peak) > -0.1f)
            for (auto& s : samples)
                s *= 0.9885f / peak;

        // The default cuts: 20 Hz and 20 kHz, designed for the responses' 48 kHz.
        for (auto coefficients : { Coefficients::makeHighPass (48000.0, 20.0f, (float) (1.0 / std::sqrt (2.0))),
                                   Coefficients::makeLowPass (48000.0, 20000.0f, (float) (1.0 / std::sqrt (2.0))) })
        {
            juce::dsp::IIR::Filter<float> filter (coefficients);

            for (auto& s : samples)
                s = filter.processSample (s);
        }

        return { samples.begin(), samples.end() };
    }
}

// The default settings: both slots centred with half the mix each, every tone stage
// neutral, no voicing, output volume 0 dB. Each channel's response is then a quarter
// of half of each slot's response after its cuts.
TEST (AudioProcessingEndToEnd, OutputIsTheInputConvolvedWithTheBakedResponseOfTheGeneratedLibrary)
{
    ProcessorTestRig rig (true);
    constexpr int blockSize = 512;
    rig.prepare (48000.0, blockSize);
    ASSERT_TRUE (rig.waitForResponse (blockSize));

    const auto slot1 = slotResponse (ProcessorTestRig::slot1Cabinet, ProcessorTestRig::slot1Microphone, -1);
    const auto slot2 = slotResponse (ProcessorTestRig::slot2Cabinet, ProcessorTestRig::slot2Microphone, 1);
    std::vector<double> expectedResponse (9644);

    for (size_t i = 0; i < expectedResponse.size(); ++i)
        expectedResponse[i] = 0.25 * (0.5 * slot1[i] + 0.5 * slot2[i]);

    // Different signals per channel, after silence: the convolution starts from rest.
    juce::Random random (2024);
    constexpr int numBlocks = 24;
    juce::AudioBuffer<float> input (2, numBlocks * blockSize), output (2, numBlocks * blockSize);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < input.getNumSamples(); ++i)
            input.setSample (channel, i, (channel == 0 ? 0.5f : 0.3f) * (2.0f * random.nextFloat() - 1.0f));

    for (int block = 0; block < numBlocks; ++block)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);

        for (int channel = 0; channel < 2; ++channel)
            buffer.copyFrom (channel, 0, input, channel, block * blockSize, blockSize);

        rig.process (buffer);

        for (int channel = 0; channel < 2; ++channel)
            output.copyFrom (channel, block * blockSize, buffer, channel, 0, blockSize);
    }

    double worst = 0.0, largest = 0.0;

    for (int channel = 0; channel < 2; ++channel)
    {
        const auto* x = input.getReadPointer (channel);

        for (int n = 0; n < output.getNumSamples(); ++n)
        {
            double expected = 0.0;

            for (int k = 0; k <= juce::jmin (n, 9643); ++k)
                expected += (double) x[n - k] * expectedResponse[(size_t) k];

            worst = juce::jmax (worst, std::abs (expected - (double) output.getSample (channel, n)));
            largest = juce::jmax (largest, std::abs (expected));
        }
    }

    // Single-precision FFT convolution against a double-precision direct sum: the
    // measured error is about 1e-7 on outputs near 0.45; a tenth of a wrong tap weight
    // or a misplaced sample shows as 1e-3 or more.
    EXPECT_GT (largest, 0.1);
    EXPECT_LT (worst, 1.0e-6) << "largest output " << largest;
}
