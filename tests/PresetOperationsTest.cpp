/*
 * Exercises PresetManager's load, save, delete and A/B memory operations through a
 * PresetTestProcessor, whose state carries one gain value and the path of the preset it came from.
 * A test can tell which file was loaded from the gain alone and where the state came from from
 * statePath(). Banks are reached by number through getCategoryTree: 0 Factory, 1 Artists, 2 User.
 * Preset files must exist before folders.start(), because the index is scanned and the first
 * preset chosen while the processor is created. Nodes fetched before a refreshIndex() belong to
 * the old tree and count as stale afterwards.
 */
#include "NullProcessor.h"
#include "PresetTestProcessor.h"

#include "engine/PluginAudioProcessor.h"

using namespace tolvermarch;

namespace
{
    /** Factory default (gain 7) and another factory preset, one artist preset, and
        user presets at the top and in a sub-folder. */
    class PresetOperationsTest : public ::testing::Test
    {
    protected:
        // Every file gets a different gain (7, 8, 9, 2, 3, 4), so each expected gain below names
        // exactly one file.
        PresetOperationsTest()
        {
            PresetTestProcessor::writePreset (folders.factory().getChildFile ("Quillmoor.preset"), 7.0f);
            PresetTestProcessor::writePreset (folders.factory().getChildFile ("Bright.preset"), 8.0f);
            PresetTestProcessor::writePreset (folders.artists().getChildFile ("Star.preset"), 9.0f);
            // The sub-path creates the folder "Amps", which becomes the User bank's first child,
            // ahead of Clean and Lead v1; the sibling and overwrite tests depend on this order.
            PresetTestProcessor::writePreset (folders.user.getChildFile ("Amps/Crunch.preset"), 2.0f);
            PresetTestProcessor::writePreset (folders.user.getChildFile ("Clean.preset"), 3.0f);
            PresetTestProcessor::writePreset (folders.user.getChildFile ("Lead v1.preset"), 4.0f);
            processor = folders.start();
        }

        // Each helper queries the manager again on every call, so after a refreshIndex() it
        // returns nodes from the new tree.
        PresetManager& manager() { return processor->manager(); }
        juce::ValueTree factory() { return manager().getCategoryTree (0); }
        juce::ValueTree user() { return manager().getCategoryTree (2); }
        // Matches the file name, extension included, among the direct children of the User bank's
        // folder node only; it gives an invalid tree when nothing matches.
        juce::ValueTree userPreset (const juce::String& name) { return user().getChildWithProperty (PresetIndex::name, name); }

        PresetFolders folders;
        std::unique_ptr<PresetTestProcessor> processor;
    };
}

TEST_F (PresetOperationsTest, StartsOnTheFactoryDefaultWhileTheMemoriesKeepTheDefaults)
{
    EXPECT_EQ (manager().currentPreset, manager().findDefaultPreset());
    EXPECT_EQ (processor->gain(), 7.0f);
    EXPECT_EQ (processor->statePath(), folders.factory().getChildFile ("Quillmoor.preset").getFullPathName());
    // A gain of 1 is the parameter default, so the memories still hold the state from before the
    // factory default was loaded.
    EXPECT_EQ (PresetTestProcessor::gainInside (manager().memoryA), 1.0f);
    EXPECT_EQ (manager().memoryA, manager().memoryB);
    EXPECT_EQ (manager().activeMemory, 0);
}

TEST_F (PresetOperationsTest, PreviousAndNextLoadSiblingPresetsButNeverMakeAFolderCurrent)
{
    const auto clean = userPreset ("Clean.preset");
    ASSERT_TRUE (manager().loadPreset (clean));
    EXPECT_EQ (processor->gain(), 3.0f);

    // Among the User children Amps, Clean.preset and Lead v1.preset, the sibling after Clean is
    // Lead v1.
    const auto next = manager().currentPreset.getSibling (1);
    ASSERT_TRUE (manager().loadPreset (next));
    EXPECT_EQ (manager().currentPreset[PresetIndex::name].toString(), "Lead v1.preset");
    EXPECT_EQ (processor->gain(), 4.0f);
    // Lead v1 is the last child, so there is nothing further to step to.
    EXPECT_FALSE (manager().currentPreset.getSibling (1).isValid());

    // Back past Clean lies the folder "Amps": refused, Clean stays current.
    ASSERT_TRUE (manager().loadPreset (manager().currentPreset.getSibling (-1)));
    const auto folder = manager().currentPreset.getSibling (-1);
    ASSERT_TRUE (folder.hasType (PresetIndex::folder));
    manager().setPresetName ("Pending");

    // A folder node is refused: the current preset and the state (gain 3) stay as they were.
    EXPECT_FALSE (manager().loadPreset (folder));
    EXPECT_EQ (manager().currentPreset, clean);
    EXPECT_EQ (processor->gain(), 3.0f);
    EXPECT_TRUE (manager().pendingPreset.isValid());
}

