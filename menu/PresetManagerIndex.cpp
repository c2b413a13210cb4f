// The file side of the preset manager: bank folders, the index tree and
// "files.xml", and the mapping between index nodes and files.

#include "PresetManager.h"
#include "PresetIndex.h"
#include "FileReplacement.h"
#include "../engine/RegularFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <deque>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace tolvermarch
{
namespace
{
    constexpr int numBanks = 3;

    using FolderId = std::pair<dev_t, ino_t>;

    /** What a folder entry is, links followed only where the entry says so. */
    struct Entry
    {
        bool isLink = false, isFolder = false, isFile = false;
        FolderId id {};
    };

    Entry entryAt (const juce::File& file)
    {
        Entry entry;
        struct stat info {};
        const auto* path = file.getFullPathName().toRawUTF8();

        if (::lstat (path, &info) != 0)
            return entry;

        entry.isLink = S_ISLNK (info.st_mode);

        // A link that ends nowhere, in a loop, or at a device is neither.
        if (entry.isLink && ::stat (path, &info) != 0)
            return entry;

        entry.isFolder = S_ISDIR (info.st_mode);
        entry.isFile = S_ISREG (info.st_mode);
        entry.id = { info.st_dev, info.st_ino };
        return entry;
    }

    juce::String realPathOf (const juce::File& file)
    {
        char buffer[PATH_MAX];
        return ::realpath (file.getFullPathName().toRawUTF8(), buffer) != nullptr ? juce::String::fromUTF8 (buffer)
                                                                                  : juce::String();
    }

    /** True for a link to the folder it lies in or to a folder above that: whatever
        it leads to, it leads back to itself. */
    bool leadsToAnAncestor (const juce::File& link)
    {
        const auto target = realPathOf (link);
        const auto from = realPathOf (link.getParentDirectory());

        return target.isEmpty() || from.isEmpty() || from == target
            || from.startsWith (target.endsWithChar ('/') ? target : target + "/");
    }

    /** True when nothing but a regular file (not a link) is at the path, or nothing at all. */
    bool mayBeReplaced (const juce::File& file)
    {
        struct stat info {};

        if (::lstat (file.getFullPathName().toRawUTF8(), &info) != 0)
            return errno == ENOENT;

        return S_ISREG (info.st_mode);
    }

    struct NameOrder
    {
        int compareElements (const juce::ValueTree& a, const juce::ValueTree& b) const
        {
            return PresetManager::compareByName (a, b);
        }
    };
}

void PresetManager::sortByName (juce::ValueTree& folder)
{
    NameOrder order;
    folder.sort (order, nullptr, false);
}

juce::File PresetManager::getFolder (int folderType)
{
    juce::File folder;

    switch (folderType)
    {
        case 0: folder = folders[0]; break;
        case 3: folder = folders[1]; break;

        case 1:
        case 2:
        {
            // Without a data folder there are no banks under it: an empty path
            // would otherwise put them at the root of the file system.
            const auto data = getFolder (0);

            if (data != juce::File())
                folder = data.getChildFile ("Presets").getChildFile (folderType == 1 ? "Factory" : "Artists");

            break;
        }

        default: return {};
    }

    if (folder != juce::File() && ! folder.exists())
        folder.createDirectory();

    return folder;
}

/** The folders listed so far in one bank, and the linked folders still to look at. */
struct PresetManager::BankScan
{
    struct Link
    {
        juce::ValueTree parent;
        juce::File folder;
        int depth;
    };

    std::set<FolderId> listed;
    std::deque<Link> links;
};

juce::ValueTree PresetManager::scanFolder (const juce::File& folder, int depth)
{
    // The bank's own folders are all listed before any link is followed, so a link
    // never takes the place of a folder it leads to. A link to a folder already listed
    // (a second way to the same place) or to one on the way to it (a loop) is left out.
    BankScan scan;

    if (const auto root = entryAt (folder); root.isFolder)
        scan.listed.insert (root.id);

    auto node = scanInto (scan, folder, depth);

    while (! scan.links.empty())
    {
        auto link = scan.links.front();
        scan.links.pop_front();

        const auto target = entryAt (link.folder);

        if (! target.isFolder || leadsToAnAncestor (link.folder) || ! scan.listed.insert (target.id).second)
            continue;

        link.parent.appendChild (scanInto (scan, link.folder, link.depth), nullptr);
        sortByName (link.parent);
    }

    return node;
}

juce::ValueTree PresetManager::scanInto (BankScan& scan, const juce::File& folder, int depth)
{
    juce::StringArray subFolders, linkedFolders, presetFiles;

    if (folder != juce::File() && entryAt (folder).isFolder)
    {
        for (const auto& item : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        {
            const auto file = item.getFile();
            const auto entry = entryAt (file);

            // Only regular files are presets: a pipe or a device named like one
            // would block or never end when it is loaded.
            if (entry.isFolder)
            {
                if (depth < maxFolderDepth)
                    (entry.isLink ? linkedFolders : subFolders).add (file.getFullPathName());
            }
            else if (entry.isFile && file.hasFileExtension ("preset"))
            {
                presetFiles.add (file.getFullPathName());
            }
        }
    }

    subFolders.sortNatural();
    linkedFolders.sortNatural();
    presetFiles.sortNatural();

    juce::ValueTree node (PresetIndex::folder);
    node.setProperty (PresetIndex::name, folder.getFileName(), nullptr);

    for (const auto& path : subFolders)
        if (const auto entry = entryAt (juce::File (path)); entry.isFolder && scan.listed.insert (entry.id).second)
            node.appendChild (scanInto (scan, juce::File (path), depth + 1), nullptr);

    for (const auto& path : linkedFolders)
        scan.links.push_back ({ node, juce::File (path), depth + 1 });

    for (const auto& path : presetFiles)
    {
        juce::ValueTree preset (PresetIndex::preset);
        preset.setProperty (PresetIndex::name, juce::File (path).getFileName(), nullptr);
        preset.setProperty (PresetIndex::path, path, nullptr);
        node.appendChild (preset, nullptr);
    }

    sortByName (node);
    return node;
}

int PresetManager::compareByName (const juce::ValueTree& first, const juce::ValueTree& second)
{
    const auto key = [] (const juce::ValueTree& node) { return node[PresetIndex::name].toString().replace (" ", ""); };
    return key (first).compareNatural (key (second), false);
}

void PresetManager::addCategory (juce::ValueTree& files, const juce::Identifier& bank, int folderType)
{
    juce::ValueTree category (bank);
    category.appendChild (scanFolder (getFolder (folderType)), nullptr);
    files.appendChild (category, nullptr);
}

juce::ValueTree PresetManager::createIndexTree()
{
    juce::ValueTree files (PresetIndex::files);

    for (int bank = 0; bank < numBanks; ++bank)
        addCategory (files, PresetIndex::banks[bank], bank + 1);

    return files;
}

void PresetManager::loadIndex()
{
    const auto dataFolder = getFolder (0);
    const auto indexFile = dataFolder == juce::File() ? juce::File() : dataFolder.getChildFile (PresetIndex::fileName);

    // The rebuild below replaces everything an index read from "files.xml" would hold
    // (the root keeps its type, "Files", either way), so the file is not read: one made
    // to cost time or memory (millions of elements, attributes by the hundred thousand)
    // costs nothing, also where it cannot be rewritten and every instance would pay.
    indexTree = juce::ValueTree (PresetIndex::files);

    // A missing index is written before the rebuild, as an empty one.
    if (! RegularFile::isRegular (indexFile))
        writeIndex();

    refreshIndex();
}

void PresetManager::refreshIndex()
{
    const auto fresh = createIndexTree();

    if (! indexTree.isValid())
        indexTree = juce::ValueTree (PresetIndex::files);

    indexTree.copyPropertiesAndChildrenFrom (fresh, nullptr);

    if (auto defaultPreset = findDefaultPreset(); defaultPreset.isValid())
    {
        auto factory = getCategoryTree (0);
        factory.moveChild (factory.indexOf (defaultPreset), 0, nullptr);
    }

    writeIndex();
}

bool PresetManager::writeIndex()
{
    const auto dataFolder = getFolder (0);

    // The index in memory stays as it is whatever happens to the file: the banks
    // on disk, not "files.xml", are what it is built from.
    if (! indexTree.isValid() || dataFolder == juce::File())
        return false;

    const auto indexFile = dataFolder.getChildFile (PresetIndex::fileName);

    // What the user put there in place of the file (a link to a file of theirs, a
    // pipe, a folder) is theirs: never written through or replaced.
    if (! mayBeReplaced (indexFile))
        return false;

    const auto xml = indexTree.createXml();

    if (xml == nullptr)
        return false;

    juce::MemoryOutputStream text;
    xml->writeTo (text, {});
    return replaceFileWith (indexFile, text.getMemoryBlock());
}

juce::ValueTree PresetManager::getCategoryTree (int bank) const
{
    if (bank < 0 || bank >= numBanks)
        return {};

    return indexTree.getChildWithName (PresetIndex::banks[bank]).getChild (0);
}

int PresetManager::getCategory (const juce::ValueTree& node) const
{
    for (int bank = 0; bank < numBanks; ++bank)
        if (auto root = getCategoryTree (bank); root.isValid() && node.isAChildOf (root))
            return bank;

    return -1;
}

int PresetManager::getCurrentCategory() const
{
    return getCategory (currentPreset);
}

juce::ValueTree PresetManager::findDefaultPreset() const
{
    const auto found = getCategoryTree (0).getChildWithProperty (PresetIndex::name,
                                                                 defaultPresetName + PresetIndex::extension);
    return found.hasType (PresetIndex::preset) ? found : juce::ValueTree();
}

juce::ValueTree PresetManager::findPresetByPath (const juce::ValueTree& tree, const juce::String& path) const
{
    if (path.isEmpty() || ! tree.isValid())
        return {};

    for (const auto& child : tree)
    {
        if (child.getNumChildren() == 0)
        {
            if (child[PresetIndex::path].toString() == path)
                return child;
        }
        else if (auto found = findPresetByPath (child, path); found.isValid())
        {
            return found;
        }
    }

    return {};
}

juce::File PresetManager::folderOf (const juce::ValueTree& node)
{
    if (! node.hasType (PresetIndex::folder))
        return {};

    for (int bank = 0; bank < numBanks; ++bank)
        if (node == getCategoryTree (bank))
            return getFolder (bank + 1);

    const auto parent = folderOf (node.getParent());
    return parent == juce::File() ? juce::File() : parent.getChildFile (node[PresetIndex::name].toString());
}

juce::File PresetManager::presetFileIn (const juce::ValueTree& folder, juce::String name)
{
    const auto folderFile = folderOf (folder);

    if (folderFile == juce::File())
        return {};

    // "Lead v1.2" is saved as "Lead v1.2.preset", never as "Lead v1.preset".
    if (! name.endsWithIgnoreCase (PresetIndex::extension))
        name << PresetIndex::extension;

    return folderFile.getChildFile (name);
}

juce::File PresetManager::pathOf (const juce::ValueTree& node)
{
    if (! node.hasType (PresetIndex::preset) || getCategory (node) < 0)
        return {};

    return presetFileIn (node.getParent(), node[PresetIndex::name].toString());
}
}
