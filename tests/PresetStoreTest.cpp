/*
 * Checks how PresetManager scans the Factory, Artists and User folders into its index tree and
 * writes that tree as an XML index file. Each test writes preset files, then calls
 * folders.start(), which scans and picks the starting preset. It covers folder creation, ordering,
 * extension filtering, where the default sits, and lookups through pathOf, getCategory and
 * findPresetByPath. It also covers index and data folders that cannot be written, are broken, are
 * missing or loop back on themselves. Two small helpers gather preset nodes and build detached
 * ones.
 */
#include "PresetTestProcessor.h"

#include <unistd.h>

using namespace tolvermarch;

namespace
{
    // Every preset node below the tree, depth first.
    void collectPresets (const juce::ValueTree& tree, juce::Array<juce::ValueTree>& found)
    {
        // Descends into every child that is not a preset, so given the whole index it collects the
        // presets of all three banks.
        for (const auto& child : tree)
        {
            if (child.hasType (PresetIndex::preset))
                found.add (child);
            else
                collectPresets (child, found);
        }
    }

    juce::ValueTree presetNode (const juce::String& name)
    {
        // A detached node carries only a name, with no path and no parent, so pathOf has only the
        // bank it is appended to to work from.
        juce::ValueTree node (PresetIndex::preset);
        node.setProperty (PresetIndex::name, name, nullptr);
        return node;
    }
}

TEST (PresetStore, FirstStartCreatesTheFoldersAndAnIndexOfThreeEmptyBanks)
{
    PresetFolders folders;
    auto processor = folders.start();
    auto& manager = processor->manager();

    EXPECT_TRUE (folders.factory().isDirectory());
    EXPECT_TRUE (folders.artists().isDirectory());
    EXPECT_TRUE (folders.user.isDirectory());

    const auto text = folders.indexFile().loadFileAsString();
    // The index file starts with a UTF-8 XML declaration followed by CRLF.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    const auto written = juce::ValueTree::fromXml (*xml);
    ASSERT_TRUE (written.hasType (PresetIndex::files));
    ASSERT_EQ (written.getNumChildren(), 3);

    const char* banks[] { "Factory", "Artists", "User" };

    for (int bank = 0; bank < 3; ++bank)
    {
        // Each bank element holds one folder node named after the bank, with no children while the
        // bank is empty.
        const auto category = written.getChild (bank);
        EXPECT_TRUE (category.hasType (banks[bank]));
        ASSERT_EQ (category.getNumChildren(), 1);
        EXPECT_TRUE (category.getChild (0).hasType (PresetIndex::folder));
        EXPECT_EQ (category.getChild (0)[PresetIndex::name].toString(), banks[bank]);
        EXPECT_EQ (category.getChild (0).getNumChildren(), 0);

        // getCategoryTree returns that folder node, whose name is the bank's.
        EXPECT_EQ (manager.getCategoryTree (bank)[PresetIndex::name].toString(), banks[bank]);
    }

    // Nothing to start on: a placeholder in the User bank, and the parameters keep their defaults.
    EXPECT_EQ (manager.currentPreset[PresetIndex::name].toString(), "Unnamed.preset");
    EXPECT_FALSE (manager.currentPreset.hasProperty (PresetIndex::path));
    EXPECT_EQ (manager.currentPreset.getParent(), manager.getCategoryTree (2));
    EXPECT_EQ (processor->gain(), 1.0f);
    EXPECT_EQ (processor->statePath(), "");
}

TEST (PresetStore, ListsNaturallyIgnoringCaseAndSpacesWithNamesAsOnDisk)
{
    PresetFolders folders;

    // Natural order puts 2 before 3 before 10 and ignores case, so "lead 3" sits between the
    // capitalised names; names keep their case as on disk.
    for (auto name : { "Lead 10.preset", "lead 3.preset", "Lead 2.preset", "Leads/Inner.preset" })
        PresetTestProcessor::writePreset (folders.user.getChildFile (name), 1.0f);

    auto processor = folders.start();
    auto& manager = processor->manager();
    const auto user = manager.getCategoryTree (2);

    EXPECT_EQ (childNames (user), juce::StringArray ({ "Lead 2.preset", "lead 3.preset", "Lead 10.preset", "Leads" }));

    // Node names are file and folder names, never whole paths.
    const auto leads = user.getChild (3);
    EXPECT_TRUE (leads.hasType (PresetIndex::folder));
    EXPECT_EQ (childNames (leads), juce::StringArray ("Inner.preset"));
    EXPECT_EQ (user.getChild (0)[PresetIndex::path].toString(),
               folders.user.getChildFile ("Lead 2.preset").getFullPathName());
}

