#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <utility>
#include <vector>

/** Blocks as a DAW plays them while it automates every parameter of the plug-in. */
namespace automatedBlocks
{
    /** Where the automation leaves every parameter (raw values, in the host's order); the
        slots' sources are in the test libraries. */
    inline const std::vector<std::pair<const char*, float>>& finalSettings()
    {
        static const std::vector<std::pair<const char*, float>> settings {
            { "bass", 60 }, { "mid", 45 }, { "treble", 35 }, { "freq", 30 }, { "gain", 20 }, { "listen", 0 },
            { "volume", 55 }, { "mix", 30 }, { "magic", 0 }, { "wowfx", 1 }, { "export", 3 },
            { "bypass1", 0 }, { "cabinets1", 18 }, { "microphones1", 0 }, { "volume1", 60 }, { "pan1", -20 },
            { "offset1", 30 }, { "lowcut1", 35 }, { "highcut1", 80 }, { "linkcut1", 1 }, { "phase1", 0 },
            { "micAimX1", 3 }, { "micAimZ1", -1 }, { "micDegree1", 2 }, { "easySlider1", 7 }, { "swap1", 1 },
            { "bypass2", 0 }, { "cabinets2", 23 }, { "microphones2", 8 }, { "volume2", 45 }, { "pan2", 40 },
            { "offset2", 0 }, { "lowcut2", 10 }, { "highcut2", 60 }, { "linkcut2", 0 }, { "phase2", 1 },
            { "micAimX2", -2 }, { "micAimZ2", 0 }, { "micDegree2", 1 }, { "easySlider2", 5 }, { "swap2", 0 },
            { "power", 1 }
        };

        return settings;
    }

    using Values = std::vector<std::pair<juce::AudioProcessorParameter*, float>>;

    /** One block: every parameter changed on this thread just before it, as VST3 hosts hand
        automation over inside the block's process call (random values, or the final ones
        when given), then noise processed. Returns whether the output stayed finite. Looks
        nothing up by name, which would allocate. */
    inline bool play (juce::AudioProcessor& processor, const std::vector<juce::AudioProcessorParameter*>& parameters,
                      const Values* finalValues, juce::Random& random, juce::AudioBuffer<float>& buffer)
    {
        if (finalValues != nullptr)
            for (const auto& [parameter, value] : *finalValues)
                parameter->setValueNotifyingHost (value);
        else
            for (auto* parameter : parameters)
                parameter->setValueNotifyingHost (random.nextFloat());

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (channel, i, random.nextFloat() - 0.5f);

        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            if (! std::isfinite (buffer.getMagnitude (channel, 0, buffer.getNumSamples())))
                return false;

        return true;
    }
}
