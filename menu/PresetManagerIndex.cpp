// The file side of the preset manager: bank folders, the index tree and
// "files.xml", and the mapping between index nodes and files.

#include "PresetManager.h"
#include "PresetIndex.h"
#include "XmlNesting.h"

namespace tolvermarch
{
namespace
{
    constexpr int numBanks = 3;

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

juce::ValueTree PresetManager::scanFolder (const juce::File& folder, int depth)
{
    juce::StringArray subFolders, presetFiles;

    if (folder != juce::File() && folder.isDirectory())
    {
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        {
            const auto file = entry.getFile();

            if (entry.isDirectory())
            {
                if (depth < maxFolderDepth)
                    subFolders.add (file.getFullPathName());
            }
            else if (file.hasFileExtension ("preset"))
                presetFiles.add (file.getFullPathName());
        }
    }

    subFolders.sortNatural();
    presetFiles.sortNatural();

    juce::ValueTree node (PresetIndex::folder);
    node.setProperty (PresetIndex::name, folder.getFileName(), nullptr);

    for (const auto& path : subFolders)
        node.appendChild (scanFolder (juce::File (path), depth + 1), nullptr);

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

    if (indexFile.existsAsFile())
    {
        const auto xml = XmlNesting::parse (indexFile, maxIndexLevels);

        // The rebuild below refills whatever was read; a file that is no index at
        // all starts empty, so that it is not written back under its wrong name.
        indexTree = xml != nullptr && xml->getTagName() == PresetIndex::files.toString()
                        ? juce::ValueTree::fromXml (*xml)
                        : juce::ValueTree (PresetIndex::files);
    }
    else
    {
        indexTree = juce::ValueTree (PresetIndex::files);
        writeIndex();
    }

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

    if (indexFile.isDirectory())
        return false;

    const auto xml = indexTree.createXml();
    return xml != nullptr && xml->writeTo (indexFile, {});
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
