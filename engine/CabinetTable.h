#pragma once

#include <juce_core/juce_core.h>

/** The fixed name tables of the impulse-response library.

    Indices are what parameters, state blobs and presets store, so the order of
    both tables never changes.
*/
namespace CabinetTable
{
    constexpr int numCabinets = 35;
    constexpr int numMicrophones = 12;
    constexpr int numPositions = 117;

    /** Archive folder name of a cabinet; a name no archive carries when out of range. */
    juce::String folderName (int cabinetIndex);

    /** The text a host and the cabinet picker show for a cabinet; empty when out of range. */
    juce::String displayName (int cabinetIndex);

    /** Short name of a microphone (also its folder inside an archive); empty when out of range. */
    juce::String microphoneName (int microphoneIndex);

    /** Exact, case-sensitive lookups; -1 when nothing matches. */
    int indexFromFolderName (const juce::String& folderName);
    int indexFromDisplayName (const juce::String& displayName);
    int microphoneIndex (const juce::String& microphoneName);

    juce::StringArray allDisplayNames();
    juce::StringArray allMicrophoneNames();
}