TEST_F (PresetOperationsTest, LoadingRefusesNodesInNoBankAndKeepsNodesWhoseFileHasGone)
{
    const auto before = userPreset ("Clean.preset");
    // The rebuild makes `before` a node that no bank of the new index contains.
    manager().refreshIndex();

    // A stale node is refused and the factory default's gain of 7 remains.
    EXPECT_FALSE (manager().loadPreset (before));
    EXPECT_EQ (processor->gain(), 7.0f);

    ASSERT_TRUE (folders.user.getChildFile ("Clean.preset").deleteFile());
    // A node from the current index is accepted as current even though its file is gone, but no
    // state is loaded, so the gain stays at 7.
    EXPECT_TRUE (manager().loadPreset (userPreset ("Clean.preset")));
    EXPECT_EQ (manager().currentPreset, userPreset ("Clean.preset"));
    EXPECT_EQ (processor->gain(), 7.0f);
}

TEST_F (PresetOperationsTest, LoadingAFileSetsThePathOnlyWhenTheStateIsTaken)
{
    const auto outside = folders.temporary.root.getChildFile ("elsewhere/Borrowed.preset");
    PresetTestProcessor::writePreset (outside, 6.0f);
    const auto current = manager().currentPreset;

    processor->presetManager->stateRestored = false;
    // A file outside every bank still gives its state and its path to the processor, but
    // currentPreset does not move.
    EXPECT_TRUE (manager().loadPresetFile (outside));
    EXPECT_EQ (processor->gain(), 6.0f);
    EXPECT_EQ (processor->statePath(), outside.getFullPathName());
    EXPECT_EQ (manager().currentPreset, current);
    EXPECT_TRUE (manager().stateRestored);

    const auto garbage = folders.user.getChildFile ("Garbage.preset");
    ASSERT_TRUE (garbage.replaceWithText ("this is no state"));

    // A failed load must leave stateRestored exactly as it found it, whether it was raised or not.
    for (bool raisedBefore : { false, true })
    {
        manager().stateRestored = raisedBefore;
        EXPECT_FALSE (manager().loadPresetFile (garbage));
        EXPECT_EQ (processor->gain(), 6.0f);
        EXPECT_EQ (processor->statePath(), outside.getFullPathName());
        EXPECT_EQ (manager().stateRestored.load(), raisedBefore);
    }

    // A missing file and a directory are both refused.
    EXPECT_FALSE (manager().loadPresetFile (folders.user.getChildFile ("Missing.preset")));
    EXPECT_FALSE (manager().loadPresetFile (folders.user));

    // Through the index the garbage file still becomes current, with nothing loaded.
    manager().refreshIndex();
    // The unreadable file now has an index node and becomes current, but the state and its path
    // stay those of Borrowed.preset.
    EXPECT_TRUE (manager().loadPreset (userPreset ("Garbage.preset")));
    EXPECT_EQ (processor->statePath(), outside.getFullPathName());
}

