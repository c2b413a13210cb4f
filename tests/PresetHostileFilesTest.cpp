/*
 * Checks that the preset manager copes when the default preset, the index file or a user preset is
 * replaced by each kind of hostile file, when bank folders contain symlinks (loops included), when
 * deletion goes through a link into a read-only bank, and when a save name reaches the file-name
 * length limit. Each case builds fresh PresetFolders, writes presets and tampers with the file
 * system, then starts a processor and checks gain, state path and the category trees. Tampering
 * before start() tests the start-up scan. Tampering after start() tests loading from a node the
 * menu already listed. The helpers read a path's own type without following links, validate the
 * index file and gather every listed preset path in sorted order.
 */
#include "HostileFiles.h"
#include "PresetTestProcessor.h"

#include "menu/XmlNesting.h"

#include <sys/stat.h>

using namespace tolvermarch;

namespace
{
    using HostileFiles::Kind;

    /** The kind of thing at the path itself (a link is a link), or 0 when there is none. */
    mode_t typeAt (const juce::File& file)
    {
        // lstat is used rather than stat so a symlink reports S_IFLNK instead of its target's
        // type. Masking with S_IFMT drops the permission bits so the result compares directly with
        // S_IFLNK or S_IFREG. A failed lstat, such as on a missing path, yields 0.
        struct stat info {};
        return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
    }

    bool isIndexFile (const juce::File& file)
    {
        // Parses with the manager's own depth limit, so a file nested deeper than maxIndexLevels
        // counts as no index, the same as for the manager.
        const auto xml = XmlNesting::parse (file, PresetManager::maxIndexLevels);
        // Only a root tagged PresetIndex::files passes; other well-formed XML, such as a user's
        // notes file, returns false.
        return xml != nullptr && xml->hasTagName (PresetIndex::files.toString());
    }

    /** Factory default (gain 7), one user preset (gain 4), and a user preset whose file
        a test may replace after start-up (gain 5). */
    void writeBanks (const PresetFolders& folders)
    {
        // This is the default preset: tests expect gain 7 when it loaded at start-up and the
        // parameter default of 1 when it did not.
        PresetTestProcessor::writePreset (folders.factory().getChildFile ("Quillmoor.preset"), 7.0f);
        PresetTestProcessor::writePreset (folders.user.getChildFile ("Mine.preset"), 4.0f);
        PresetTestProcessor::writePreset (folders.user.getChildFile ("Step.preset"), 5.0f);
    }

    // Every preset path listed below the tree.
    void collectPaths (const juce::ValueTree& tree, juce::StringArray& paths)
    {
        for (const auto& child : tree)
        {
            // Preset nodes are leaves, so their path is taken without descending; every other node
            // is treated as a folder and searched recursively.
            if (child.hasType (PresetIndex::preset))
                paths.add (child[PresetIndex::path].toString());
            else
                collectPaths (child, paths);
        }
    }

    juce::StringArray sortedPaths (const juce::ValueTree& tree)
    {
        juce::StringArray paths;
        collectPaths (tree, paths);
        // Sorting the paths makes comparisons independent of the menu's own order; the expected
        // lists are sorted the same way.
        paths.sort (false);
        return paths;
    }

    bool makeLink (const juce::File& target, const juce::File& link)
    {
        // symlink does not create missing folders, so a link such as "Amps/a" needs its parent
        // made first.
        link.getParentDirectory().createDirectory();
        // The target is given as an absolute path, so the link resolves wherever it sits. The
        // target need not exist, which lets a link point at itself.
        return ::symlink (target.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()) == 0;
    }
}