TEST (PresetStore, ListsPresetFilesByExtensionInAnyLetterCaseOnly)
{
    PresetFolders folders;

    // The helper writes all of these names. Only X.PRESET and the dot-prefixed .Hidden.preset are
    // listed; the .bak and .txt files are not.
    for (auto name : { "X.PRESET", "X.preset.bak", "notes.txt", ".Hidden.preset", "Deep/er/Down.preset" })
        PresetTestProcessor::writePreset (folders.artists().getChildFile (name), 1.0f);

    folders.artists().getChildFile ("Empty").createDirectory();

    auto processor = folders.start();
    const auto artists = processor->manager().getCategoryTree (1);

    // The folders Deep and Empty are both kept, and the empty one has no children.
    EXPECT_EQ (childNames (artists), juce::StringArray ({ ".Hidden.preset", "Deep", "Empty", "X.PRESET" }));
    EXPECT_EQ (artists.getChild (2).getNumChildren(), 0);
    EXPECT_TRUE (artists.getChild (2).hasType (PresetIndex::folder));
    EXPECT_EQ (childNames (artists.getChild (1).getChild (0)), juce::StringArray ("Down.preset"));
}

TEST (PresetStore, DefaultPresetComesFirstInTheFactoryBankAndNeverFromASubFolder)
{
    PresetFolders folders;
    PresetTestProcessor::writePreset (folders.factory().getChildFile ("Alpha.preset"), 2.0f);
    PresetTestProcessor::writePreset (folders.factory().getChildFile ("Beta.preset"), 2.0f);
    // Only the top-level Quillmoor.preset is the default, whatever its place in the alphabet; the
    // copy in Amps is not.
    PresetTestProcessor::writePreset (folders.factory().getChildFile ("Quillmoor.preset"), 7.0f);
    PresetTestProcessor::writePreset (folders.factory().getChildFile ("Amps/Quillmoor.preset"), 3.0f);

    auto processor = folders.start();
    auto& manager = processor->manager();
    const auto factory = manager.getCategoryTree (0);

    // After the default, files and folders sort together: Amps falls between Alpha and Beta.
    EXPECT_EQ (childNames (factory), juce::StringArray ({ "Quillmoor.preset", "Alpha.preset", "Amps", "Beta.preset" }));
    EXPECT_EQ (manager.findDefaultPreset(), factory.getChild (0));
    EXPECT_EQ (manager.currentPreset, factory.getChild (0));
    EXPECT_EQ (processor->gain(), 7.0f);

    // The index file lists the default first too.
    const auto written = juce::ValueTree::fromXml (*juce::parseXML (folders.indexFile()));
    EXPECT_EQ (childNames (written.getChild (0).getChild (0)).joinIntoString (","),
               "Quillmoor.preset,Alpha.preset,Amps,Beta.preset");
}