TEST_F (PresetOperationsTest, SavingANewNameFromAFactoryPresetWritesToTheUserBank)
{
    const auto factoryFile = folders.factory().getChildFile ("Quillmoor.preset");
    const auto factoryBytes = contentOf (factoryFile);
    processor->setGain (5.0f);

    manager().setPresetName ("My Tone");
    const auto target = folders.user.getChildFile ("My Tone.preset");
    // A new name while a factory preset is current aims the pending preset at the User root, using
    // the name plus the extension; nothing is written until savePreset.
    EXPECT_EQ (manager().pendingPreset[PresetIndex::path].toString(), target.getFullPathName());
    EXPECT_FALSE (target.exists());

    ASSERT_TRUE (manager().savePreset());

    EXPECT_EQ (contentOf (factoryFile), factoryBytes);
    EXPECT_EQ (PresetTestProcessor::gainInside (contentOf (target)), 5.0f);
    // The new node carries the name as given, without the extension, while scanned nodes carry
    // full file names.
    EXPECT_EQ (childNames (user()), juce::StringArray ({ "Amps", "Clean.preset", "Lead v1.preset", "My Tone" }));
    EXPECT_EQ (manager().currentPreset, user().getChild (3));
    EXPECT_EQ (manager().pathOf (manager().currentPreset), target);
    EXPECT_FALSE (manager().pendingPreset.isValid());

    // The state, the file, the live memory and a host's session all name the file written.
    EXPECT_EQ (processor->statePath(), target.getFullPathName());
    EXPECT_EQ (PresetTestProcessor::pathInside (target), target.getFullPathName());
    EXPECT_EQ (manager().memoryA, contentOf (target));
    // Looking up the state's path, as a restored host session would, finds the node just saved.
    EXPECT_EQ (manager().findPresetByPath (manager().indexTree, processor->statePath()), manager().currentPreset);
}

