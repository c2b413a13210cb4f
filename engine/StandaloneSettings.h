#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The standalone application's settings file, which JUCE's own code parses as XML. */
struct StandaloneSettings
{
    /** JUCE's usual settings for a standalone plug-in: "~/.config/Brimvault.settings" on Linux. */
    static juce::PropertiesFile::Options options();

    /** Deepest nesting the settings hold (properties, value, device setup, its entries),
        with room to spare. */
    static constexpr int maxLevels = 8;

    /** The settings hold half a dozen entries (the device setup with its MIDI inputs
        among them), under a few dozen names, none with more than ten attributes. JUCE
        keeps its entries in a list it searches for every one it adds, so a file with
        more elements, attributes on one or names than these is no settings file this
        program wrote. */
    static constexpr int maxElements = 256;
    static constexpr int maxAttributes = 32;
    static constexpr int maxNames = 64;

    /** The largest settings file read: the settings hold the device setup and one
        plug-in state, a few kB. */
    static constexpr std::size_t maxBytes = (std::size_t) 4 << 20;

    /** A settings file nested deeper than the settings can be would overflow the stack of
        JUCE's recursive parser, and one with more entries than they hold would take JUCE
        time with their square to read: it is moved aside (kept beside the original, with
        ".unreadable" added to its name, and a number when that is taken), so the application starts on fresh settings.
        So is one larger than maxBytes, without being read, and a pipe or a device (or a link
        to one), which JUCE's reader would block on or never finish. Only a regular file (or
        a link to one) is read; anything else, like a file that cannot be read, is left in place.
        Returns where it went, or an empty File when it was left in place. */
    static juce::File setAsideIfUnsafe (const juce::File& settingsFile);
};
