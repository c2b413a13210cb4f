#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <vector>

/** What a processor does to a fixed noise burst: lets tests compare the responses of
    instances, whether the processor itself or the VST3 bundle as a host loads it. */
namespace responseProbe
{
    inline void processSilence (juce::AudioProcessor& processor, int blockSize, int numSamples)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        for (int done = 0; done < numSamples; done += blockSize)
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
        }
    }

    constexpr int burstLength = 512, answerLength = 12288;

    /** Flushes the convolution with silence (longer than the response and its fade),
        then records the answer to a 512-sample noise burst: the first channel's 12288
        samples, then the second's. */
    inline std::vector<float> probe (juce::AudioProcessor& processor, int blockSize)
    {
        processSilence (processor, blockSize, 16384);

        juce::Random random (17);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        std::vector<float> answer (2 * (size_t) answerLength);

        for (int done = 0; done < answerLength; done += blockSize)
        {
            buffer.clear();

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < juce::jmin (blockSize, burstLength - done); ++i)
                    buffer.setSample (channel, i, random.nextFloat() - 0.5f);

            processor.processBlock (buffer, midi);
            const int kept = juce::jmin (blockSize, answerLength - done);

            for (int channel = 0; channel < 2; ++channel)
                std::copy (buffer.getReadPointer (channel), buffer.getReadPointer (channel) + kept,
                           answer.begin() + channel * answerLength + done);
        }

        return answer;
    }

    /** The answer as a bounce renders it: offline, every block waits for the engine's work
        posted before it, so this is the answer of the settings made so far, with no time
        to wait for. */
    inline std::vector<float> offlineProbe (juce::AudioProcessor& processor, int blockSize)
    {
        processor.setNonRealtime (true);
        auto answer = probe (processor, blockSize);
        processor.setNonRealtime (false);
        return answer;
    }

    inline float peakOf (const std::vector<float>& samples)
    {
        float peak = 0.0f;

        for (auto s : samples)
            peak = juce::jmax (peak, std::abs (s));

        return peak;
    }

    /** Whether an answer goes on after the burst in the first channel, as a cabinet's does:
        a convolution without its first response passes the burst on unchanged. */
    inline bool ringsOnAfterTheBurst (const std::vector<float>& answer)
    {
        if (answer.size() < (size_t) answerLength)
            return false;

        const std::vector<float> after (answer.begin() + burstLength, answer.begin() + answerLength);
        return peakOf (after) > 1.0e-3f * peakOf (answer);
    }

    /** Equal but for float rounding, relative to the expected answer's peak. */
    inline bool sameWithinRounding (const std::vector<float>& a, const std::vector<float>& b)
    {
        if (a.size() != b.size())
            return false;

        const auto tolerance = 1.0e-4f * juce::jmax (peakOf (b), 1.0e-3f);

        for (size_t i = 0; i < a.size(); ++i)
            if (std::abs (a[i] - b[i]) > tolerance)
                return false;

        return true;
    }

    /** The answer of the settings made so far, once the processor's response is in: rendered
        offline, so that every block first waits for the engine's work posted before it (a
        reload or bake that the engine's thread may still have to take up) and the convolution
        builds the response at once. Empty when it does not ring on after the burst (no
        response at all). */
    inline std::vector<float> settledProbe (juce::AudioProcessor& processor, int blockSize)
    {
        auto answer = offlineProbe (processor, blockSize);

        if (! ringsOnAfterTheBurst (answer))
            return {};

        return answer;
    }
}
