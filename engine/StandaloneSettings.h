#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "menu/XmlNesting.h"

#include <climits>
#include <cstdint>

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

    /** What decoding the references in the settings' values may cost (see XmlNesting):
        JUCE writes them for the characters of device names and of a saved state's path
        that XML does not take as they stand; a path's worth of them, twice over. */
    static constexpr std::uint64_t maxDecodingCost = 2 * tolvermarch::XmlNesting::costOfDecoding (PATH_MAX - 1);

    /** The largest settings file read: the settings hold the device setup and one
        plug-in state, a few kB. */
    static constexpr std::size_t maxBytes = (std::size_t) 4 << 20;

    /** A settings file nested deeper than the settings can be would overflow the stack of
        JUCE's recursive parser, and one with more entries than they hold, or with values
        whose references cost more than maxDecodingCost to decode, would take JUCE time with
        their square to read. JUCE parses again each value that looks like XML whenever it
        saves the settings (and the device setup whenever it reads it), so such a value is
        held to the same bounds, its decoding counted together with the other values'. JUCE
        crashes on an entry's element that holds an element after text (its one-line text
        writes a null pointer there), and text that is not UTF-8 is no settings file JUCE
        wrote.

        Such a file is moved aside (kept beside the original, with ".unreadable" added to its
        name, and a number when that is taken), so the application starts on fresh settings.
        So is one larger than maxBytes, without being read, and a pipe or a device (or a link
        to one), which JUCE's reader would block on or never finish. Only a regular file (or
        a link to one) is read; anything else, like a file that cannot be read, is left in place.
        Returns where it went, or an empty File when it was left in place. */
    static juce::File setAsideIfUnsafe (const juce::File& settingsFile);
};
