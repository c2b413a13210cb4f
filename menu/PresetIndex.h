#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** Node types and properties of the preset index tree ("files.xml").

    "Files" holds one node per bank ("Factory", "Artists", "User"), each holding
    the bank's root folder node. Folder nodes are "presets", preset files "preset";
    every node has a "name", preset nodes also the file's "path". The parameter
    tree's root carries "path" too: the preset file the state came from.
*/
namespace tolvermarch::PresetIndex
{
    inline const juce::Identifier files { "Files" };
    inline const juce::Identifier folder { "presets" };
    inline const juce::Identifier preset { "preset" };
    inline const juce::Identifier name { "name" };
    inline const juce::Identifier path { "path" };

    /** Category node of each bank, in bank order 0, 1, 2. */
    inline const juce::Identifier banks[] { "Factory", "Artists", "User" };

    inline constexpr const char* fileName = "files.xml";
    inline constexpr const char* extension = ".preset";
    inline constexpr const char* placeholderName = "Unnamed.preset";
}
