#pragma once

#include <juce_core/juce_core.h>

#include "CabinetTable.h"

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
