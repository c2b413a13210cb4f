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

    /** Flushes the convolution with silence (longer than the response and its fade),
        then records both channels' answer to a 512-sample noise burst: 12288 samples a channel. */
    inline std::vector<float> probe (juce::AudioProcessor& processor, int blockSize)
    {
        constexpr int burstLength = 512, answerLength = 12288;
        processSilence (processor, blockSize, 16384);

        juce::Random random (17);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        std::vector<float> answer;

        for (int done = 0; done < answerLength; done += blockSize)
        {
            buffer.clear();

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < juce::jmin (blockSize, burstLength - done); ++i)
                    buffer.setSample (channel, i, random.nextFloat() - 0.5f);

            processor.processBlock (buffer, midi);

            for (int channel = 0; channel < 2; ++channel)
                answer.insert (answer.end(), buffer.getReadPointer (channel), buffer.getReadPointer (channel) + blockSize);
        }

        return answer;
    }

    inline float peakOf (const std::vector<float>& samples)
    {
        float peak = 0.0f;

        for (auto s : samples)
            peak = juce::jmax (peak, std::abs (s));

        return peak;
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
}
