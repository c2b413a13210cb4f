#include "IrCatalogue.h"

namespace
{
    using namespace CabinetTable;

    constexpr int entriesPerGroup = 1 + numPositions;
    constexpr int tailLength = 7;
    const juce::String defaultArchiveName ("DEFAULT.cab");
    const juce::String topFolderOfDefaultArchive ("DEFAULT/");

    struct DefaultBlock
    {
        int cabinet;
        int folderEntry;
    };

    constexpr DefaultBlock defaultBlocks[] { { 11, 1 }, { 23, 238 }, { 18, 475 } };

    juce::String entryName (const juce::ZipFile& zip, int index)
    {
        if (auto* entry = zip.getEntry (index))
            return entry->filename;

        return {};
    }

    /** The microphone of a group's folder entry ("<cabinet>/<mic>/"): the text between
        the first "/" at or after the start and the last character. */
    juce::String microphoneOfFolderEntry (const juce::String& name, int start)
    {
        const auto slash = name.indexOf (start, "/");

        if (slash < 0)
            return {};

        return name.substring (slash + 1, name.length() - 1);
    }

    /** The stored name inside a position entry ("<cabinet>/<mic>/<stored name><tail>"). */
    juce::String storedNameOfPositionEntry (const juce::String& name, int start)
    {
        const auto cabinetSlash = name.indexOf (start, "/");
        const auto microphoneSlash = cabinetSlash < 0 ? -1 : name.indexOf (cabinetSlash + 1, "/");

        if (microphoneSlash < 0)
            return {};

        return name.substring (microphoneSlash + 1).dropLastCharacters (tailLength);
    }

    /** Reads one microphone group whose folder entry is at folderEntry and files it
        under the cabinet. A group with an unknown microphone, or one that the
        archive holds fewer than 117 position entries for, records nothing. */
    void readGroup (IrCatalogue& catalogue, const juce::ZipFile& zip, int cabinet, int folderEntry, int start)
    {
        const auto microphone = microphoneIndex (microphoneOfFolderEntry (entryName (zip, folderEntry), start));

        if (microphone < 0 || folderEntry + numPositions >= zip.getNumEntries())
            return;

        catalogue.microphoneEntryIndex.getReference (cabinet).set (microphone, folderEntry);
        catalogue.microphoneAvailable.getReference (cabinet).set (microphone, true);

        auto& names = catalogue.positionEntryNames.getReference (cabinet).getReference (microphone);

        for (int k = 0; k < numPositions; ++k)
            names.set (k, storedNameOfPositionEntry (entryName (zip, folderEntry + 1 + k), start));
    }

    void readOwnArchive (IrCatalogue& catalogue, const juce::File& archive)
    {
        juce::ZipFile zip (archive);
        const auto numEntries = zip.getNumEntries();
        const auto folder = entryName (zip, 0).dropLastCharacters (1);
        const auto cabinet = indexFromFolderName (folder);

        // The archive is filed under the cabinet its first entry names.
        if (cabinet < 0)
            return;

        catalogue.cabinetFolderNames.set (cabinet, folder);
        catalogue.cabinetAvailable.set (cabinet, true);

        // A group that names no known microphone is still skipped as a whole,
        // so the groups after it are read where they are.
        const auto numGroups = numEntries / numPositions;

        for (int group = 0; group < numGroups; ++group)
            readGroup (catalogue, zip, cabinet, 1 + group * entriesPerGroup, 0);
    }

    void readDefaultBlock (IrCatalogue& catalogue, const juce::File& archive, int cabinet, int blockStart)
    {
        juce::ZipFile zip (archive);
        const auto start = topFolderOfDefaultArchive.length();
        const auto blockCabinet = indexFromFolderName (entryName (zip, blockStart).substring (start).dropLastCharacters (1));

        // A block that names another cabinet (or none) cannot serve this one.
        if (blockCabinet != cabinet)
            return;

        catalogue.cabinetInDefaultArchive.set (cabinet, true);
        catalogue.cabinetFolderNames.set (cabinet, folderName (cabinet));
        catalogue.cabinetAvailable.set (cabinet, true);

        for (int group = 0; group < 2; ++group)
            readGroup (catalogue, zip, cabinet, blockStart + 1 + group * entriesPerGroup, start);
    }

    int defaultBlockStart (int cabinet)
    {
        for (const auto& block : defaultBlocks)
            if (block.cabinet == cabinet)
                return block.folderEntry;

        return -1;
    }
}

IrCatalogue::IrCatalogue()
{
    cabinetInDefaultArchive.resize (numCabinets);
    cabinetFolderNames.strings.resize (numCabinets);
    cabinetAvailable.resize (numCabinets);
    microphoneAvailable.resize (numCabinets);
    microphoneEntryIndex.resize (numCabinets);
    positionEntryNames.resize (numCabinets);

    for (int cabinet = 0; cabinet < numCabinets; ++cabinet)
    {
        microphoneAvailable.getReference (cabinet).resize (numMicrophones);
        microphoneEntryIndex.getReference (cabinet).resize (numMicrophones);
        positionEntryNames.getReference (cabinet).resize (numMicrophones);

        for (auto& names : positionEntryNames.getReference (cabinet))
            names.strings.resize (numPositions);
    }
}

void IrCatalogue::scan (const juce::File& folder)
{
    // Reset in place: the tables keep their sizes whatever the archives hold.
    cabinetInDefaultArchive.fill (false);
    cabinetFolderNames.strings.fill ({});
    cabinetAvailable.fill (false);

    for (int cabinet = 0; cabinet < numCabinets; ++cabinet)
    {
        microphoneAvailable.getReference (cabinet).fill (false);
        microphoneEntryIndex.getReference (cabinet).fill (0);

        for (auto& names : positionEntryNames.getReference (cabinet))
            names.strings.fill ({});
    }

    irFolder = folder;

    if (folder.getFullPathName().isEmpty())
        return;

    const auto defaultArchive = folder.getChildFile (defaultArchiveName);

    for (int cabinet = 0; cabinet < numCabinets; ++cabinet)
    {
        const auto ownArchive = folder.getChildFile (folderName (cabinet) + ".cab");

        if (ownArchive.existsAsFile())
            readOwnArchive (*this, ownArchive);
        else if (const auto blockStart = defaultBlockStart (cabinet); blockStart > 0 && defaultArchive.existsAsFile())
            readDefaultBlock (*this, defaultArchive, cabinet, blockStart);
    }
}
