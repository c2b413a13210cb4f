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

    /** A settings file nested deeper than the settings can be would overflow the stack of
        JUCE's recursive parser: it is moved aside (kept beside the original, with
        ".unreadable" added to its name, and a number when that is taken), so the application starts on fresh settings.
        Returns where it went, or an empty File when it was left in place. */
    static juce::File setAsideIfUnsafe (const juce::File& settingsFile);
};