// For every hostile kind, the factory default is replaced before start-up, so the first load the
// processor attempts is the bad one.
TEST (HostilePresetFiles, DefaultPresetOfAnyKindStartsOnTheDefaultsWithEverythingElseWorking)
{
    for (const auto kind : HostileFiles::all)
    {
        SCOPED_TRACE (HostileFiles::nameOf (kind));
        PresetFolders folders;
        writeBanks (folders);
        const auto defaultFile = folders.factory().getChildFile ("Quillmoor.preset");
        ASSERT_TRUE (HostileFiles::make (kind, defaultFile));

        auto processor = folders.start();
        auto& manager = processor->manager();

        // Nothing was loaded: the parameters keep their defaults.
        EXPECT_EQ (processor->gain(), 1.0f);
        // An empty state path and a false stateRestored show that no preset state was applied, not
        // even a partial one.
        EXPECT_EQ (processor->statePath(), "");
        EXPECT_FALSE (manager.stateRestored);

        // Only a regular file is listed as a preset; a folder is a folder.
        const bool listed = kind == Kind::sparseGiant;
        EXPECT_EQ (manager.findPresetByPath (manager.indexTree, defaultFile.getFullPathName()).isValid(), listed);
        // Category 0 shows the name for the sparse file, which is listed as a preset, and for a
        // folder of that name, which appears as a subfolder. Every other kind is absent from the
        // menu.
        EXPECT_EQ (childNames (manager.getCategoryTree (0)).contains ("Quillmoor.preset"), listed || kind == Kind::folder);

        // The index is still written and valid even though the default could not be read.
        EXPECT_TRUE (isIndexFile (folders.indexFile()));
        // Loading a user preset (gain 4) shows the manager keeps working after the failed default
        // load.
        ASSERT_TRUE (manager.loadPreset (manager.getCategoryTree (2).getChildWithProperty (PresetIndex::name, "Mine.preset")));
        EXPECT_EQ (processor->gain(), 4.0f);
    }
}

TEST (HostilePresetFiles, IndexFileOfAnyKindIsRebuiltAndOnlyARegularOneIsReplaced)
{
    for (const auto kind : HostileFiles::all)
    {
        SCOPED_TRACE (HostileFiles::nameOf (kind));
        PresetFolders folders;
        writeBanks (folders);
        // The index path is made hostile before start-up, so the first read of the index meets it.
        ASSERT_TRUE (HostileFiles::make (kind, folders.indexFile()));
        // The type is recorded so the test can later check that a non-regular path was left
        // exactly as it was.
        const auto typeBefore = typeAt (folders.indexFile());

        auto processor = folders.start();
        auto& manager = processor->manager();

        // The three top-level children come from rescanning the banks, since the stored index was
        // unusable.
        EXPECT_EQ (manager.indexTree.getNumChildren(), 3);
        EXPECT_EQ (childNames (manager.getCategoryTree (2)), juce::StringArray ({ "Mine.preset", "Step.preset" }));
        // The factory default still loads (gain 7), because the rebuilt index does not depend on
        // the stored one.
        EXPECT_EQ (processor->gain(), 7.0f);

        // A damaged regular file is written anew; what else the user put there stays.
        if (kind == Kind::sparseGiant)
        {
            // The sparse giant is a regular file, so it is overwritten; the size bound shows the
            // rewrite replaced its content rather than keeping any of it.
            EXPECT_TRUE (isIndexFile (folders.indexFile()));
            EXPECT_LT (folders.indexFile().getSize(), 4096);
        }
        else
        {
            EXPECT_EQ (typeAt (folders.indexFile()), typeBefore);
            // writeIndex reports failure instead of writing through or over a path that is not a
            // regular file.
            EXPECT_FALSE (manager.writeIndex());
        }

        // Read again, as after a deletion.
        manager.loadIndex();
        // Even with the index path still unusable, rereading yields the same User listing from a
        // scan.
        EXPECT_EQ (childNames (manager.getCategoryTree (2)), juce::StringArray ({ "Mine.preset", "Step.preset" }));
    }
}

TEST (HostilePresetFiles, IndexFileLinkedToAUsersFileIsNeitherWrittenThroughNorReplaced)
{
    PresetFolders folders;
    writeBanks (folders);
    // The user's own file lives outside the preset folders; the index path becomes a symlink to
    // it.
    const auto theirs = folders.temporary.root.getChildFile ("elsewhere/notes.xml");
    ASSERT_TRUE (theirs.getParentDirectory().createDirectory());
    ASSERT_TRUE (theirs.replaceWithText ("<Notes>mine</Notes>"));
    ASSERT_TRUE (makeLink (theirs, folders.indexFile()));

    auto processor = folders.start();
    auto& manager = processor->manager();

    EXPECT_EQ (childNames (manager.getCategoryTree (2)), juce::StringArray ({ "Mine.preset", "Step.preset" }));
    // Writing the index must refuse rather than follow the link into the user's file.
    EXPECT_FALSE (manager.writeIndex());
    EXPECT_EQ (typeAt (folders.indexFile()), (mode_t) S_IFLNK);
    // The linked file keeps its exact text, so nothing was written through the link during
    // start-up either.
    EXPECT_EQ (theirs.loadFileAsString(), "<Notes>mine</Notes>");
}

