/*
 * Builds zip archives of synthetic impulse responses laid out as an impulse-response library. Each
 * microphone folder gets a directory entry and then one entry per stored position. Each of these
 * holds a WAV from SyntheticResponse, XORed with the library key and named by the position's
 * stored name plus entryTail. Positions follow a fixed name order and all entries share one fixed
 * time, so the same inputs give identical archives. writeArchive zips the entries into a temporary
 * file that replaces the target only once fully written. A cabinet archive holds one cabinet, and
 * the default archive nests several under "DEFAULT/".
 */
#include "LibraryWriter.h"

#include "SyntheticResponse.h"
#include "engine/CabinetTable.h"
#include "engine/LibrarySettings.h"
#include "engine/MicPositionCode.h"

#include <algorithm>

namespace LibraryWriter
{
namespace
{
    // A stored file name together with the step values whose position code matches its row.
    struct Position
    {
        juce::String storedName;
        int micAimX, micAimZ, micDegree;
    };

    /** What an archiving tool adding a folder's files would write: sorted by name. */
    const std::vector<Position>& positionsInArchiveOrder()
    {
        // Computed once, on the first call.
        static const auto positions = []
        {
            std::vector<Position> result;

            // Searches a grid of 3 Z steps × 13 X steps × 3 degrees, which is 117 combinations.
            // Each stored row whose position code matches a combination is added with those steps.
            for (int micAimZ = 0; micAimZ >= -2; --micAimZ)
                for (int micAimX = -6; micAimX <= 6; ++micAimX)
                    for (int micDegree = 0; micDegree <= 2; ++micDegree)
                        for (const auto& row : LibrarySettings::storedPositions())
                            if (MicPositionCode::fromSteps (micAimX, micAimZ, micDegree) == row.positionCode)
                                result.push_back ({ row.storedName, micAimX, micAimZ, micDegree });

            // In debug builds, checks that the search produced as many positions as there are
            // stored rows.
            jassert (result.size() == LibrarySettings::storedPositions().size());

            // Sorting by stored name gives the order an archiving tool adding a folder's files
            // would use.
            std::sort (result.begin(), result.end(),
                       [] (const Position& a, const Position& b) { return a.storedName < b.storedName; });
            return result;
        }();

        return positions;
    }

    // A fixed time keeps the archives byte-for-byte reproducible.
    const juce::Time entryTime (2024, 0, 1, 0, 0, 0, 0, false);
}

const std::vector<int>& defaultArchiveCabinets()
{
    // The default archive lists its cabinets in this order.
    static const std::vector<int> cabinets { 11, 23, 18 };
    return cabinets;
}

const std::vector<int>& defaultArchiveMicrophones (int cabinet)
{
    // Two per cabinet: "421M" and "FH" for 11, "160" and "545D" for 23, "57" and "VR2" for 18.
    static const std::vector<int> cabinet11 { 5, 10 }, cabinet18 { 0, 11 }, cabinet23 { 3, 8 }, none;
    // Any other cabinet gets an empty list, so its folder is written with no microphone groups.
    return cabinet == 11 ? cabinet11 : cabinet == 18 ? cabinet18 : cabinet == 23 ? cabinet23 : none;
}

juce::MemoryBlock scramble (const juce::MemoryBlock& plain)
{
    // The key repeats over the data, so byte i is XORed with key[i % key.size()]. With a 16-byte
    // key, byte 17 uses key[1]. Applying scramble twice gives back the input.
    const auto& key = LibrarySettings::scrambleKey();
    juce::MemoryBlock scrambled (plain);
    auto* bytes = static_cast<char*> (scrambled.getData());

    for (size_t i = 0; i < scrambled.getSize(); ++i)
        bytes[i] = (char) (bytes[i] ^ key[i % key.size()]);

    return scrambled;
}

void addMicrophoneGroup (std::vector<Entry>& entries, const juce::String& cabinetFolder, int cabinet, int microphone)
{
    const auto microphoneFolder = cabinetFolder + CabinetTable::microphoneName (microphone) + "/";
    // The microphone's directory entry has no data and precedes its files.
    entries.push_back ({ microphoneFolder, {} });

    for (const auto& position : positionsInArchiveOrder())
        entries.push_back ({ microphoneFolder + position.storedName + entryTail,
                             scramble (SyntheticResponse::renderWav (cabinet, microphone, position.micAimX,
                                                                     position.micAimZ, position.micDegree)) });
}

std::vector<Entry> cabinetArchiveEntries (int cabinet, const std::vector<int>& microphones)
{
    // Names ending in "/" become directory entries in the zip.
    const auto cabinetFolder = CabinetTable::folderName (cabinet) + "/";
    std::vector<Entry> entries { { cabinetFolder, {} } };

    for (auto microphone : microphones)
        addMicrophoneGroup (entries, cabinetFolder, cabinet, microphone);

    return entries;
}

std::vector<Entry> defaultArchiveEntries()
{
    // The root folder comes first, then each cabinet folder with its microphone groups.
    std::vector<Entry> entries { { "DEFAULT/", {} } };

    for (auto cabinet : defaultArchiveCabinets())
    {
        const auto cabinetFolder = "DEFAULT/" + CabinetTable::folderName (cabinet) + "/";
        entries.push_back ({ cabinetFolder, {} });

        for (auto microphone : defaultArchiveMicrophones (cabinet))
            addMicrophoneGroup (entries, cabinetFolder, cabinet, microphone);
    }

    return entries;
}

bool writeArchive (const juce::File& file, const std::vector<Entry>& entries)
{
    juce::ZipFile::Builder builder;

    for (const auto& entry : entries)
    {
        // Scrambled audio hardly shrinks, but the silent ends repeat the key and do.
        const auto compression = entry.data.isEmpty() ? 0 : 6;
        // The stream reads entry.data in place, so the entries must outlive writeToStream. The
        // builder takes ownership of the stream object.
        builder.addEntry (new juce::MemoryInputStream (entry.data, false), compression, entry.name, entryTime);
    }

    // The temporary file sits beside the target. On an early return it is discarded, and the
    // target stays unchanged.
    juce::TemporaryFile temporary (file);

    {
        auto out = temporary.getFile().createOutputStream();

        if (out == nullptr || ! builder.writeToStream (*out, nullptr))
            return false;

        // Flushing before the status check catches write errors while the target can still be
        // kept.
        out->flush();

        if (out->getStatus().failed())
            return false;
    }

    // Only a complete archive replaces the target.
    return temporary.overwriteTargetFileWithTemporary();
}

bool writeCabinetArchive (const juce::File& folder, int cabinet, const std::vector<int>& microphones)
{
    // The archive is named by the cabinet's folder name plus ".cab".
    return writeArchive (folder.getChildFile (CabinetTable::folderName (cabinet) + ".cab"),
                         cabinetArchiveEntries (cabinet, microphones));
}

bool writeDefaultArchive (const juce::File& folder)
{
    return writeArchive (folder.getChildFile (defaultArchiveName), defaultArchiveEntries());
}
}
