#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** Writes impulse-response archives in the library's layout: a cabinet folder
    entry, then per microphone a folder entry and its 117 scrambled position
    entries; "DEFAULT.cab" holds three such cabinet blocks under "DEFAULT/". */
namespace LibraryWriter
{
    struct Entry
    {
        juce::String name;
        juce::MemoryBlock data; // as stored: scrambled, empty for a folder
    };

    inline constexpr const char* entryTail = "_ir.wav";
    inline constexpr const char* defaultArchiveName = "DEFAULT.cab";

    /** Cabinets "DEFAULT.cab" serves, in the order of their blocks. */
    const std::vector<int>& defaultArchiveCabinets();

    /** The microphones a block of "DEFAULT.cab" holds for a cabinet it serves (the slots'
        default microphones among them); none for any other cabinet. */
    const std::vector<int>& defaultArchiveMicrophones (int cabinet);

    /** XOR with the library key from the first byte of the entry on. */
    juce::MemoryBlock scramble (const juce::MemoryBlock& plain);

    /** A microphone group below the given folder ("<cabinet>/" or "DEFAULT/<cabinet>/"):
        its folder entry, then its positions in the order of their stored names. */
    void addMicrophoneGroup (std::vector<Entry>& entries, const juce::String& cabinetFolder, int cabinet, int microphone);

    std::vector<Entry> cabinetArchiveEntries (int cabinet, const std::vector<int>& microphones);
    std::vector<Entry> defaultArchiveEntries();

    /** Writes the entries in this order as a ZIP file, replacing the file only once it is complete. */
    bool writeArchive (const juce::File& file, const std::vector<Entry>& entries);

    /** "<folder name>.cab" in the folder. */
    bool writeCabinetArchive (const juce::File& folder, int cabinet, const std::vector<int>& microphones);

    /** "DEFAULT.cab" in the folder. */
    bool writeDefaultArchive (const juce::File& folder);
}
