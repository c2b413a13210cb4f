#include "IrCatalogue.h"

#include "ArchiveSource.h"
#include "RegularFile.h"

#include <juce_events/juce_events.h>

#include <sys/stat.h>

#include <map>
#include <mutex>
#include <vector>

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

    /** Reads one microphone group whose folder entry is at folderEntry into the part. A
        group with an unknown microphone, or one that the archive holds fewer than 117
        position entries for, records nothing. */
    void readGroup (IrCatalogue::CabinetPart& part, const juce::ZipFile& zip, int folderEntry, int start)
    {
        const auto microphone = microphoneIndex (microphoneOfFolderEntry (entryName (zip, folderEntry), start));

        if (microphone < 0 || folderEntry + numPositions >= zip.getNumEntries())
            return;

        part.microphoneEntryIndex[(size_t) microphone] = folderEntry;
        part.microphoneAvailable[(size_t) microphone] = true;

        auto& names = part.positionEntryNames[(size_t) microphone];
        names.clear();
        names.ensureStorageAllocated (numPositions);

        for (int k = 0; k < numPositions; ++k)
            names.add (storedNameOfPositionEntry (entryName (zip, folderEntry + 1 + k), start));
    }

    IrCatalogue::CabinetPart readOwnArchive (const juce::ZipFile& zip)
    {
        IrCatalogue::CabinetPart part;
        const auto numEntries = zip.getNumEntries();
        const auto folder = entryName (zip, 0).dropLastCharacters (1);

        // The archive is filed under the cabinet its first entry names.
        part.cabinet = indexFromFolderName (folder);

        if (part.cabinet < 0)
            return part;

        part.folderName = folder;

        // A group that names no known microphone is still skipped as a whole,
        // so the groups after it are read where they are.
        const auto numGroups = numEntries / numPositions;

        for (int group = 0; group < numGroups; ++group)
            readGroup (part, zip, 1 + group * entriesPerGroup, 0);

        return part;
    }

    int defaultBlockStart (int cabinet)
    {
        for (const auto& block : defaultBlocks)
            if (block.cabinet == cabinet)
                return block.folderEntry;

        return -1;
    }

    IrCatalogue::CabinetPart readDefaultBlock (const juce::ZipFile& zip, int cabinet)
    {
        IrCatalogue::CabinetPart part;
        const auto blockStart = defaultBlockStart (cabinet);

        if (blockStart < 0)
            return part;

        const auto start = topFolderOfDefaultArchive.length();
        const auto blockCabinet = indexFromFolderName (entryName (zip, blockStart).substring (start).dropLastCharacters (1));

        // A block that names another cabinet (or none) cannot serve this one.
        if (blockCabinet != cabinet)
            return part;

        part.cabinet = cabinet;
        part.folderName = folderName (cabinet);

        for (int group = 0; group < 2; ++group)
            readGroup (part, zip, blockStart + 1 + group * entriesPerGroup, start);

        return part;
    }

    /** Records a part in the catalogue; what it does not hold stays as it was. */
    void record (IrCatalogue& catalogue, IrCatalogue::CabinetPart&& part, bool inDefaultArchive)
    {
        if (part.cabinet < 0)
            return;

        if (inDefaultArchive)
            catalogue.cabinetInDefaultArchive.set (part.cabinet, true);

        catalogue.cabinetFolderNames.set (part.cabinet, part.folderName);
        catalogue.cabinetAvailable.set (part.cabinet, true);

        for (int microphone = 0; microphone < numMicrophones; ++microphone)
        {
            if (! part.microphoneAvailable[(size_t) microphone])
                continue;

            catalogue.microphoneEntryIndex.getReference (part.cabinet).set (microphone, part.microphoneEntryIndex[(size_t) microphone]);
            catalogue.microphoneAvailable.getReference (part.cabinet).set (microphone, true);

            // An available group holds all its 117 names: moved over whole, as copying the
            // full library's 49 140 names one by one showed in the scan's time.
            catalogue.positionEntryNames.getReference (part.cabinet).getReference (microphone)
                = std::move (part.positionEntryNames[(size_t) microphone]);
        }
    }
}

IrCatalogue::CabinetPart IrCatalogue::readCabinetPart (const juce::ZipFile& archive, int cabinet, bool fromDefaultArchive)
{
    return fromDefaultArchive ? readDefaultBlock (archive, cabinet) : readOwnArchive (archive);
}

