#include "PresetManager.h"

#include "PresetIndex.h"
#include "FileReplacement.h"
#include "UpdateChecker.h"
#include "../engine/MenuAudioProcessor.h"
#include "../engine/RegularFile.h"

#include <climits>
#include <cstdlib>

namespace tolvermarch
{
namespace
{
    constexpr int userBank = 2;

    bool replaceFile (const juce::File& file, const juce::MemoryBlock& data)
    {
        if (file == juce::File() || file.isDirectory())
            return false;

        file.getParentDirectory().createDirectory();
        return replaceFileWith (file, data);
    }

    // The path with links and ".." resolved as far as the folders exist, so that a
    // folder linked to a bank is seen as that bank.
    juce::File resolved (const juce::File& file)
    {
        auto existing = file;
        juce::String rest;

        while (! existing.exists() && existing.getParentDirectory() != existing)
        {
            rest = "/" + existing.getFileName() + rest;
            existing = existing.getParentDirectory();
        }

        char buffer[PATH_MAX];

        if (::realpath (existing.getFullPathName().toRawUTF8(), buffer) == nullptr)
            return file;

        return juce::File (juce::String::fromUTF8 (buffer) + rest);
    }

    bool liesIn (const juce::File& file, const juce::File& folder)
    {
        return folder != juce::File()
            && (file.isAChildOf (folder) || resolved (file).isAChildOf (resolved (folder)));
    }

    // The placeholder made at start-up stands for no file yet; every node made by
    // a scan or a save carries the path of its file.
    bool isPlaceholder (const juce::ValueTree& node)
    {
        return node.hasType (PresetIndex::preset) && ! node.hasProperty (PresetIndex::path);
    }

