#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include "tools/irlibrary/LibraryWriter.h"
#include "engine/LibrarySettings.h"

#include <vector>

/** Writes small impulse archives in the library's layout, with entries whose
    samples a test chooses: one cabinet folder, one microphone group, and the
    position entries in the order given. */
namespace TestImpulseArchive
{
    struct Entry
    {
        juce::String storedName;
        juce::MemoryBlock data; // plain bytes; scrambled when written
    };

    inline juce::MemoryBlock wavBytes (const juce::AudioBuffer<float>& audio, int bitsPerSample = 32)
    {
        juce::MemoryBlock bytes;
        {
            juce::WavAudioFormat wav;
            std::unique_ptr<juce::AudioFormatWriter> writer (
                wav.createWriterFor (new juce::MemoryOutputStream (bytes, false), 48000.0,
                                     (unsigned int) audio.getNumChannels(), bitsPerSample, {}, 0));
            writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
        }
        return bytes;
    }

    inline juce::MemoryBlock wavBytes (const std::vector<float>& samples)
    {
        juce::AudioBuffer<float> audio (1, (int) samples.size());
        audio.copyFrom (0, 0, samples.data(), (int) samples.size());
        return wavBytes (audio);
    }

    /** The name under which the library stores this position code. */
    inline juce::String storedNameFor (const juce::String& positionCode)
    {
        for (const auto& row : LibrarySettings::storedPositions())
            if (positionCode == row.positionCode)
                return row.storedName;

        jassertfalse;
        return {};
    }

    /** Entry 0 is the cabinet folder, entry 1 the microphone folder, then the positions. */
    inline void write (const juce::File& archive, const juce::String& cabinetFolder,
                       const juce::String& microphone, const std::vector<Entry>& entries)
    {
        const auto cabinetPath = cabinetFolder + "/";
        const auto microphonePath = cabinetPath + microphone + "/";
        std::vector<LibraryWriter::Entry> stored { { cabinetPath, {} }, { microphonePath, {} } };

        for (const auto& entry : entries)
            stored.push_back ({ microphonePath + entry.storedName + LibraryWriter::entryTail,
                                LibraryWriter::scramble (entry.data) });

        ASSERT_TRUE (LibraryWriter::writeArchive (archive, stored));
    }
}