TEST (HostilePresetFiles, UserPresetOfAnyKindIsNotLoadedAndTheOthersStillAre)
{
    for (const auto kind : HostileFiles::all)
    {
        SCOPED_TRACE (HostileFiles::nameOf (kind));
        PresetFolders folders;
        writeBanks (folders);
        const auto step = folders.user.getChildFile ("Step.preset");

        auto processor = folders.start();
        auto& manager = processor->manager();
        // The node is looked up while Step.preset is still a regular file, so it exists before the
        // file is swapped.
        const auto stepNode = manager.findPresetByPath (manager.indexTree, step.getFullPathName());
        ASSERT_TRUE (stepNode.isValid());

        // Replaced after the menu listed it, then stepped onto and chosen as a file.
        ASSERT_TRUE (HostileFiles::make (kind, step));
        // Cleared so the checks below prove that neither load set it.
        manager.stateRestored = false;

        // Loading through the node reports true, while loading the same file directly reports
        // false. Neither call moves the state off the factory default that start-up loaded (gain
        // 7, state path on Quillmoor.preset).
        EXPECT_TRUE (manager.loadPreset (stepNode));
        EXPECT_FALSE (manager.loadPresetFile (step));
        EXPECT_EQ (processor->gain(), 7.0f);
        EXPECT_FALSE (manager.stateRestored);
        EXPECT_EQ (processor->statePath(), folders.factory().getChildFile ("Quillmoor.preset").getFullPathName());

        // The other user preset still loads (gain 4), so one bad file does not disable the bank.
        ASSERT_TRUE (manager.loadPreset (manager.getCategoryTree (2).getChildWithProperty (PresetIndex::name, "Mine.preset")));
        EXPECT_EQ (processor->gain(), 4.0f);

        // A new instance lists it only when it is a regular file, and starts as usual.
        auto second = folders.start();
        auto& secondManager = second->manager();
        // A fresh scan lists Step.preset only for the sparse giant, the one kind that is a regular
        // file.
        EXPECT_EQ (secondManager.findPresetByPath (secondManager.indexTree, step.getFullPathName()).isValid(),
                   kind == Kind::sparseGiant);
        // The second instance still starts on the factory default, unaffected by the bad user
        // file.
        EXPECT_EQ (second->gain(), 7.0f);
    }
}

TEST (HostilePresetFiles, PresetFileIsReadUpToItsBoundOnly)
{
    PresetFolders folders;
    writeBanks (folders);
    auto processor = folders.start();
    auto& manager = processor->manager();

    // A state with trailing bytes still reads; the file's size is what counts.
    const auto file = folders.temporary.root.getChildFile ("Padded.preset");
    // The blob holds a valid state with gain 3 and must start out under the limit.
    auto blob = PresetTestProcessor::blobWithGain (3.0f);
    ASSERT_LT (blob.getSize(), PresetManager::maxPresetBytes);
    // Growing the blob with the clear flag set fills the new bytes with zeros, so the file is
    // exactly maxPresetBytes long with a valid state at its front.
    blob.setSize (PresetManager::maxPresetBytes, true);

    ASSERT_TRUE (file.replaceWithData (blob.getData(), blob.getSize()));
    // A file of exactly the limit is accepted; the trailing zeros do not spoil the state.
    EXPECT_TRUE (manager.loadPresetFile (file));
    EXPECT_EQ (processor->gain(), 3.0f);

    // The gain is moved to 2 so that a rejected load is visible as an unchanged gain.
    processor->setGain (2.0f);
    // One more byte makes the file maxPresetBytes + 1, with the same state inside.
    blob.append ("", 1);
    ASSERT_TRUE (file.replaceWithData (blob.getData(), blob.getSize()));
    manager.stateRestored = false;
    // The file is rejected on size alone: the gain stays 2 and no state is marked restored.
    EXPECT_FALSE (manager.loadPresetFile (file));
    EXPECT_EQ (processor->gain(), 2.0f);
    EXPECT_FALSE (manager.stateRestored);
}