    juce::ValueTree firstPresetBelow (const juce::ValueTree& folder)
    {
        for (const auto& child : folder)
        {
            if (child.hasType (PresetIndex::preset))
                return child;

            if (auto found = firstPresetBelow (child); found.isValid())
                return found;
        }

        return {};
    }
}

PresetManager::PresetManager (juce::AudioProcessor& p, juce::File dataFolder, juce::File userPresetFolder,
                              juce::AudioProcessorValueTreeState* state, juce::String defaultPreset,
                              juce::String product)
    : productId (std::move (product)),
      processor (&p),
      folders { std::move (dataFolder), std::move (userPresetFolder) },
      defaultPresetName (std::move (defaultPreset)),
      valueTreeState (state)
{
    loadIndex();
}

PresetManager::~PresetManager() = default;

juce::ValueTree PresetManager::processorStateTree() const
{
    if (auto* menuProcessor = dynamic_cast<MenuAudioProcessor*> (processor))
        if (auto* state = menuProcessor->getValueTreeState())
            return state->state;

    return {};
}

bool PresetManager::loadPreset (juce::ValueTree node)
{
    // Only a preset in one of the banks can be current: a folder, or a node left
    // over from before a rebuild, names no file to load or later save over.
    const auto file = pathOf (node);

    if (file == juce::File())
        return false;

    currentPreset = node;
    pendingPreset = {};

    if (file.existsAsFile())
        loadPresetFile (file);

    return true;
}

bool PresetManager::loadPresetFile (const juce::File& file)
{
    // A pipe would block the message thread and a device never end: only a regular
    // file is read, and only up to a bound far above any preset.
    juce::MemoryBlock data;

    if (! RegularFile::read (file, maxPresetBytes, data))
        return false;

    auto* menuProcessor = dynamic_cast<MenuAudioProcessor*> (processor);

    if (menuProcessor == nullptr)
        return false;

    // The processor raises stateRestored only when it takes the state; that is how
    // a rejected file is told apart. A flag raised before for a host's restore is
    // put back when this file is rejected.
    const bool raisedBefore = stateRestored.exchange (false);
    menuProcessor->setStateInformation (data.getData(), (int) data.getSize());

    if (! stateRestored.load())
    {
        if (raisedBefore)
            stateRestored.exchange (true);

        return false;
    }

    if (auto state = processorStateTree(); state.isValid())
        state.setProperty (PresetIndex::path, file.getFullPathName(), nullptr);

    return true;
}

juce::ValueTree PresetManager::saveTargetFor (const juce::ValueTree& node) const
{
    // Factory and Artists presets are read-only: a save that starts from them, or
    // from no preset at all, goes to the root of the User bank.
    if (node.hasType (PresetIndex::preset) && getCategory (node) == userBank)
        return node.getParent();

    return getCategoryTree (userBank);
}

void PresetManager::setPresetName (const juce::String& name)
{
    pendingPreset = juce::ValueTree (PresetIndex::preset);
    pendingPreset.setProperty (PresetIndex::name, name, nullptr);

    // The path names the file the save will write, so that it compares equal with
    // the node of that file when there is one.
    if (const auto file = presetFileIn (saveTargetFor (currentPreset), name); file != juce::File())
        pendingPreset.setProperty (PresetIndex::path, file.getFullPathName(), nullptr);
}

bool PresetManager::savePreset()
{
    const auto currentPath = currentPreset[PresetIndex::path].toString();
    const int bank = getCategory (currentPreset);
    const bool currentIsPreset = currentPreset.hasType (PresetIndex::preset) && bank >= 0;

    juce::ValueTree node;   // the node that will stand for the written file
    juce::ValueTree target; // its folder, when the node is new to the index

    if (pendingPreset.isValid() && pendingPreset[PresetIndex::path].toString() != currentPath)
    {
        node = pendingPreset;
        target = saveTargetFor (currentPreset);
    }
    else if (currentIsPreset && bank == userBank)
    {
        node = currentPreset;
    }
    else if (currentIsPreset)
    {
        node = juce::ValueTree (PresetIndex::preset);
        node.setProperty (PresetIndex::name, currentPreset[PresetIndex::name], nullptr);
        target = saveTargetFor (currentPreset);
    }
    else
    {
        return false;
    }

    const auto file = target.isValid() ? presetFileIn (target, node[PresetIndex::name].toString())
                                       : pathOf (node);

    if (file == juce::File())
        return false;

    if (! writeStateTo (file))
        return false;

    node.setProperty (PresetIndex::path, file.getFullPathName(), nullptr);

    if (target.isValid())
    {
        // One node per file: a node of the file just written gives way to the new one.
        bool replaced = false;

        for (int i = target.getNumChildren(); --i >= 0;)
        {
            const auto child = target.getChild (i);

            if (child.hasType (PresetIndex::preset) && child[PresetIndex::path].toString() == file.getFullPathName())
            {
                target.removeChild (i, nullptr);
                replaced = true;
            }
        }

        if (! replaced && isPlaceholder (currentPreset) && currentPreset.getParent() == target)
            target.removeChild (currentPreset, nullptr);

        target.appendChild (node, nullptr);
        sortByName (target);
    }

    currentPreset = node;
    pendingPreset = {};
    return true;
}

bool PresetManager::writeStateTo (const juce::File& file)
{
    // The saved state, the live memory and the host's next session all name the
    // file written; the state keeps its old path when the write fails.
    auto state = processorStateTree();
    const auto previousPath = state[PresetIndex::path];
    const bool hadPath = state.hasProperty (PresetIndex::path);

    if (state.isValid())
        state.setProperty (PresetIndex::path, file.getFullPathName(), nullptr);

    juce::MemoryBlock blob;
    processor->getStateInformation (blob);

    if (blob.isEmpty() || ! replaceFile (file, blob))
    {
        if (hadPath)
            state.setProperty (PresetIndex::path, previousPath, nullptr);
        else if (state.isValid())
            state.removeProperty (PresetIndex::path, nullptr);

        return false;
    }

    (activeMemory != 0 ? memoryB : memoryA) = blob;
    return true;
}

juce::File PresetManager::presetFileFor (const juce::File& chosen)
{
    if (chosen == juce::File() || chosen.getFileName().endsWithIgnoreCase (PresetIndex::extension))
        return chosen;

    return chosen.getSiblingFile (chosen.getFileName() + PresetIndex::extension);
}

bool PresetManager::liesInReadOnlyBank (const juce::File& file)
{
    return liesIn (file, getFolder (1)) || liesIn (file, getFolder (2));
}

bool PresetManager::saveTo (const juce::File& chosen)
{
    const auto file = presetFileFor (chosen);

    if (file == juce::File() || file.isDirectory() || liesInReadOnlyBank (file))
        return false;

    if (! writeStateTo (file))
        return false;

    pendingPreset = {};

    // A file in the User bank becomes current; one saved elsewhere is in no bank,
    // like a file loaded from there, and leaves the current preset as it is.
    if (file.isAChildOf (getFolder (3)))
    {
        refreshIndex();

        if (auto node = findPresetByPath (indexTree, file.getFullPathName()); node.isValid())
            currentPreset = node;
    }

    return true;
}

bool PresetManager::deleteCurrentPreset()
{
    if (getCategory (currentPreset) != userBank)
        return false;

    const auto file = pathOf (currentPreset);

    // A User folder may be a link into a read-only bank: what is deleted is judged by
    // where it really lies, as a save is.
    if (file == juce::File() || liesInReadOnlyBank (file))
        return false;

    // A file that stays (a folder without write permission) is not reported as deleted.
    if (file.existsAsFile() && ! file.deleteFile())
        return false;

    currentPreset.getParent().removeChild (currentPreset, nullptr);
    loadIndex();
    chooseInitialPreset();
    return true;
}

void PresetManager::copyStateToMemories()
{
    memoryA.reset();
    memoryB.reset();
    processor->getStateInformation (memoryA);
    processor->getStateInformation (memoryB);
}

void PresetManager::chooseInitialPreset()
{
    pendingPreset = {};

    if (const auto factory = getCategoryTree (0); factory.getNumChildren() > 0)
    {
        if (auto defaultPreset = findDefaultPreset(); defaultPreset.isValid())
            loadPreset (defaultPreset);

        return;
    }

    auto user = getCategoryTree (userBank);

    if (auto first = firstPresetBelow (user); first.isValid())
    {
        currentPreset = first;
        return;
    }

    juce::ValueTree placeholder (PresetIndex::preset);
    placeholder.setProperty (PresetIndex::name, PresetIndex::placeholderName, nullptr);
    user.appendChild (placeholder, nullptr);
    currentPreset = placeholder;
}

void PresetManager::switchToMemory (int memory)
{
    if ((memory != 0 && memory != 1) || memory == activeMemory)
        return;

    auto& leaving = activeMemory == 0 ? memoryA : memoryB;
    const auto& entering = memory == 0 ? memoryA : memoryB;

    leaving.reset();
    processor->getStateInformation (leaving);
    processor->setStateInformation (entering.getData(), (int) entering.getSize());
    activeMemory = memory;
}

void PresetManager::checkForUpdate (juce::Component& asker, std::function<void (bool)> onAnswer)
{
    UpdateChecker::shared().ask (productId, asker, std::move (onAnswer));
}
}
