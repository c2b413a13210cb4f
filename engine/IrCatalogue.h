#pragma once

#include <juce_core/juce_core.h>

#include "CabinetTable.h"

#include <array>

/** What the impulse-response library holds: per cabinet and microphone whether
    it can be loaded, where its entries start and the stored names of its 117
    positions. Filled once by scan() before any editor or audio callback exists,
    read-only afterwards. */
struct IrCatalogue
{
    /** Sizes every table (35; 35 x 12; 35 x 12 x 117), all unavailable. */
    IrCatalogue();

    /** Clears every table, remembers the folder and reads the directory of every
        archive in it. Damaged archives never write outside the tables: what
        cannot be read stays unavailable.

        The instances of a process share one scan per folder: while none of the
        archives the scan looks at has been added, removed, replaced or modified,
        the tables are copied from the last scan instead of read again. */
    void scan (const juce::File& folder);

    /** Forgets the shared scans, so that the next scan reads the archives. */
    static void forgetSharedScans();

    /** What one archive's directory holds for one cabinet. */
    struct CabinetPart
    {
        int cabinet = -1;                    // the cabinet the part is filed under; -1 for none
        juce::String folderName;
        std::array<bool, CabinetTable::numMicrophones> microphoneAvailable {};
        std::array<int, CabinetTable::numMicrophones> microphoneEntryIndex {};
        std::array<juce::StringArray, CabinetTable::numMicrophones> positionEntryNames; // 117 each where available
    };

    /** Reads a cabinet's part of an archive's directory the way the scan does: from a
        cabinet's own archive, the part of the cabinet that its first entry names (which
        may be another); from "DEFAULT.cab", the block of that cabinet when it names it. */
    static CabinetPart readCabinetPart (const juce::ZipFile& archive, int cabinet, bool fromDefaultArchive);

    /** True when an entry's name is that of the position entry stored under the name for
        the cabinet and microphone: "<cabinet folder>/<microphone>/<stored name><tail>",
        below the top folder of "DEFAULT.cab" or not. */
    static bool entryHoldsPosition (const juce::String& entryName, int cabinet, int microphone,
                                    const juce::String& storedName);

    juce::Array<bool> cabinetInDefaultArchive;                   // 35
    juce::StringArray cabinetFolderNames;                        // 35
    juce::Array<bool> cabinetAvailable;                          // 35
    juce::Array<juce::Array<bool>> microphoneAvailable;          // 35 x 12
    juce::Array<juce::Array<int>> microphoneEntryIndex;          // 35 x 12
    juce::Array<juce::Array<juce::StringArray>> positionEntryNames; // 35 x 12 x 117
    juce::File irFolder;

private:
    void scanArchives (const juce::File& folder);
};