//==============================================================================
TEST (PresetBankLinks, LinkLoopsEndWithEveryPresetListedOnce)
{
    // Each case is a set of links created inside the User bank, named by link path and target,
    // both relative to the User folder.
    struct Case { const char* what; std::vector<std::pair<const char*, const char*>> links; };
    const Case cases[] {
        // link inside the User bank -> where it leads, both relative to the User folder
        { "two links to an ancestor", { { "Amps/a", "." }, { "Amps/b", "." } } },
        { "links to the bank's parent", { { "up", ".." }, { "Amps/up", ".." } } },
        { "a folder linked into itself", { { "Amps/again", "Amps" } } },
        { "links to each other's folders", { { "Amps/toLeads", "Leads" }, { "Leads/toAmps", "Amps" } } },
        { "a link that points at itself", { { "Amps/self", "Amps/self" } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PresetFolders folders;

        for (auto name : { "Top.preset", "Amps/Crunch.preset", "Leads/Solo.preset" })
            PresetTestProcessor::writePreset (folders.user.getChildFile (name), 2.0f);

        // With targets "." and "..", links lead to User itself and to its parent; "Amps/self"
        // names itself and never resolves.
        for (const auto& [link, target] : c.links)
            ASSERT_TRUE (makeLink (folders.user.getChildFile (target), folders.user.getChildFile (link)));

        auto processor = folders.start();
        auto& manager = processor->manager();

        juce::StringArray expected;

        // Whatever loops the links form, each of the three real presets must appear once under its
        // real path.
        for (auto name : { "Amps/Crunch.preset", "Leads/Solo.preset", "Top.preset" })
            expected.add (folders.user.getChildFile (name).getFullPathName());

        expected.sort (false);
        EXPECT_EQ (sortedPaths (manager.getCategoryTree (2)), expected);
        // No link names appear at the top level; only the real folders and the top preset remain.
        EXPECT_EQ (childNames (manager.getCategoryTree (2)), juce::StringArray ({ "Amps", "Leads", "Top.preset" }));
    }
}

TEST (PresetBankLinks, LinkedFoldersElsewhereAreListedOnceAndNeverInPlaceOfTheBanksOwn)
{
    PresetFolders folders;
    const auto elsewhere = folders.temporary.root.getChildFile ("Shared presets");
    // Two presets live outside the bank, one of them a level deeper, and are reachable only
    // through links.
    PresetTestProcessor::writePreset (elsewhere.getChildFile ("Far.preset"), 3.0f);
    PresetTestProcessor::writePreset (elsewhere.getChildFile ("Deeper/Farther.preset"), 3.0f);
    PresetTestProcessor::writePreset (folders.user.getChildFile ("Real/Own.preset"), 2.0f);

    ASSERT_TRUE (makeLink (elsewhere, folders.user.getChildFile ("Shared")));
    // A second link to the same folder; only one of the two is expected in the listing.
    ASSERT_TRUE (makeLink (elsewhere, folders.user.getChildFile ("Shared again")));
    // Sorts before the folder it leads to, which is listed in its own place all the same.
    ASSERT_TRUE (makeLink (folders.user.getChildFile ("Real"), folders.user.getChildFile ("0 Real")));
    // Back from the linked folder into the bank.
    ASSERT_TRUE (makeLink (folders.user, elsewhere.getChildFile ("Back")));

    auto processor = folders.start();
    auto& manager = processor->manager();
    const auto user = manager.getCategoryTree (2);

    // "Shared again" and "0 Real" are dropped because their targets are already listed. "Real"
    // keeps its own place even though "0 Real" sorts first.
    EXPECT_EQ (childNames (user), juce::StringArray ({ "Real", "Shared" }));
    // The "Back" link inside the linked folder is not followed back into the bank, so only Deeper
    // and Far.preset appear.
    EXPECT_EQ (childNames (user.getChild (1)), juce::StringArray ({ "Deeper", "Far.preset" }));

    // Presets reached through a link are expected under the link path, not under their target's
    // real path.
    juce::StringArray expected { folders.user.getChildFile ("Real/Own.preset").getFullPathName(),
                                 folders.user.getChildFile ("Shared/Deeper/Farther.preset").getFullPathName(),
                                 folders.user.getChildFile ("Shared/Far.preset").getFullPathName() };
    expected.sort (false);
    EXPECT_EQ (sortedPaths (user), expected);

    // A preset in a linked folder loads and saves like any other.
    const auto far = manager.findPresetByPath (manager.indexTree, folders.user.getChildFile ("Shared/Far.preset").getFullPathName());
    ASSERT_TRUE (manager.loadPreset (far));
    EXPECT_EQ (processor->gain(), 3.0f);
    // pathOf returns the path through the link, so a save over this preset goes to the same file
    // the user sees.
    EXPECT_EQ (manager.pathOf (far), folders.user.getChildFile ("Shared/Far.preset"));
}

//==============================================================================
TEST (PresetDeletion, AUserFolderLinkedIntoAReadOnlyBankDeletesNothing)
{
    PresetFolders folders;
    writeBanks (folders);
    PresetTestProcessor::writePreset (folders.artists().getChildFile ("Star.preset"), 9.0f);
    const auto ownElsewhere = folders.temporary.root.getChildFile ("Own presets");
    PresetTestProcessor::writePreset (ownElsewhere.getChildFile ("Kept.preset"), 6.0f);
    // Artists is a read-only bank; linking it into User makes its preset appear in the User
    // category.
    ASSERT_TRUE (makeLink (folders.artists(), folders.user.getChildFile ("Artists link")));
    ASSERT_TRUE (makeLink (ownElsewhere, folders.user.getChildFile ("Own")));

    auto processor = folders.start();
    auto& manager = processor->manager();

    const auto star = manager.findPresetByPath (manager.indexTree, folders.user.getChildFile ("Artists link/Star.preset").getFullPathName());
    ASSERT_TRUE (star.isValid());
    ASSERT_TRUE (manager.loadPreset (star));
    // The preset is reached through the User bank, so the current category is 2 even though the
    // file lies in Artists.
    ASSERT_EQ (manager.getCurrentCategory(), 2);
    // A copy of the index is kept to show that the refused deletion leaves the tree unchanged.
    const auto indexBefore = manager.indexTree.createCopy();

    // Refused as the save over it is, and the caller can tell why.
    EXPECT_TRUE (manager.liesInReadOnlyBank (manager.pathOf (manager.currentPreset)));
    EXPECT_FALSE (manager.deleteCurrentPreset());
    EXPECT_TRUE (folders.artists().getChildFile ("Star.preset").existsAsFile());
    EXPECT_EQ (manager.currentPreset, star);
    EXPECT_TRUE (manager.indexTree.isEquivalentTo (indexBefore));
    // The loaded state is untouched after the refusal (gain 9 from Star.preset).
    EXPECT_EQ (processor->gain(), 9.0f);

    // The user's own presets are deleted as before, in a linked folder of theirs too.
    for (auto name : { "Mine.preset", "Own/Kept.preset" })
    {
        SCOPED_TRACE (name);
        const auto file = folders.user.getChildFile (name);
        ASSERT_TRUE (manager.loadPreset (manager.findPresetByPath (manager.indexTree, file.getFullPathName())));
        EXPECT_FALSE (manager.liesInReadOnlyBank (manager.pathOf (manager.currentPreset)));
        // Deletion works both for a file directly in User and for one in a linked folder of the
        // user's own.
        EXPECT_TRUE (manager.deleteCurrentPreset());
        EXPECT_FALSE (file.exists());
        EXPECT_FALSE (manager.findPresetByPath (manager.indexTree, file.getFullPathName()).isValid());
        // After a deletion, the current preset falls back to the default preset.
        EXPECT_EQ (manager.currentPreset, manager.findDefaultPreset());
    }

    // Neither deletion reached the Artists bank through the link.
    EXPECT_TRUE (folders.artists().getChildFile ("Star.preset").existsAsFile());
}

//==============================================================================
TEST (PresetSaving, ANameAsLongAsTheFileSystemAllowsSavesWithNothingLeftBeside)
{
    struct Case { int fileNameBytes; bool saves; };

    // 255 bytes is a common per-name limit, so 255 must save and 256 must fail.
    for (const auto c : { Case { 255, true }, Case { 256, false } })
    {
        SCOPED_TRACE (c.fileNameBytes);
        PresetFolders folders;
        writeBanks (folders);
        auto processor = folders.start();
        auto& manager = processor->manager();
        // Snapshot of the User folder before saving, to show that a failed save leaves no partial
        // or temporary file behind.
        const auto before = folders.user.findChildFiles (juce::File::findFilesAndDirectories, false);

        // Seven bytes are left for ".preset", for example 248 letters plus the extension make 255.
        const auto name = juce::String::repeatedString ("a", c.fileNameBytes - 7);
        const auto file = folders.user.getChildFile (name + ".preset");
        ASSERT_EQ (file.getFileName().getNumBytesAsUTF8(), (size_t) c.fileNameBytes);
        processor->setGain (2.5f);

        manager.setPresetName (name);
        EXPECT_EQ (manager.savePreset(), c.saves);
        // saveTo is given the name without an extension and must succeed or fail exactly as
        // savePreset does.
        EXPECT_EQ (manager.saveTo (folders.user.getChildFile (name)), c.saves);

        auto expected = before;

        if (c.saves)
        {
            expected.add (file);
            // The saved file carries the gain set just before saving.
            EXPECT_EQ (PresetTestProcessor::gainInside (contentOf (file)), 2.5f);
        }

        auto after = folders.user.findChildFiles (juce::File::findFilesAndDirectories, false);
        after.sort();
        expected.sort();
        EXPECT_EQ (after, expected) << "nothing else is left in the folder";
    }
}
