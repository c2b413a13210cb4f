#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

namespace tolvermarch
{
/** Ties a processor's state to preset files: the Factory, Artists and User banks
    on disk, the index tree that lists them (mirrored to "files.xml"), the current
    preset, loading, saving and deleting, and the two A/B compare memories.

    The bank folders are the source of truth: every rebuild scans them anew, and
    "files.xml" is only a mirror, so a store whose index cannot be written works
    all the same. Everything except stateRestored belongs to the message thread.
*/
class PresetManager
{
public:
    PresetManager (juce::AudioProcessor& processor, juce::File dataFolder, juce::File userPresetFolder,
                   juce::AudioProcessorValueTreeState* state, juce::String defaultPresetName,
                   juce::String productId);
    ~PresetManager();

    //==============================================================================
    // Store and index

    /** 0 data folder, 1 Factory bank, 2 Artists bank, 3 User bank; created when missing.
        Any other type gives an empty File. */
    juce::File getFolder (int folderType);

    /** A "presets" node for the folder and everything below it, in index order.
        Only regular files (or links to them) are listed as presets. Every folder is
        listed once: the folder's own sub-folders first, then linked folders that lead
        to none of those (a user's folder elsewhere), so a link back into the folder or
        to another place already listed is left out. Folders nested deeper than
        maxFolderDepth are left out too. */
    juce::ValueTree scanFolder (const juce::File& folder, int depth = 0);
    static constexpr int maxFolderDepth = 32;

    /** The deepest nesting "files.xml" can hold: "Files", a bank, its root folder,
        maxFolderDepth folders below that, and a preset. */
    static constexpr int maxIndexLevels = 3 + maxFolderDepth + 1;

    /** Index order: names compared naturally, ignoring case and spaces. */
    static int compareByName (const juce::ValueTree& first, const juce::ValueTree& second);

    /** A new "Files" tree with the three banks scanned from disk. */
    juce::ValueTree createIndexTree();
    void addCategory (juce::ValueTree& files, const juce::Identifier& bank, int folderType);

    /** Starts an empty index (writing "files.xml" first where no regular file is
        there), then rebuilds it from the folders. What "files.xml" holds is never
        read: the rebuild would replace all of it at once. */
    void loadIndex();

    /** The largest preset file loaded: a preset is one state of a few kB. */
    static constexpr std::size_t maxPresetBytes = (std::size_t) 1 << 20;

    /** Rebuilds the index from the bank folders in place and writes "files.xml". */
    void refreshIndex();

    /** Mirrors the index to "files.xml". Only a missing or regular file is replaced:
        a link, a pipe, a device or a folder at that path is left alone. A file that
        cannot be written leaves the index in memory as it is; returns whether the
        file was written. */
    bool writeIndex();

    /** Root folder node of bank 0 (Factory), 1 (Artists) or 2 (User); invalid otherwise. */
    juce::ValueTree getCategoryTree (int bank) const;

    /** The bank the node lies in, or -1 for a node in none (a bank root, a node
        left over from before a rebuild, a placeholder not in the tree). */
    int getCategory (const juce::ValueTree& node) const;
    int getCurrentCategory() const;

    /** The preset named after defaultPresetName at the top of the Factory bank. */
    juce::ValueTree findDefaultPreset() const;

    /** First leaf below the tree whose "path" equals the path exactly. */
    juce::ValueTree findPresetByPath (const juce::ValueTree& tree, const juce::String& path) const;

    /** The file a preset node stands for. A folder node, or a node that lies in no
        bank, names no file: the result is an empty File. */
    juce::File pathOf (const juce::ValueTree& node);

    //==============================================================================
    // Preset operations

    /** Makes a preset node current and loads its file when it exists. Folder nodes
        and nodes in no bank are refused (returns false, nothing changes). */
    bool loadPreset (juce::ValueTree node);

    /** Hands the file's state to the processor; when the processor accepts it, the
        state's "path" names the file. Only a regular file of at most maxPresetBytes
        is read. Returns whether the state was accepted. */
    bool loadPresetFile (const juce::File& file);

    /** Keeps a new name for the next save, without touching the disk. */
    void setPresetName (const juce::String& name);

    /** Writes the processor's state to the current preset's file, or to a new file
        when a new name is pending. Factory and Artists files are never written:
        such a save goes to the User bank. Returns false, changing nothing in the
        index, when there is nothing to save to or the file could not be written. */
    bool savePreset();

    /** Writes the processor's state to a file the user chose, with ".preset" appended
        when its name lacks it. A file in the User bank becomes the current preset.
        Returns false, writing nothing, for a file in the Factory or Artists bank,
        and when the file could not be written (what was there stays whole). */
    bool saveTo (const juce::File& chosen);

    /** The file a chosen save location stands for: ".preset" appended unless there. */
    static juce::File presetFileFor (const juce::File& chosen);

    /** True for a file in the Factory or Artists bank, which saves never write. */
    bool liesInReadOnlyBank (const juce::File& file);

    /** Deletes the current preset's file when it lies in the User bank, rebuilds the
        index and chooses the initial preset again. Returns false, changing nothing,
        when refused: for a preset outside the User bank, and for one whose file,
        links followed, lies in the Factory or Artists bank (liesInReadOnlyBank). */
    bool deleteCurrentPreset();

    /** Both A/B memories take the state of this moment. */
    void copyStateToMemories();

    /** The Factory default preset, else the first User preset, else a placeholder. */
    void chooseInitialPreset();

    /** Makes memory 0 (A) or 1 (B) live: the memory being left takes the current
        state, the processor takes the other. Nothing happens when it is already live. */
    void switchToMemory (int memory);

    /** Asks the installer server, off the message thread and once per process,
        whether a newer version exists. The answer arrives on the message thread,
        and only while the asker still exists. */
    void checkForUpdate (juce::Component& asker, std::function<void (bool updateAvailable)> onAnswer);

    //==============================================================================
    juce::String productId;
    juce::AudioProcessor* processor = nullptr;
    int activeMemory = 0;
    juce::MemoryBlock memoryA, memoryB;
    juce::File folders[2];
    juce::ValueTree indexTree;
    juce::ValueTree currentPreset;
    juce::ValueTree pendingPreset;
    juce::String defaultPresetName;
    juce::String powerParameterId;
    juce::AudioProcessorValueTreeState* valueTreeState = nullptr;

    // Set by the processor when it has taken a state; cleared by the menu strip.
    std::atomic<bool> stateRestored { false };

private:
    struct BankScan;
    static juce::ValueTree scanInto (BankScan& scan, const juce::File& folder, int depth);
    static void sortByName (juce::ValueTree& folder);
    juce::File folderOf (const juce::ValueTree& folderNode);
    juce::File presetFileIn (const juce::ValueTree& folderNode, juce::String name);
    juce::ValueTree saveTargetFor (const juce::ValueTree& node) const;
    bool writeStateTo (const juce::File& file);
    juce::ValueTree processorStateTree() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
}