TEST (PresetStore, WithoutTheDefaultAtTheTopTheStartLoadsNothing)
{
    struct Case { const char* what; const char* presetFile; bool defaultIsAFolder; };
    // The default exists only in a sub-folder, or its name is taken by a folder; neither counts as
    // the default.
    const Case cases[] {
        { "default only in a sub-folder", "Amps/Quillmoor.preset", false },
        { "a folder named like the default", "Quillmoor.preset/Inside.preset", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PresetFolders folders;
        PresetTestProcessor::writePreset (folders.factory().getChildFile (c.presetFile), 5.0f);
        PresetTestProcessor::writePreset (folders.user.getChildFile ("Mine.preset"), 6.0f);

        auto processor = folders.start();
        auto& manager = processor->manager();

        // Unlike an empty Factory bank, where the first User preset becomes current, here nothing
        // becomes current even though Mine.preset exists. The category is -1 and the gain stays at
        // the default 1.
        EXPECT_FALSE (manager.findDefaultPreset().isValid());
        EXPECT_FALSE (manager.currentPreset.isValid());
        EXPECT_EQ (processor->gain(), 1.0f);
        EXPECT_EQ (manager.getCurrentCategory(), -1);
    }
}

TEST (PresetStore, PathOfGivesBackEveryScannedFileAndNamesNewOnesAfterTheirWholeName)
{
    PresetFolders folders;

    for (auto name : { "Clean.preset", "Sub/Deeper/Lead.preset", "Odd.PRESET" })
    {
        // The same three names in every bank give nine preset nodes, across nested and upper-case
        // cases.
        PresetTestProcessor::writePreset (folders.factory().getChildFile (name), 1.0f);
        PresetTestProcessor::writePreset (folders.artists().getChildFile (name), 1.0f);
        PresetTestProcessor::writePreset (folders.user.getChildFile (name), 1.0f);
    }

    auto processor = folders.start();
    auto& manager = processor->manager();

    juce::Array<juce::ValueTree> scanned;
    collectPresets (manager.indexTree, scanned);
    ASSERT_EQ (scanned.size(), 9);

    for (const auto& node : scanned)
        EXPECT_EQ (manager.pathOf (node).getFullPathName(), node[PresetIndex::path].toString());

    auto user = manager.getCategoryTree (2);

    struct Case { const char* name; const char* file; };
    // The extension is added unless the name already ends with it in some letter case. So "Lead
    // v1.2" and "a.b" get ".preset", and the two "Kept" names are used as they are.
    const Case cases[] {
        { "My Tone", "My Tone.preset" },
        { "Lead v1.2", "Lead v1.2.preset" },
        { "a.b", "a.b.preset" },
        { "Kept.preset", "Kept.preset" },
        { "Kept.PRESET", "Kept.PRESET" },
    };

    for (const auto& c : cases)
    {
        auto node = presetNode (c.name);
        user.appendChild (node, nullptr);
        EXPECT_EQ (manager.pathOf (node), folders.user.getChildFile (c.file)) << c.name;
        // A node appended to the User bank's folder counts as bank 2.
        EXPECT_EQ (manager.getCategory (node), 2);
    }
}

TEST (PresetStore, NodesThatLieInNoBankOrAreFoldersNameNoFile)
{
    PresetFolders folders;
    PresetTestProcessor::writePreset (folders.user.getChildFile ("Sub/Lead.preset"), 1.0f);

    auto processor = folders.start();
    auto& manager = processor->manager();

    const auto folderNode = manager.getCategoryTree (2).getChild (0);
    const auto beforeRebuild = folderNode.getChild (0);
    ASSERT_EQ (manager.pathOf (beforeRebuild), folders.user.getChildFile ("Sub/Lead.preset"));

    // After the rebuild, beforeRebuild belongs to the old tree.
    manager.refreshIndex();

    struct Case { const char* what; juce::ValueTree node; };
    const Case cases[] {
        { "node from before a rebuild", beforeRebuild },
        { "detached placeholder", presetNode ("Unnamed.preset") },
        { "invalid tree", juce::ValueTree() },
        { "folder node", manager.getCategoryTree (2).getChild (0) },
        { "bank root", manager.getCategoryTree (2) },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (manager.pathOf (c.node), juce::File()) << c.what;
        // No case makes a file named after the bank beside the User folder.
        EXPECT_FALSE (folders.user.getSiblingFile ("User.preset").exists()) << c.what;
    }

    // The bank's own folder node has no category; only nodes below it have one.
    EXPECT_EQ (manager.getCategory (beforeRebuild), -1);
    EXPECT_EQ (manager.getCategory (manager.getCategoryTree (2)), -1);
    EXPECT_EQ (manager.getCategory (manager.getCategoryTree (2).getChild (0).getChild (0)), 2);
}

TEST (PresetStore, FindsPresetsByTheirExactPathOnly)
{
    PresetFolders folders;
    PresetTestProcessor::writePreset (folders.artists().getChildFile ("Band/Solo.preset"), 1.0f);

    auto processor = folders.start();
    auto& manager = processor->manager();
    const auto path = folders.artists().getChildFile ("Band/Solo.preset").getFullPathName();

    const auto found = manager.findPresetByPath (manager.indexTree, path);
    EXPECT_EQ (found, manager.getCategoryTree (1).getChild (0).getChild (0));
    EXPECT_FALSE (manager.findPresetByPath (manager.indexTree, {}).isValid());
    // Matching is exact text: the same path in upper case is not found.
    EXPECT_FALSE (manager.findPresetByPath (manager.indexTree, path.toUpperCase()).isValid());
    // A folder's path is not a preset, and an invalid tree holds nothing.
    EXPECT_FALSE (manager.findPresetByPath (manager.indexTree, folders.artists().getChildFile ("Band").getFullPathName()).isValid());
    EXPECT_FALSE (manager.findPresetByPath ({}, path).isValid());
}

TEST (PresetStore, IndexThatCannotBeWrittenIsKeptInMemory)
{
    PresetFolders folders;
    PresetTestProcessor::writePreset (folders.factory().getChildFile ("Quillmoor.preset"), 7.0f);
    PresetTestProcessor::writePreset (folders.user.getChildFile ("Mine.preset"), 4.0f);
    // A non-empty directory at the index file's path stops the index from being written.
    ASSERT_TRUE (folders.indexFile().getChildFile ("stuff").createDirectory());

    auto processor = folders.start();
    auto& manager = processor->manager();

    // The scan still lists both banks and loads the default at gain 7.
    EXPECT_EQ (childNames (manager.getCategoryTree (0)), juce::StringArray ("Quillmoor.preset"));
    EXPECT_EQ (childNames (manager.getCategoryTree (2)), juce::StringArray ("Mine.preset"));
    EXPECT_EQ (processor->gain(), 7.0f);

    // writeIndex reports the failure, and refreshIndex still rebuilds the tree in memory.
    EXPECT_FALSE (manager.writeIndex());
    manager.refreshIndex();
    EXPECT_EQ (childNames (manager.getCategoryTree (2)), juce::StringArray ("Mine.preset"));
    EXPECT_TRUE (folders.indexFile().getChildFile ("stuff").isDirectory());
}

TEST (PresetStore, IndexFileRemovedWhileRunningIsWrittenAgainFromTheBanks)
{
    PresetFolders folders;
    PresetTestProcessor::writePreset (folders.user.getChildFile ("Mine.preset"), 4.0f);

    auto processor = folders.start();
    auto& manager = processor->manager();
    ASSERT_TRUE (folders.indexFile().deleteFile());

    // The rebuild writes the index file again, and the written file lists Mine.preset.
    manager.refreshIndex();

    EXPECT_EQ (childNames (manager.getCategoryTree (2)), juce::StringArray ("Mine.preset"));
    const auto written = juce::ValueTree::fromXml (*juce::parseXML (folders.indexFile()));
    EXPECT_EQ (childNames (written.getChildWithName ("User").getChild (0)), juce::StringArray ("Mine.preset"));
}

TEST (PresetStore, DataFolderThatCannotBeCreatedLeavesTheUserBankWorking)
{
    TemporaryDataRoot temporary;
    const auto blocker = temporary.root.getChildFile ("not-a-folder");
    // A regular file where the data folder's parent should be means the data folder can never be
    // created.
    ASSERT_TRUE (blocker.replaceWithText ("a file where the data folder's parent should be"));
    const auto user = temporary.root.getChildFile ("User");
    PresetTestProcessor::writePreset (user.getChildFile ("Mine.preset"), 4.0f);

    // Only the User folder is usable, so the Factory bank stays empty and the first User preset
    // becomes current.
    PresetTestProcessor processor (blocker.getChildFile ("Tolvermarch/Brimvault"), user);
    auto& manager = processor.manager();

    EXPECT_TRUE (manager.indexTree.hasType (PresetIndex::files));
    EXPECT_EQ (manager.getCategoryTree (0).getNumChildren(), 0);
    EXPECT_EQ (childNames (manager.getCategoryTree (2)), juce::StringArray ("Mine.preset"));
    EXPECT_EQ (manager.pathOf (manager.currentPreset), user.getChildFile ("Mine.preset"));

    manager.setPresetName ("Second");
    EXPECT_TRUE (manager.savePreset());
    EXPECT_TRUE (user.getChildFile ("Second.preset").existsAsFile());
    EXPECT_FALSE (user.getSiblingFile ("User.preset").exists());
}

TEST (PresetStore, ReadOnlyDataFolderStillListsAndLoadsItsPresets)
{
    // Permission bits do not stop root, so the test is skipped there.
    if (geteuid() == 0)
        GTEST_SKIP() << "permission bits do not stop root; the file-in-the-way cases above cover this as root";

    PresetFolders folders;
    PresetTestProcessor::writePreset (folders.factory().getChildFile ("Quillmoor.preset"), 7.0f);
    folders.artists().createDirectory();
    folders.user.createDirectory();

    // Making both banks, their parent and the data folder read-only means no folder or index file
    // can be created.
    for (auto folder : { folders.factory(), folders.artists(), folders.factory().getParentDirectory(), folders.data })
        ASSERT_TRUE (folder.setReadOnly (true));

    {
        // This scope destroys the processor before the permissions are reset below.
        auto processor = folders.start();
        auto& manager = processor->manager();

        // No index file is written, yet the factory default is listed and loaded.
        EXPECT_FALSE (folders.indexFile().exists());
        EXPECT_EQ (childNames (manager.getCategoryTree (0)), juce::StringArray ("Quillmoor.preset"));
        EXPECT_EQ (processor->gain(), 7.0f);
    }

    for (auto folder : { folders.data, folders.factory().getParentDirectory(), folders.factory(), folders.artists() })
        folder.setReadOnly (false);
}

TEST (PresetStore, BrokenIndexFileIsRebuiltFromTheFolders)
{
    struct Case { const char* what; const char* content; };
    // The cases are bytes that are not XML, XML with another root tag, and an index naming a file
    // that does not exist; each must be rebuilt from the folders.
    const Case cases[] {
        { "not XML", "\x01\x02 garbage <<" },
        { "another document", "<?xml version=\"1.0\"?><Settings><User><presets name=\"User\"/></User></Settings>" },
        { "stale entries",
          "<Files><User><presets name=\"User\"><preset name=\"Gone.preset\" path=\"/nowhere/Gone.preset\"/></presets></User></Files>" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PresetFolders folders;
        PresetTestProcessor::writePreset (folders.user.getChildFile ("Here.preset"), 2.0f);
        ASSERT_TRUE (folders.data.createDirectory());
        ASSERT_TRUE (folders.indexFile().replaceWithText (c.content));

        auto processor = folders.start();
        auto& manager = processor->manager();

        EXPECT_TRUE (manager.indexTree.hasType (PresetIndex::files));
        EXPECT_EQ (manager.indexTree.getNumChildren(), 3);
        EXPECT_EQ (childNames (manager.getCategoryTree (2)), juce::StringArray ("Here.preset"));

        const auto written = juce::parseXML (folders.indexFile());
        ASSERT_NE (written, nullptr);
        EXPECT_EQ (written->getTagName(), "Files");
        // The rewritten file drops the entry for the missing file.
        EXPECT_FALSE (folders.indexFile().loadFileAsString().contains ("Gone"));
    }
}

TEST (PresetStore, ProcessorWithoutFoldersTouchesNothingOnDisk)
{
    // With empty folders, getFolder returns an empty File for banks 1 and 2 and for the
    // out-of-range 7, and the save is refused.
    PresetTestProcessor processor ({}, {});
    auto& manager = processor.manager();

    EXPECT_EQ (manager.getFolder (1), juce::File());
    EXPECT_EQ (manager.getFolder (2), juce::File());
    EXPECT_EQ (manager.getFolder (7), juce::File());
    EXPECT_EQ (manager.pathOf (manager.currentPreset), juce::File());
    EXPECT_FALSE (manager.savePreset());
}

TEST (PresetStore, FolderLinkedIntoItselfIsListedOnce)
{
    PresetFolders folders;
    PresetTestProcessor::writePreset (folders.artists().getChildFile ("Loop/Inside.preset"), 1.0f);
    // Makes Loop/Again a symbolic link to Loop itself.
    ASSERT_EQ (::symlink (folders.artists().getChildFile ("Loop").getFullPathName().toRawUTF8(),
                          folders.artists().getChildFile ("Loop/Again").getFullPathName().toRawUTF8()), 0);

    auto processor = folders.start();
    const auto artists = processor->manager().getCategoryTree (1);

    // The scan lists Loop once and does not list the link at all.
    EXPECT_EQ (childNames (artists), juce::StringArray ("Loop"));
    EXPECT_EQ (childNames (artists.getChild (0)), juce::StringArray ("Inside.preset"));
}