TEST_F (PresetOperationsTest, SavingAFactoryOrArtistPresetUnderItsOwnNameCopiesItIntoTheUserBank)
{
    struct Case { const char* what; int bank; const char* name; };
    // Bank 0 is Factory and bank 1 is Artists; each case uses a preset at the top of that bank.
    const Case cases[] { { "factory", 0, "Bright.preset" }, { "artists", 1, "Star.preset" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto source = manager().getCategoryTree (c.bank).getChildWithProperty (PresetIndex::name, c.name);
        const auto sourceFile = manager().pathOf (source);
        const auto sourceBytes = contentOf (sourceFile);

        // In the first pass nothing is pending. In the second the pending name equals the source's
        // own name, so in both passes the save copies into the User root under the source's file
        // name.
        for (bool withPendingName : { false, true })
        {
            ASSERT_TRUE (manager().loadPreset (source));
            processor->setGain (withPendingName ? 0.5f : 0.25f);

            if (withPendingName)
                manager().setPresetName (juce::String (c.name).upToLastOccurrenceOf (".", false, false));

            ASSERT_TRUE (manager().savePreset());

            const auto copy = folders.user.getChildFile (c.name);
            EXPECT_EQ (contentOf (sourceFile), sourceBytes);
            EXPECT_EQ (PresetTestProcessor::gainInside (contentOf (copy)), withPendingName ? 0.5f : 0.25f);
            EXPECT_EQ (manager().getCurrentCategory(), 2);
            EXPECT_EQ (manager().pathOf (manager().currentPreset), copy);
            EXPECT_EQ (processor->statePath(), copy.getFullPathName());

            // Saved twice, still one node for the one file.
            int nodesOfTheCopy = 0;

            // The second pass saves onto the copy made by the first pass, so only the direct
            // children of the User folder node are counted.
            for (const auto& child : user())
                nodesOfTheCopy += child[PresetIndex::path].toString() == copy.getFullPathName() ? 1 : 0;

            EXPECT_EQ (nodesOfTheCopy, 1);
        }
    }
}

TEST_F (PresetOperationsTest, SavingWithoutANewNameOverwritesTheCurrentUserPreset)
{
    // Child 0 of the User bank is the folder Amps, and its child 0 is Crunch.preset.
    const auto crunch = user().getChild (0).getChild (0);
    ASSERT_TRUE (manager().loadPreset (crunch));
    const auto namesBefore = childNames (crunch.getParent());
    processor->setGain (9.5f);

    // Giving the current preset's own name keeps the pending path on the current file, so the save
    // overwrites it in place.
    manager().setPresetName ("Crunch");
    ASSERT_EQ (manager().pendingPreset[PresetIndex::path].toString(), crunch[PresetIndex::path].toString());
    ASSERT_TRUE (manager().savePreset());

    const auto file = folders.user.getChildFile ("Amps/Crunch.preset");
    EXPECT_EQ (PresetTestProcessor::gainInside (contentOf (file)), 9.5f);
    EXPECT_EQ (manager().currentPreset, crunch);
    EXPECT_EQ (childNames (crunch.getParent()), namesBefore);
    // Nothing goes to the User root for a preset that lives in a sub-folder.
    EXPECT_FALSE (folders.user.getChildFile ("Crunch.preset").exists());
}

TEST_F (PresetOperationsTest, SavingANewNameInAUserFolderReplacesASiblingOfThatName)
{
    ASSERT_TRUE (manager().loadPreset (userPreset ("Clean.preset")));
    processor->setGain (0.75f);

    // A new name that matches a sibling replaces that sibling: the child count stays at three and
    // Clean keeps its gain of 3.
    manager().setPresetName ("Lead v1");
    ASSERT_TRUE (manager().savePreset());

    EXPECT_EQ (childNames (user()), juce::StringArray ({ "Amps", "Clean.preset", "Lead v1" }));
    EXPECT_EQ (PresetTestProcessor::gainInside (contentOf (folders.user.getChildFile ("Lead v1.preset"))), 0.75f);
    EXPECT_EQ (PresetTestProcessor::gainInside (contentOf (folders.user.getChildFile ("Clean.preset"))), 3.0f);
}

TEST_F (PresetOperationsTest, ANameWithADotKeepsItAndLeavesTheShorterNameAlone)
{
    ASSERT_TRUE (manager().loadPreset (userPreset ("Lead v1.preset")));
    processor->setGain (6.5f);

    // The ".2" is kept as part of the name, so the file is "Lead v1.2.preset" and the file "Lead
    // v1.preset" keeps its gain of 4.
    manager().setPresetName ("Lead v1.2");
    ASSERT_TRUE (manager().savePreset());

    EXPECT_EQ (PresetTestProcessor::gainInside (contentOf (folders.user.getChildFile ("Lead v1.preset"))), 4.0f);
    EXPECT_EQ (PresetTestProcessor::gainInside (contentOf (folders.user.getChildFile ("Lead v1.2.preset"))), 6.5f);
    EXPECT_EQ (user().getNumChildren(), 4);
    EXPECT_TRUE (childNames (user()).contains ("Lead v1.2"));
}

TEST_F (PresetOperationsTest, ASaveThatCannotBeWrittenChangesNothing)
{
    ASSERT_TRUE (manager().loadPreset (userPreset ("Clean.preset")));
    // A non-empty directory named like the target file makes the write fail.
    ASSERT_TRUE (folders.user.getChildFile ("Blocked.preset/inside").createDirectory());
    // ValueTree copies share their data, so a deep copy is needed to compare the tree before and
    // after.
    const auto indexBefore = manager().indexTree.createCopy();
    const auto memoryBefore = manager().memoryA;
    const auto pathBefore = processor->statePath();
    processor->setGain (0.1f);

    manager().setPresetName ("Blocked");
    EXPECT_FALSE (manager().savePreset());

    EXPECT_TRUE (manager().indexTree.isEquivalentTo (indexBefore));
    EXPECT_EQ (manager().currentPreset, userPreset ("Clean.preset"));
    // After the failed save the pending preset is still set, and the memory, the state path and
    // the index are unchanged.
    EXPECT_TRUE (manager().pendingPreset.isValid());
    EXPECT_EQ (manager().memoryA, memoryBefore);
    EXPECT_EQ (processor->statePath(), pathBefore);
    EXPECT_TRUE (folders.user.getChildFile ("Blocked.preset").isDirectory());
}

TEST_F (PresetOperationsTest, NothingIsSavedForACurrentPresetThatNamesNoFile)
{
    ASSERT_TRUE (manager().loadPreset (userPreset ("Clean.preset")));
    // After the rebuild the current preset is a stale node that names no file.
    manager().refreshIndex();
    const auto indexBefore = manager().indexTree.createCopy();

    EXPECT_FALSE (manager().savePreset());
    EXPECT_TRUE (manager().indexTree.isEquivalentTo (indexBefore));
    // Neither a file named after the bank beside the User folder nor one inside it appears.
    EXPECT_FALSE (folders.user.getSiblingFile ("User.preset").exists());
    EXPECT_FALSE (folders.user.getChildFile ("User.preset").exists());

    // A new name still goes to the User bank.
    manager().setPresetName ("Fresh");
    EXPECT_TRUE (manager().savePreset());
    EXPECT_TRUE (folders.user.getChildFile ("Fresh.preset").existsAsFile());
    EXPECT_EQ (manager().currentPreset.getParent(), user());
}

TEST_F (PresetOperationsTest, DeletingAUserPresetRebuildsAndReturnsToTheDefault)
{
    ASSERT_TRUE (manager().loadPreset (userPreset ("Clean.preset")));
    ASSERT_EQ (processor->gain(), 3.0f);

    // Deletion removes the file, rebuilds and writes the index without Clean, and reloads the
    // factory default at gain 7.
    ASSERT_TRUE (manager().deleteCurrentPreset());

    EXPECT_FALSE (folders.user.getChildFile ("Clean.preset").exists());
    EXPECT_EQ (childNames (user()), juce::StringArray ({ "Amps", "Lead v1.preset" }));
    EXPECT_EQ (manager().currentPreset, manager().findDefaultPreset());
    EXPECT_EQ (processor->gain(), 7.0f);
    EXPECT_FALSE (folders.indexFile().loadFileAsString().contains ("Clean"));
}

TEST_F (PresetOperationsTest, DeletingRefusesFactoryArtistAndStalePresets)
{
    const auto star = manager().getCategoryTree (1).getChild (0);
    const auto clean = userPreset ("Clean.preset");

    // Presets in the Factory and Artists banks load, but they cannot be deleted, and their files
    // stay.
    for (auto node : { factory().getChild (0), star })
    {
        ASSERT_TRUE (manager().loadPreset (node));
        EXPECT_FALSE (manager().deleteCurrentPreset());
        EXPECT_TRUE (manager().pathOf (node).existsAsFile());
    }

    ASSERT_TRUE (manager().loadPreset (clean));
    // Once the index is rebuilt, the loaded Clean node is stale and deleting it is refused.
    manager().refreshIndex();
    EXPECT_FALSE (manager().deleteCurrentPreset());
    EXPECT_TRUE (folders.user.getChildFile ("Clean.preset").existsAsFile());
}

TEST_F (PresetOperationsTest, ABSwitchKeepsTheStateThatWasLeftAndCopyFillsBoth)
{
    processor->setGain (2.5f);
    manager().stateRestored = false;

    // Switching to B stores the live state (gain 2.5) in memoryA and restores memoryB, which still
    // holds the defaults (gain 1). This raises stateRestored.
    manager().switchToMemory (1);
    EXPECT_EQ (manager().activeMemory, 1);
    EXPECT_EQ (processor->gain(), 1.0f);
    EXPECT_EQ (PresetTestProcessor::gainInside (manager().memoryA), 2.5f);
    EXPECT_TRUE (manager().stateRestored);

    // The state that was left came with its preset's path, and comes back with it.
    processor->setGain (4.5f);
    // Switching back stores 4.5 in B and restores A. The state A captured still carried the
    // Quillmoor path, so that path comes back with it.
    manager().switchToMemory (0);
    EXPECT_EQ (processor->gain(), 2.5f);
    EXPECT_EQ (processor->statePath(), folders.factory().getChildFile ("Quillmoor.preset").getFullPathName());
    EXPECT_EQ (PresetTestProcessor::gainInside (manager().memoryB), 4.5f);

    const auto memoryB = manager().memoryB;
    processor->setGain (3.5f);
    // Switching to the memory already active, or to the out-of-range 5, changes neither the state
    // nor memoryB.
    manager().switchToMemory (0);
    manager().switchToMemory (5);
    EXPECT_EQ (processor->gain(), 3.5f);
    EXPECT_EQ (manager().memoryB, memoryB);

    // Writes the live state (gain 3.5) into both memories, so a switch either way gives back the
    // same gain.
    manager().copyStateToMemories();
    EXPECT_EQ (manager().memoryA, manager().memoryB);
    manager().switchToMemory (1);
    EXPECT_EQ (processor->gain(), 3.5f);
    manager().switchToMemory (0);
    EXPECT_EQ (processor->gain(), 3.5f);
}

TEST_F (PresetOperationsTest, SavingRefreshesTheLiveMemory)
{
    manager().switchToMemory (1);
    processor->setGain (8.5f);
    manager().setPresetName ("Live");
    ASSERT_TRUE (manager().savePreset());

    // Saving while B is active refreshes memoryB only; memoryA keeps the gain-7 state captured at
    // the switch.
    EXPECT_EQ (PresetTestProcessor::gainInside (manager().memoryB), 8.5f);
    EXPECT_EQ (PresetTestProcessor::gainInside (manager().memoryA), 7.0f);
}

TEST (PresetOperations, EmptyBanksStartOnAPlaceholderThatSavesAsUnnamed)
{
    PresetFolders folders;
    auto processor = folders.start();
    auto& manager = processor->manager();
    // With all banks empty the current preset is the placeholder node, which has no path.
    const auto placeholder = manager.currentPreset;
    processor->setGain (2.0f);

    // Saving without a pending name writes Unnamed.preset into the User root and gives the path to
    // the same node instead of replacing it.
    ASSERT_TRUE (manager.savePreset());

    const auto file = folders.user.getChildFile ("Unnamed.preset");
    EXPECT_EQ (PresetTestProcessor::gainInside (contentOf (file)), 2.0f);
    EXPECT_EQ (manager.currentPreset, placeholder);
    EXPECT_EQ (manager.currentPreset[PresetIndex::path].toString(), file.getFullPathName());
    EXPECT_EQ (processor->statePath(), file.getFullPathName());

    // Once saved it is a preset like any other: a save under a new name keeps it.
    manager.setPresetName ("Second");
    ASSERT_TRUE (manager.savePreset());
    // The saved Unnamed node stays, and the new "Second" node is added beside it.
    EXPECT_EQ (childNames (manager.getCategoryTree (2)), juce::StringArray ({ "Second", "Unnamed.preset" }));
}

TEST (PresetOperations, SavingANewNameReplacesTheUnsavedPlaceholder)
{
    PresetFolders folders;
    auto processor = folders.start();
    auto& manager = processor->manager();

    // A new name given before the placeholder was ever saved replaces it, so no Unnamed.preset is
    // written.
    manager.setPresetName ("First");
    ASSERT_TRUE (manager.savePreset());

    EXPECT_EQ (childNames (manager.getCategoryTree (2)), juce::StringArray ("First"));
    EXPECT_FALSE (folders.user.getChildFile ("Unnamed.preset").exists());
}

TEST (PresetOperations, ARealPresetNamedUnnamedSurvivesASaveUnderANewName)
{
    PresetFolders folders;
    PresetTestProcessor::writePreset (folders.user.getChildFile ("Unnamed.preset"), 2.0f);
    auto processor = folders.start();
    auto& manager = processor->manager();
    // A scanned file called Unnamed.preset is the first User preset and becomes current; it is not
    // a placeholder.
    ASSERT_EQ (manager.currentPreset[PresetIndex::name].toString(), "Unnamed.preset");

    manager.setPresetName ("Other");
    ASSERT_TRUE (manager.savePreset());

    EXPECT_EQ (childNames (manager.getCategoryTree (2)), juce::StringArray ({ "Other", "Unnamed.preset" }));
}

TEST (PresetOperations, WithoutAFactoryBankTheFirstUserPresetIsCurrentNeverAFolder)
{
    PresetFolders folders;
    PresetTestProcessor::writePreset (folders.user.getChildFile ("Amps/Crunch.preset"), 2.0f);
    PresetTestProcessor::writePreset (folders.user.getChildFile ("Zed.preset"), 3.0f);
    // The empty folder "Aaa" sorts first, so the first preset is found inside "Amps", depth first,
    // after skipping two folders.
    folders.user.getChildFile ("Aaa").createDirectory();

    auto processor = folders.start();
    auto& manager = processor->manager();

    EXPECT_TRUE (manager.currentPreset.hasType (PresetIndex::preset));
    EXPECT_EQ (manager.pathOf (manager.currentPreset), folders.user.getChildFile ("Amps/Crunch.preset"));
    // The first User preset becomes current, but its state is not loaded: the gain stays at the
    // default 1, not Crunch's 2.
    EXPECT_EQ (processor->gain(), 1.0f);
}

TEST (PresetOperations, APlainProcessorIsNeverHandedAPresetFile)
{
    struct PlainProcessor : NullProcessor
    {
        void getStateInformation (juce::MemoryBlock& block) override { block.append ("state", 5); }
        void setStateInformation (const void*, int) override { ++restores; }
        int restores = 0;
    };

    PresetFolders folders;
    PresetTestProcessor::writePreset (folders.factory().getChildFile ("Quillmoor.preset"), 7.0f);
    PlainProcessor plain;
    PresetManager manager (plain, folders.data, folders.user, nullptr, "Quillmoor", "brimvault");
    manager.chooseInitialPreset();

    EXPECT_EQ (manager.currentPreset, manager.findDefaultPreset());
    EXPECT_EQ (plain.restores, 0);
}

TEST (PresetOperations, TheSavedPresetTravelsInTheHostSessionOfTheRealProcessor)
{
    TemporaryDataRoot dataRoot;
    juce::MemoryBlock session;
    juce::File saved;

    {
        PluginAudioProcessor processor;
        auto& manager = *processor.presetManager;
        manager.setPresetName ("Session Tone");
        ASSERT_TRUE (manager.savePreset());
        saved = manager.pathOf (manager.currentPreset);
        processor.getStateInformation (session);
    }

    // The save lands in the User bank under the data root that TemporaryDataRoot provides.
    EXPECT_EQ (saved, dataRoot.user().getChildFile ("Tolvermarch/Brimvault/Presets/User/Session Tone.preset"));

    PluginAudioProcessor restored;
    // Restoring the session brings back the preset's path, and that path still finds the saved
    // node in the rebuilt index.
    restored.setStateInformation (session.getData(), (int) session.getSize());
    auto& manager = *restored.presetManager;
    EXPECT_TRUE (manager.stateRestored);
    const auto path = restored.parameterTree.state[PresetIndex::path].toString();
    EXPECT_EQ (path, saved.getFullPathName());
    EXPECT_EQ (manager.pathOf (manager.findPresetByPath (manager.indexTree, path)), saved);
}

TEST (PresetOperations, ANameWithCharactersXmlEscapesSavesLoadsAndKeepsItsName)
{
    // As the menu shows a preset's node.
    const auto shownName = [] (const juce::ValueTree& node)
    {
        // Ignores case; a name without the extension, as saved nodes have, comes back whole.
        return node[PresetIndex::name].toString().upToLastOccurrenceOf (PresetIndex::extension, false, true);
    };

    TemporaryDataRoot dataRoot;
    // Includes the XML-special characters &, ', <, " and >, followed by non-ASCII UTF-8 bytes.
    const auto name = juce::String::fromUTF8 ("Tom & Jerry's <\"Lead\"> \xc3\x9c\xe2\x82\xac");
    juce::MemoryBlock session;
    juce::File saved;

    {
        PluginAudioProcessor processor;
        auto& manager = *processor.presetManager;
        auto* bass = processor.parameterTree.getParameter ("bass");
        bass->setValueNotifyingHost (bass->convertTo0to1 (80));
        manager.setPresetName (name);
        ASSERT_TRUE (manager.savePreset());
        saved = manager.pathOf (manager.currentPreset);
        EXPECT_EQ (shownName (manager.currentPreset), name);
        processor.getStateInformation (session);
    }

    // The file name is the exact name plus the extension, with no character replaced.
    EXPECT_EQ (saved.getFileName(), name + ".preset");

    // From the host's session, and from the file itself.
    PluginAudioProcessor restored;
    restored.setStateInformation (session.getData(), (int) session.getSize());
    auto& manager = *restored.presetManager;
    EXPECT_EQ (restored.parameterTree.state[PresetIndex::path].toString(), saved.getFullPathName());
    EXPECT_EQ (manager.pathOf (manager.findPresetByPath (manager.indexTree, saved.getFullPathName())), saved);

    PluginAudioProcessor loaded;
    // A third processor loads the file directly rather than through a host session.
    ASSERT_TRUE (loaded.presetManager->loadPresetFile (saved));
    EXPECT_EQ (loaded.parameterTree.state[PresetIndex::path].toString(), saved.getFullPathName());
    EXPECT_EQ (loaded.parameterTree.getParameter ("bass")->convertFrom0to1 (loaded.parameterTree.getParameter ("bass")->getValue()), 80.0f);
    EXPECT_EQ (shownName (loaded.presetManager->currentPreset), name);
}