bool IrCatalogue::entryHoldsPosition (const juce::String& entryName, int cabinet, int microphone, const juce::String& storedName)
{
    const auto folder = folderName (cabinet);
    const auto microphoneFolder = microphoneName (microphone);

    if (storedName.isEmpty() || folder.isEmpty() || microphoneFolder.isEmpty() || entryName.length() < tailLength)
        return false;

    const auto path = folder + "/" + microphoneFolder + "/" + storedName;
    const auto withoutTail = entryName.dropLastCharacters (tailLength);

    return withoutTail.endsWith (path)
        && (withoutTail.length() == path.length() || withoutTail[withoutTail.length() - path.length() - 1] == '/');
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

namespace
{
    /** What the file system says of one archive: any change to the file changes it. */
    struct ArchiveStamp
    {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified {}, changed {};

        bool operator== (const ArchiveStamp& o) const
        {
            return exists == o.exists && device == o.device && inode == o.inode && size == o.size
                && modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec
                && changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
        }
    };

    struct FolderStamp
    {
        std::vector<ArchiveStamp> archives;
        // A file written within the file system's clock tick could change again unseen.
        bool changedRecently = false;

        bool operator== (const FolderStamp& o) const { return archives == o.archives; }
    };

    /** The stamps of every archive the scan may open: each cabinet's own and "DEFAULT.cab". */
    FolderStamp stampOf (const juce::File& folder)
    {
        FolderStamp stamp;
        const auto now = std::time (nullptr);

        for (int cabinet = 0; cabinet <= numCabinets; ++cabinet)
        {
            const auto file = folder.getChildFile (cabinet < numCabinets ? folderName (cabinet) + ".cab" : defaultArchiveName);
            ArchiveStamp archive;
            struct stat info {};

            if (::stat (file.getFullPathName().toRawUTF8(), &info) == 0)
            {
                archive = { true, info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim };
                stamp.changedRecently = stamp.changedRecently || now - info.st_mtim.tv_sec < 3;
            }

            stamp.archives.push_back (archive);
        }

        return stamp;
    }

    struct SharedScan
    {
        FolderStamp stamp;
        IrCatalogue tables;
    };

    /** The scans the instances of a process share. Deleted with JUCE's other shutdown
        objects, so that JUCE's leak checks, which run before static objects are
        destroyed, find its tables gone. */
    class SharedScans : private juce::DeletedAtShutdown
    {
    public:
        ~SharedScans() override { clearSingletonInstance(); }

        std::mutex lock;
        std::map<juce::String, SharedScan> byFolder;

        JUCE_DECLARE_SINGLETON (SharedScans, false)
    };

    JUCE_IMPLEMENT_SINGLETON (SharedScans)
}

void IrCatalogue::forgetSharedScans()
{
    auto& shared = *SharedScans::getInstance();
    const std::lock_guard<std::mutex> lock (shared.lock);
    shared.byFolder.clear();
}

void IrCatalogue::scan (const juce::File& folder)
{
    const auto path = folder.getFullPathName();

    if (path.isEmpty())
    {
        scanArchives (folder);
        return;
    }

    const auto before = stampOf (folder);
    auto& shared = *SharedScans::getInstance();

    {
        const std::lock_guard<std::mutex> lock (shared.lock);

        if (const auto found = shared.byFolder.find (path); found != shared.byFolder.end() && found->second.stamp == before)
        {
            *this = found->second.tables;
            return;
        }
    }

    scanArchives (folder);

    // Shared only when nothing changed while reading and nothing can change unseen.
    if (const auto after = stampOf (folder); after == before && ! after.changedRecently)
    {
        const std::lock_guard<std::mutex> lock (shared.lock);
        shared.byFolder[path] = { after, *this };
    }
}

void IrCatalogue::scanArchives (const juce::File& folder)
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

    // Anything but a regular file counts as missing: a pipe or a device never opens.
    for (int cabinet = 0; cabinet < numCabinets; ++cabinet)
    {
        const auto ownArchive = folder.getChildFile (folderName (cabinet) + ".cab");

        if (RegularFile::isRegular (ownArchive))
            record (*this, readCabinetPart (*ArchiveSource::openArchive (ownArchive), cabinet, false), false);
        else if (defaultBlockStart (cabinet) > 0 && RegularFile::isRegular (defaultArchive))
            record (*this, readCabinetPart (*ArchiveSource::openArchive (defaultArchive), cabinet, true), true);
    }
}
