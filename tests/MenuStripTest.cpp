/*
 * Tests the preset menu strip end to end. Each fixture writes presets with distinct gains into
 * temporary Factory, Artists and User banks, starts a processor on them and builds a MenuComponent
 * over its PresetManager. Tests act as a user would: they click buttons with a scripted mouse,
 * invoke menu item actions found by their text, and type into the preset label. They then check
 * the processor's gain, the manager's current, pending and memory state, files on disk and the
 * label text. File choosers and yes/no prompts are answered through ScriptedDialogs, opened URLs
 * are read from BrowserRecorder, and tests that need a real window call show first.
 */
#include "GuiTestRig.h"
#include "PresetTestProcessor.h"
#include "ScriptedDialogs.h"

#include "menu/MenuComponent.h"

using namespace tolvermarch;

namespace
{
    /** The menu as indented lines: sub-menu titles and item texts. */
    void describe (const juce::PopupMenu& menu, juce::StringArray& lines, const juce::String& indent = {})
    {
        // Walks one menu level and recurses into each sub-menu with two more spaces of indent, so
        // a preset in User/Amps appears as "    01.Crunch" under "User" and "  Amps".
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            lines.add (indent + item.text);

            if (item.subMenu != nullptr)
                describe (*item.subMenu, lines, indent + "  ");
        }
    }

    std::function<void()> actionOf (const juce::PopupMenu& menu, const juce::String& text)
    {
        // The iterator's second argument makes it search sub-menus too. The first item whose text
        // matches exactly wins, and an empty function comes back when none does, which tests
        // compare with nullptr.
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            if (it.getItem().text == text)
                return it.getItem().action;

        return {};
    }

    /** A processor on temporary banks: a Factory bank with its default, another preset and
        a sub-folder; one artist preset; User presets at the top and in two sub-folders. */
    class MenuStripTest : public ::testing::Test
    {
    protected:
        // Presets are written before folders.start() so the index built at start lists them. Each
        // has its own gain, so a test can tell which preset was loaded from processor->gain()
        // alone. The strip is built here but not shown, so tests without a display can still
        // inspect it.
        MenuStripTest()
        {
            PresetTestProcessor::writePreset (factoryFile ("Quillmoor"), 7.0f);
            PresetTestProcessor::writePreset (factoryFile ("Bright"), 8.0f);
            PresetTestProcessor::writePreset (factoryFile ("Extra/Deep"), 6.5f);
            PresetTestProcessor::writePreset (folders.artists().getChildFile ("Star.preset"), 9.0f);
            PresetTestProcessor::writePreset (userFile ("Amps/Crunch"), 2.0f);
            PresetTestProcessor::writePreset (userFile ("Clean"), 3.0f);
            PresetTestProcessor::writePreset (userFile ("Drive/Fuzz"), 5.0f);
            PresetTestProcessor::writePreset (userFile ("Lead"), 4.0f);
            processor = folders.start();
            strip = std::make_unique<MenuComponent> (manager());
        }

        ~MenuStripTest() override { closeStrip(); }

        juce::File factoryFile (const juce::String& name) const { return folders.factory().getChildFile (name + ".preset"); }
        juce::File userFile (const juce::String& name) const { return folders.user.getChildFile (name + ".preset"); }
        PresetManager& manager() { return processor->manager(); }

        // Looks the file up by full path in the manager's index; a file that is not indexed gives
        // an invalid tree.
        juce::ValueTree nodeOf (const juce::File& file)
        {
            return manager().findPresetByPath (manager().indexTree, file.getFullPathName());
        }

        void show()
        {
            // The ShownComponent refers to *strip, so it must be reset before the strip, as
            // closeStrip does.
            shown = std::make_unique<gui::ShownComponent> (*strip);

            // The start-up preset's load raised the restore flag: let the first timer tick
            // take it, so it cannot rewrite the label in the middle of a test.
            ASSERT_TRUE (gui::pumpUntil ([this] { return ! manager().stateRestored; }));
        }

        void closeStrip()
        {
            shown.reset();
            strip.reset();
        }

        // MenuComponent's enumerators index its button array.
        void click (int button) { mouse.click (*strip->buttons[(size_t) button]); }

        /** What the label shows: the prefix and the name. */
        juce::String shownLabel() const
        {
            // Rebuilds the label's visible text, e.g. prefix "00." for the Factory default
            // followed by "Quillmoor".
            const auto& label = *strip->presetLabel;
            return Label::formatNumber (label.presetNumber, label.isFactory) + label.innerLabel.getText();
        }

        /** Double-clicks the name, presses the keys over the selected name and Return. */
        void typeIntoLabel (const juce::Array<juce::KeyPress>& keys)
        {
            auto& inner = strip->presetLabel->innerLabel;
            // A double-click on the name opens its editor. The keys below are pressed into that
            // editor, so the first one replaces the whole name, which a double-click leaves
            // selected.
            mouse.doubleClick (inner, { 80.0f, 20.0f });
            ASSERT_TRUE (gui::pumpUntil ([&] { return inner.getCurrentTextEditor() != nullptr; }));
            auto& editor = *inner.getCurrentTextEditor();

            for (const auto& key : keys)
                ASSERT_TRUE (gui::pressKey (editor, key));

            // Return commits through a posted message.
            ASSERT_TRUE (gui::pressKey (editor, juce::KeyPress (juce::KeyPress::returnKey)));
            ASSERT_TRUE (gui::pumpUntil ([&] { return inner.getCurrentTextEditor() == nullptr; }));
        }

        void typeIntoLabel (const juce::String& text)
        {
            juce::Array<juce::KeyPress> keys;

            // Each character becomes a key press with itself as key code, no modifiers and itself
            // as text.
            for (auto c : text)
                keys.add (juce::KeyPress ((int) c, 0, c));

            typeIntoLabel (keys);
        }

        bool powerOn() const
        {
            // The raw parameter is read against 0.5, so any value above half counts as on.
            return processor->getValueTreeState()->getRawParameterValue ("power")->load() > 0.5f;
        }

        // Its records (fileQuestions, questions, messages) are what tests read, and answerFile and
        // answer deliver the reply the strip is waiting for.
        ScriptedDialogs dialogs;
        BrowserRecorder browser;
        PresetFolders folders;
        std::unique_ptr<PresetTestProcessor> processor;
        std::unique_ptr<MenuComponent> strip;
        std::unique_ptr<gui::ShownComponent> shown;
        gui::Mouse mouse;
    };
}

TEST_F (MenuStripTest, SizesItselfFromTheArtworkAndLightsTheLiveMemory)
{
    // getBounds and getBoundsInParent differ by the label's transform: halving (856, 31, 608, 40)
    // gives (428, 15.5, 304, 20), whose centre is (580, 25.5).
    EXPECT_EQ (strip->getBounds(), juce::Rectangle<int> (0, 0, 1163, 47));
    ASSERT_EQ (strip->buttons.size(), 13u);
    EXPECT_EQ (strip->buttons[MenuComponent::power]->getBoundsInParent(), juce::Rectangle<int> (10, 14, 23, 23));
    EXPECT_EQ (strip->presetLabel->getBounds(), juce::Rectangle<int> (856, 31, 608, 40));
    EXPECT_EQ (strip->presetLabel->getBoundsInParent().toFloat().getCentre(), juce::Point<float> (580.0f, 25.5f));
    EXPECT_EQ (strip->background->getBounds(), strip->getLocalBounds());

    EXPECT_TRUE (strip->buttons[MenuComponent::memoryA]->getToggleState());
    EXPECT_FALSE (strip->buttons[MenuComponent::memoryB]->getToggleState());

    // A strip built while B is live (a reopened editor) lights B.
    closeStrip();
    // The strip reads the active memory when it is built, so the memory is switched before the
    // strip is rebuilt.
    manager().switchToMemory (1);
    strip = std::make_unique<MenuComponent> (manager());
    EXPECT_FALSE (strip->buttons[MenuComponent::memoryA]->getToggleState());
    EXPECT_TRUE (strip->buttons[MenuComponent::memoryB]->getToggleState());
}

TEST_F (MenuStripTest, RendersItsArtworkWithThePresetLabel)
{
    // A snapshot needs no display, so this test runs without GUI_TEST_NEEDS_DISPLAY.
    const auto image = gui::snapshot (*strip);
    ASSERT_TRUE (gui::savePng (image, gui::pictureFolder().getChildFile ("menu-strip.png")));

    EXPECT_EQ (shownLabel(), "00.Quillmoor");
    // (725, 24) lies inside the label's half-scale area from (428, 15.5) to (732, 35.5), so this
    // pixel checks the field colour behind the name.
    EXPECT_EQ (image.getPixelAt (725, 24), juce::Colour (Label::fieldColour));
    EXPECT_GT (image.getPixelAt (4, 4).getBrightness(), 0.8f);
}

TEST_F (MenuStripTest, WebButtonsOpenTheMakersPagesInTheBrowser)
{
    GUI_TEST_NEEDS_DISPLAY();
    show();

    click (MenuComponent::makerSite);
    click (MenuComponent::manuals);

    ASSERT_EQ (browser.opened.size(), 2u);
    // Compared as text: comparing two URLs compares their empty POST data, which JUCE does with a
    // memcmp of null pointers.
    EXPECT_EQ (browser.opened[0].toString (true), WebLinks::current().makerHome().toString (true));
    EXPECT_EQ (browser.opened[1].toString (false), WebLinks::current().makerSite + "/pages/plug-in-manuals");
}

TEST_F (MenuStripTest, PowerButtonSwitchesThePowerParameterBothWays)
{
    GUI_TEST_NEEDS_DISPLAY();
    show();
    auto& button = *strip->buttons[MenuComponent::power];
    ASSERT_TRUE (powerOn());
    EXPECT_TRUE (button.getToggleState());

    click (MenuComponent::power);
    EXPECT_FALSE (powerOn());
    EXPECT_FALSE (button.getToggleState());

    // A host's change shows on the button.
    auto* parameter = processor->getValueTreeState()->getParameter ("power");
    // The button is polled rather than checked at once, since it may only update on a later
    // message.
    parameter->setValueNotifyingHost (1.0f);
    EXPECT_TRUE (gui::pumpUntil ([&] { return button.getToggleState(); }));
}

TEST_F (MenuStripTest, PresetMenuListsThreeBanksWithFoldersBeforeTheirPresets)
{
    juce::StringArray lines;
    describe (*strip->presetMenu, lines);

    // Within each bank, folders come before presets. Factory numbers its top-level default "00"
    // and the rest from 01, while sub-folders and the other banks count from 01.
    EXPECT_EQ (lines.joinIntoString ("\n"), juce::StringArray ({
        "Factory", "  Extra", "    01.Deep", "  00.Quillmoor", "  01.Bright",
        "Artists", "  01.Star",
        "User", "  Amps", "    01.Crunch", "  Drive", "    01.Fuzz", "  01.Clean", "  02.Lead" }).joinIntoString ("\n"));

    // An item loads its preset; the label counts a Factory sub-folder from 00, the menu from 01.
    struct Case { const char* item; float gain; const char* label; };
    const Case cases[] { { "01.Crunch", 2.0f, "01.Crunch" }, { "02.Lead", 4.0f, "02.Lead" },
                         { "01.Deep", 6.5f, "00.Deep" }, { "01.Star", 9.0f, "01.Star" },
                         { "01.Bright", 8.0f, "01.Bright" }, { "00.Quillmoor", 7.0f, "00.Quillmoor" } };

    // Each case loads its item and checks both the gain it wrote and the label. Deep shows as
    // "01.Deep" in the menu but "00.Deep" on the label.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.item);
        auto action = actionOf (*strip->presetMenu, c.item);
        ASSERT_TRUE (action != nullptr);
        action();
        EXPECT_EQ (processor->gain(), c.gain);
        EXPECT_EQ (shownLabel(), c.label);
    }
}

TEST_F (MenuStripTest, PresetMenuOpensFromItsButtonAndOutlivesTheStripHarmlessly)
{
    GUI_TEST_NEEDS_DISPLAY();
    show();

    click (MenuComponent::presetList);
    // A shown menu is the modal component.
    auto menuShown = [] { return juce::Component::getCurrentlyModalComponent() != nullptr; };
    ASSERT_TRUE (gui::pumpUntil (menuShown));

    auto* window = juce::Component::getCurrentlyModalComponent();
    // The menu is at least as wide as the label it opens from.
    EXPECT_GE (window->getWidth(), strip->presetLabel->getWidth());
    gui::savePng (gui::snapshot (*window), gui::pictureFolder().getChildFile ("preset-menu.png"));

    // The action is taken while the strip lives and is run after the strip is gone. The gain stays
    // at the default's 7.0 and the current preset stays the default, so a stale menu choice loads
    // nothing.
    const auto lateChoice = actionOf (*strip->presetMenu, "01.Clean");
    ASSERT_TRUE (lateChoice != nullptr);

    closeStrip();
    EXPECT_TRUE (gui::pumpUntil ([&] { return ! menuShown(); }));

    lateChoice();
    EXPECT_EQ (processor->gain(), 7.0f);
    EXPECT_EQ (manager().currentPreset, manager().findDefaultPreset());
}

TEST_F (MenuStripTest, PreviousAndNextStepOverFoldersAndStopAtTheEndsOfTheirFolder)
{
    GUI_TEST_NEEDS_DISPLAY();
    show();

    // Starting points are menu items.
    struct Case { const char* start; int button; const char* label; float gain; };
    const Case cases[] {
        { "00.Quillmoor", MenuComponent::previous, "00.Quillmoor", 7.0f },
        { "00.Quillmoor", MenuComponent::next, "01.Bright", 8.0f },
        { "01.Bright", MenuComponent::next, "01.Bright", 8.0f },    // only the folder Extra follows
        { "01.Deep", MenuComponent::next, "00.Deep", 6.5f },        // alone in its folder
        { "01.Star", MenuComponent::previous, "01.Star", 9.0f },
        { "01.Clean", MenuComponent::next, "02.Lead", 4.0f },      // over the folder Drive
        { "02.Lead", MenuComponent::previous, "01.Clean", 3.0f },  // and back
        { "01.Clean", MenuComponent::previous, "01.Clean", 3.0f }, // only the folder Amps before it
        { "02.Lead", MenuComponent::next, "02.Lead", 4.0f },
        { "01.Crunch", MenuComponent::next, "01.Crunch", 2.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.start) + (c.button == MenuComponent::next ? " next" : " previous"));
        // Each case first loads its start through the menu, so no case depends on where the
        // previous one left the current preset.
        auto start = actionOf (*strip->presetMenu, c.start);
        ASSERT_TRUE (start != nullptr);
        start();

        click (c.button);
        EXPECT_EQ (shownLabel(), c.label);
        EXPECT_EQ (processor->gain(), c.gain);
        // Stepping never leaves a folder node as the current preset.
        EXPECT_TRUE (manager().currentPreset.hasType (PresetIndex::preset));
    }
}

TEST_F (MenuStripTest, MemoryButtonsSwitchTheStateAndCopyFillsBoth)
{
    GUI_TEST_NEEDS_DISPLAY();
    show();
    auto& a = *strip->buttons[MenuComponent::memoryA];
    auto& b = *strip->buttons[MenuComponent::memoryB];
    auto& powerButton = *strip->buttons[MenuComponent::power];

    // The memories hold the state of start-up, power on; the live state goes off.
    click (MenuComponent::power);
    ASSERT_FALSE (powerOn());

    // B still holds the start-up state with power on, so switching to B turns power back on in the
    // live state; the power button follows on a later message.
    click (MenuComponent::memoryB);
    EXPECT_TRUE (b.getToggleState());
    EXPECT_FALSE (a.getToggleState());
    EXPECT_EQ (manager().activeMemory, 1);
    EXPECT_TRUE (powerOn());
    EXPECT_TRUE (gui::pumpUntil ([&] { return powerButton.getToggleState(); }));

    // The lit letter only lights again.
    const auto memoryBefore = manager().memoryA;
    // Clicking the already lit B neither switches nor saves the live state into A.
    click (MenuComponent::memoryB);
    EXPECT_TRUE (b.getToggleState());
    EXPECT_EQ (manager().activeMemory, 1);
    EXPECT_EQ (manager().memoryA, memoryBefore);

    // Back on A, the state that was live when B was chosen returns, with power off.
    click (MenuComponent::memoryA);
    EXPECT_TRUE (a.getToggleState());
    EXPECT_FALSE (b.getToggleState());
    EXPECT_EQ (manager().activeMemory, 0);
    EXPECT_FALSE (powerOn());

    // Copy: both memories take the live state, then the other letter lights; nothing changes.
    click (MenuComponent::copy);
    // The other letter lights on a later message, hence the poll; both memories then compare
    // equal, and the live state keeps power off.
    EXPECT_TRUE (gui::pumpUntil ([&] { return b.getToggleState(); }));
    EXPECT_FALSE (a.getToggleState());
    EXPECT_EQ (manager().activeMemory, 1);
    EXPECT_FALSE (powerOn());
    EXPECT_EQ (manager().memoryA, manager().memoryB);
}

TEST_F (MenuStripTest, LoadButtonLoadsTheChosenFileAndTheTimerShowsItsPreset)
{
    GUI_TEST_NEEDS_DISPLAY();
    show();

    click (MenuComponent::loadFile);
    ASSERT_EQ (dialogs.fileQuestions.size(), 1u);
    const auto& request = dialogs.fileQuestions[0].request;
    EXPECT_EQ (request.title, "Load preset file");
    // The chooser opens on the user bank and filters for the preset extension.
    EXPECT_EQ (request.initialFile, folders.user);
    EXPECT_EQ (request.patterns, "*.preset");
    EXPECT_FALSE (request.save);

    dialogs.answerFile (userFile ("Clean"));
    EXPECT_EQ (processor->gain(), 3.0f);
    EXPECT_TRUE (gui::pumpUntil ([&] { return shownLabel() == "01.Clean"; }));
    EXPECT_EQ (manager().currentPreset, nodeOf (userFile ("Clean")));

    click (MenuComponent::loadFile);
    // An empty file stands for a cancelled chooser: the gain stays at 3.0 from Clean.
    dialogs.answerFile ({});
    EXPECT_EQ (processor->gain(), 3.0f);

    // A file from outside the banks changes the sound, not the label.
    const auto outside = folders.temporary.root.getChildFile ("elsewhere/Borrowed.preset");
    PresetTestProcessor::writePreset (outside, 6.0f);
    click (MenuComponent::loadFile);
    dialogs.answerFile (outside);
    // The timer tick is run by hand so the label check below follows it. The label keeps
    // "01.Clean" while statePath records the outside file.
    strip->timerCallback();
    EXPECT_EQ (processor->gain(), 6.0f);
    EXPECT_EQ (processor->statePath(), outside.getFullPathName());
    EXPECT_EQ (shownLabel(), "01.Clean");
}

TEST_F (MenuStripTest, LoadingAnUnreadableOrForeignFileChangesNothing)
{
    GUI_TEST_NEEDS_DISPLAY();
    show();
    const auto bad = folders.temporary.root.getChildFile ("bad");
    bad.createDirectory();

    juce::MemoryBlock foreign;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("OTHERPLUGIN"), foreign);
    const auto real = contentOf (userFile ("Lead"));

    struct Case { const char* name; std::function<void (const juce::File&)> make; };
    // The bad files are plain text, zero bytes, another plugin's XML, the first 20 bytes of a real
    // preset, a folder with a preset name, and a path with no file at all.
    const Case cases[] {
        { "text.preset", [] (const juce::File& f) { f.replaceWithText ("this is no state"); } },
        { "empty.preset", [] (const juce::File& f) { f.create(); } },
        { "foreign.preset", [&] (const juce::File& f) { f.replaceWithData (foreign.getData(), foreign.getSize()); } },
        { "cut.preset", [&] (const juce::File& f) { f.replaceWithData (real.getData(), 20); } },
        { "folder.preset", [] (const juce::File& f) { f.createDirectory(); } },
        { "missing.preset", [] (const juce::File&) {} },
    };

    const auto current = manager().currentPreset;
    const auto path = processor->statePath();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = bad.getChildFile (c.name);
        c.make (file);

        click (MenuComponent::loadFile);
        dialogs.answerFile (file);
        strip->timerCallback();

        // Each case must leave the default loaded with gain 7.0 and the same state path.
        // stateRestored stays false, so no timer tick relabels the strip.
        EXPECT_EQ (processor->gain(), 7.0f);
        EXPECT_EQ (processor->statePath(), path);
        EXPECT_EQ (manager().currentPreset, current);
        EXPECT_EQ (shownLabel(), "00.Quillmoor");
        EXPECT_FALSE (manager().stateRestored);
    }
}

TEST_F (MenuStripTest, ANameTypedIntoTheLabelIsPendingAndTheSaveDialogOpensOnIt)
{
    GUI_TEST_NEEDS_DISPLAY();
    show();

    typeIntoLabel ("Warm");
    // A typed name only becomes pending: the label shows it with the current number, and nothing
    // is written to the user bank.
    EXPECT_EQ (manager().pendingPreset[PresetIndex::name].toString(), "Warm");
    EXPECT_EQ (shownLabel(), "00.Warm");
    EXPECT_FALSE (userFile ("Warm").exists());

    click (MenuComponent::saveFile);
    ASSERT_EQ (dialogs.fileQuestions.size(), 1u);
    const auto& request = dialogs.fileQuestions[0].request;
    EXPECT_EQ (request.title, "Save preset file");
    EXPECT_TRUE (request.save);
    EXPECT_TRUE (request.warnAboutOverwriting);
    EXPECT_EQ (request.patterns, "*.preset");
    // With a name pending, the chooser opens on that name as a user-bank file.
    EXPECT_EQ (request.initialFile, userFile ("Warm"));

    // Erasing the name cancels it: the dialog opens on the user folder.
    dialogs.answerFile ({});
    // A lone Backspace erases the selected name, and the empty name drops the pending preset.
    typeIntoLabel (juce::Array<juce::KeyPress> { juce::KeyPress (juce::KeyPress::backspaceKey) });
    EXPECT_FALSE (manager().pendingPreset.isValid());
    EXPECT_EQ (shownLabel(), "00.Quillmoor");
    click (MenuComponent::saveFile);
    EXPECT_EQ (dialogs.fileQuestions.back().request.initialFile, folders.user);
}

TEST_F (MenuStripTest, SaveWritesTheFileTheUserChoseAndNamesThePresetAfterIt)
{
    GUI_TEST_NEEDS_DISPLAY();
    show();
    const auto factoryBytes = contentOf (factoryFile ("Quillmoor"));
    typeIntoLabel ("Warm");
    // The gain changes after the name is typed, so the saved file must carry the live 5.5, not the
    // default's 7.0.
    processor->setGain (5.5f);

    click (MenuComponent::saveFile);
    const auto chosen = userFile ("Amps/My Tone");
    dialogs.answerFile (chosen);

    EXPECT_TRUE (dialogs.messages.empty());
    EXPECT_EQ (PresetTestProcessor::gainInside (contentOf (chosen)), 5.5f);
    EXPECT_EQ (PresetTestProcessor::pathInside (chosen), chosen.getFullPathName());
    // Amps already holds Crunch as 01, so the new preset becomes "02.My Tone"; saving clears the
    // pending name and writes no file called Warm.
    EXPECT_EQ (shownLabel(), "02.My Tone");
    EXPECT_EQ (manager().currentPreset, nodeOf (chosen));
    EXPECT_FALSE (manager().pendingPreset.isValid());
    EXPECT_FALSE (userFile ("Warm").exists());
    EXPECT_EQ (contentOf (factoryFile ("Quillmoor")), factoryBytes);

    juce::StringArray lines;
    describe (*strip->presetMenu, lines);
    // The menu is rebuilt after the save, with the new preset indented under Amps.
    EXPECT_TRUE (lines.contains ("    02.My Tone"));

    // Outside the banks the file is written and the current preset stays.
    const auto outside = folders.temporary.root.getChildFile ("elsewhere/Shared.preset");
    click (MenuComponent::saveFile);
    dialogs.answerFile (outside);
    // A save outside the banks writes the file but keeps "02.My Tone" current.
    EXPECT_EQ (PresetTestProcessor::gainInside (contentOf (outside)), 5.5f);
    EXPECT_EQ (shownLabel(), "02.My Tone");
}

TEST_F (MenuStripTest, SaveAddsTheExtensionAndAsksBeforeReplacingTheFileItNames)
{
    GUI_TEST_NEEDS_DISPLAY();
    show();
    processor->setGain (1.5f);

    click (MenuComponent::saveFile);
    // "Lead v1.2" still gets ".preset" appended, so the dot before "2" is not taken as an
    // extension. A new name raises no replace question.
    dialogs.answerFile (folders.user.getChildFile ("Lead v1.2"));
    EXPECT_TRUE (dialogs.questions.empty());
    EXPECT_EQ (PresetTestProcessor::gainInside (contentOf (userFile ("Lead v1.2"))), 1.5f);
    // At the top of User it follows Clean (01) and Lead (02).
    EXPECT_EQ (shownLabel(), "03.Lead v1.2");

    const auto cleanBytes = contentOf (userFile ("Clean"));

    // The same target is saved twice: refusing to replace keeps Clean's bytes and its gain of 3.0,
    // and accepting writes 1.5.
    for (bool replace : { false, true })
    {
        SCOPED_TRACE (replace ? "replace" : "keep");
        click (MenuComponent::saveFile);
        dialogs.answerFile (folders.user.getChildFile ("Clean"));
        ASSERT_FALSE (dialogs.questions.empty());
        EXPECT_TRUE (dialogs.questions.back().message.contains ("Clean.preset"));
        dialogs.answer (replace);

        EXPECT_EQ (PresetTestProcessor::gainInside (contentOf (userFile ("Clean"))), replace ? 1.5f : 3.0f);
        EXPECT_EQ (contentOf (userFile ("Clean")) == cleanBytes, ! replace);
    }

    // This check follows the replace pass, after which the replaced Clean is current.
    EXPECT_EQ (shownLabel(), "01.Clean");
}

TEST_F (MenuStripTest, SaveNeverWritesIntoTheFactoryOrArtistsBanks)
{
    GUI_TEST_NEEDS_DISPLAY();
    show();
    processor->setGain (0.5f);
    const auto path = processor->statePath();

    // Also through a folder linked to the bank, and a path that climbs back into it.
    const auto link = folders.temporary.root.getChildFile ("link");
    ASSERT_TRUE (folders.factory().createSymbolicLink (link, false));
    // The path starts in the user folder and climbs by ".." steps into an Artists bank.
    const auto climbing = juce::File (folders.user.getFullPathName() + "/../../../../../Tolvermarch/Brimvault/Presets/Artists/Star.preset");

    const juce::File targets[] { factoryFile ("Quillmoor"), factoryFile ("New"), factoryFile ("Extra/Deep"),
                                 folders.artists().getChildFile ("Star.preset"), folders.artists().getChildFile ("Fresh"),
                                 link.getChildFile ("Quillmoor.preset"), link.getChildFile ("Made/Up.preset"), climbing };

    for (const auto& target : targets)
    {
        SCOPED_TRACE (target.getFullPathName());
        // presetFileFor gives the file a save to this target would write, so targets without an
        // extension are checked under the name they would get.
        const auto file = PresetManager::presetFileFor (target);
        const bool existed = file.exists();
        const auto before = contentOf (file);
        const auto messagesBefore = dialogs.messages.size();

        click (MenuComponent::saveFile);
        dialogs.answerFile (target);

        // Each refused target must raise exactly one message, leave the file as it was (or still
        // absent), and keep the default current.
        ASSERT_EQ (dialogs.messages.size(), messagesBefore + 1);
        EXPECT_EQ (dialogs.messages.back().title, "Save preset file");
        EXPECT_EQ (file.exists(), existed);
        EXPECT_EQ (bytesAsText (contentOf (file)), bytesAsText (before));
        EXPECT_EQ (shownLabel(), "00.Quillmoor");
        EXPECT_EQ (processor->statePath(), path);
    }
}

TEST_F (MenuStripTest, AFailedSaveIsToldAndNeitherLabelNorFilesShowItAsSaved)
{
    GUI_TEST_NEEDS_DISPLAY();
    show();
    userFile ("Blocked").createDirectory();
    const auto cleanBytes = contentOf (userFile ("Clean"));
    const auto indexBefore = manager().indexTree.createCopy();

    // A folder where the file should go, and a file where its folder should be.
    const juce::File targets[] { userFile ("Blocked"), userFile ("Clean").getChildFile ("Inner.preset") };

    for (const auto& target : targets)
    {
        SCOPED_TRACE (target.getFullPathName());
        typeIntoLabel ("Warm");
        processor->setGain (0.25f);

        click (MenuComponent::saveFile);
        dialogs.answerFile (target);

        ASSERT_FALSE (dialogs.messages.empty());
        // The message names the path that failed.
        EXPECT_TRUE (dialogs.messages.back().message.contains (target.getFullPathName()));
        EXPECT_EQ (shownLabel(), "00.Quillmoor");
        EXPECT_EQ (manager().currentPreset, manager().findDefaultPreset());
        // The index must match its copy from before the loop, so a failed save adds no node.
        EXPECT_TRUE (manager().indexTree.isEquivalentTo (indexBefore));
        EXPECT_EQ (processor->statePath(), factoryFile ("Quillmoor").getFullPathName());
        EXPECT_TRUE (userFile ("Blocked").isDirectory());
        EXPECT_EQ (contentOf (userFile ("Clean")), cleanBytes);

        // The typed name is not lost: the next dialog opens on it.
        click (MenuComponent::saveFile);
        EXPECT_EQ (dialogs.fileQuestions.back().request.initialFile, userFile ("Warm"));
        dialogs.answerFile ({});
    }
}

TEST_F (MenuStripTest, DeleteAsksOnlyAboutUserPresetsAndDeletesOnYes)
{
    GUI_TEST_NEEDS_DISPLAY();
    show();

    // Factory and Artists presets raise no question at all.
    for (const char* item : { "00.Quillmoor", "01.Star" })
    {
        actionOf (*strip->presetMenu, item)();
        click (MenuComponent::deletePreset);
        EXPECT_TRUE (dialogs.questions.empty()) << item;
    }

    actionOf (*strip->presetMenu, "01.Clean")();
    click (MenuComponent::deletePreset);
    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_EQ (dialogs.questions[0].title, "Delete preset");
    EXPECT_EQ (dialogs.questions[0].message, "Are you sure you want to delete the current preset?");
    EXPECT_EQ (dialogs.questions[0].yesText, "Yes");
    EXPECT_EQ (dialogs.questions[0].noText, "No");

    // Answering No keeps the file and the label.
    dialogs.answer (false);
    EXPECT_TRUE (userFile ("Clean").existsAsFile());
    EXPECT_EQ (shownLabel(), "01.Clean");

    click (MenuComponent::deletePreset);
    // After Yes the default is loaded again (gain 7.0), the menu loses the item, and other user
    // files stay.
    dialogs.answer (true);
    EXPECT_FALSE (userFile ("Clean").exists());
    EXPECT_EQ (shownLabel(), "00.Quillmoor");
    EXPECT_EQ (processor->gain(), 7.0f);
    EXPECT_TRUE (actionOf (*strip->presetMenu, "01.Clean") == nullptr);
    EXPECT_TRUE (userFile ("Lead").existsAsFile());
}

TEST_F (MenuStripTest, APresetInAUserFolderLinkedIntoTheArtistsIsNotDeletedAndTheUserIsTold)
{
    GUI_TEST_NEEDS_DISPLAY();
    closeStrip();
    processor.reset();
    // The link is made before the processor restarts so the index built by start lists
    // Linked/Star.
    ASSERT_TRUE (folders.artists().createSymbolicLink (folders.user.getChildFile ("Linked"), true));
    processor = folders.start();
    strip = std::make_unique<MenuComponent> (manager());
    show();

    const auto star = folders.artists().getChildFile ("Star.preset");
    const auto starBytes = contentOf (star);
    // Loading through the link reports category 2; delete must still refuse with a message and
    // leave the Artists file untouched.
    ASSERT_TRUE (manager().loadPreset (nodeOf (userFile ("Linked/Star"))));
    ASSERT_EQ (manager().getCurrentCategory(), 2);

    click (MenuComponent::deletePreset);
    EXPECT_TRUE (dialogs.questions.empty());
    ASSERT_EQ (dialogs.messages.size(), 1u);
    EXPECT_EQ (dialogs.messages[0].title, "Delete preset");
    EXPECT_EQ (dialogs.messages[0].message, "Factory and Artists presets cannot be deleted.");
    EXPECT_EQ (bytesAsText (contentOf (star)), bytesAsText (starBytes));
    EXPECT_TRUE (nodeOf (userFile ("Linked/Star")).isValid());

    // A preset of the user's own is still asked about and deleted.
    ASSERT_TRUE (manager().loadPreset (nodeOf (userFile ("Lead"))));
    click (MenuComponent::deletePreset);
    ASSERT_EQ (dialogs.questions.size(), 1u);
    dialogs.answer (true);
    EXPECT_FALSE (userFile ("Lead").exists());
    // The new question adds no further message.
    EXPECT_EQ (dialogs.messages.size(), 1u);
}

TEST_F (MenuStripTest, DeletePromptDeletesNothingOnceAnotherPresetIsCurrent)
{
    GUI_TEST_NEEDS_DISPLAY();
    show();
    const auto lead = userFile ("Lead");

    struct Case { const char* what; std::function<void()> change; };
    const Case cases[] {
        { "host restore", [&]
          {
              const auto blob = PresetTestProcessor::blobWithGain (4.0f, lead.getFullPathName());
              processor->setStateInformation (blob.getData(), (int) blob.getSize());
          } },
        { "menu choice", [&] { actionOf (*strip->presetMenu, "02.Lead")(); } },
        { "next button", [&] { click (MenuComponent::next); } },
    };

    // Each case loads Clean, opens the delete prompt, makes something else current, then answers
    // Yes. The prompt no longer acts on Clean, and nothing is deleted.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        actionOf (*strip->presetMenu, "01.Clean")();
        click (MenuComponent::deletePreset);
        c.change();
        dialogs.answer (true);

        EXPECT_TRUE (userFile ("Clean").existsAsFile());
        EXPECT_TRUE (lead.existsAsFile());
        // The host restore names Lead's path, the menu choice is Lead, and Next from Clean steps
        // over Drive to Lead, so all three end on Lead.
        EXPECT_EQ (manager().currentPreset, nodeOf (lead));
        EXPECT_EQ (shownLabel(), "02.Lead");
    }
}

TEST_F (MenuStripTest, AnswersArrivingAfterTheStripIsGoneDoNothing)
{
    GUI_TEST_NEEDS_DISPLAY();

    struct Case { const char* what; std::function<void()> open; std::function<void()> answer; };
    const Case cases[] {
        { "load dialog", [&] { click (MenuComponent::loadFile); }, [&] { dialogs.answerFile (userFile ("Clean")); } },
        { "save dialog", [&] { click (MenuComponent::saveFile); }, [&] { dialogs.answerFile (userFile ("Clean")); } },
        { "replace prompt", [&] { click (MenuComponent::saveFile); dialogs.answerFile (folders.user.getChildFile ("Clean")); },
          [&] { dialogs.answer (true); } },
        { "delete prompt", [&] { actionOf (*strip->presetMenu, "01.Clean")(); click (MenuComponent::deletePreset); },
          [&] { dialogs.answer (true); } },
    };

    // Each case builds a fresh strip, opens a dialog or prompt, then destroys the strip before
    // answering. The gain is set after opening, so a late load, save or delete would show as a
    // changed gain, file or current preset.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        strip = std::make_unique<MenuComponent> (manager());
        show();
        c.open();
        processor->setGain (0.75f);
        const auto cleanBytes = contentOf (userFile ("Clean"));
        const auto current = manager().currentPreset;

        closeStrip();
        c.answer();

        EXPECT_EQ (processor->gain(), 0.75f);
        EXPECT_EQ (contentOf (userFile ("Clean")), cleanBytes);
        EXPECT_EQ (manager().currentPreset, current);
        EXPECT_TRUE (dialogs.messages.empty());
    }
}

TEST_F (MenuStripTest, AHostRestoreShowsTheRestoredPresetWithinATimerTick)
{
    const auto lead = userFile ("Lead");
    const auto blob = PresetTestProcessor::blobWithGain (4.0f, lead.getFullPathName());
    processor->setStateInformation (blob.getData(), (int) blob.getSize());

    // Runs without a shown strip; the strip's own timer picks the restore up within the 2000 ms
    // limit.
    EXPECT_TRUE (gui::pumpUntil ([&] { return shownLabel() == "02.Lead"; }, 2000));
    EXPECT_EQ (manager().currentPreset, nodeOf (lead));
    EXPECT_FALSE (manager().stateRestored);

    // A state naming no preset of the banks leaves the label.
    const auto elsewhere = PresetTestProcessor::blobWithGain (1.0f, "/nowhere/Else.preset");
    // The path is in no bank, so the flag is still taken but the label and current preset stay on
    // Lead.
    processor->setStateInformation (elsewhere.getData(), (int) elsewhere.getSize());
    EXPECT_TRUE (gui::pumpUntil ([&] { return ! manager().stateRestored; }, 2000));
    EXPECT_EQ (shownLabel(), "02.Lead");
    EXPECT_EQ (manager().currentPreset, nodeOf (lead));

    // A restore the closing strip has not shown yet still selects its preset for the next one.
    const auto clean = PresetTestProcessor::blobWithGain (3.0f, userFile ("Clean").getFullPathName());
    // Closing right after the restore, before a tick, still leaves the restored preset current for
    // the next strip.
    processor->setStateInformation (clean.getData(), (int) clean.getSize());
    closeStrip();
    EXPECT_EQ (manager().currentPreset, nodeOf (userFile ("Clean")));
}

TEST_F (MenuStripTest, InfoButtonOpensOneWindowWithTheVersionAndItsCloseButtonReleasesIt)
{
    GUI_TEST_NEEDS_DISPLAY();
    show();

    auto infoWindowsShown = []
    {
        int count = 0;

        // Counts desktop windows of type InfoWindow, so a second window would show as 2.
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            count += dynamic_cast<InfoWindow*> (juce::Desktop::getInstance().getComponent (i)) != nullptr ? 1 : 0;

        return count;
    };

    click (MenuComponent::info);
    // A second click must not open a second window.
    click (MenuComponent::info);
    EXPECT_EQ (infoWindowsShown(), 1);

    auto* window = strip->infoWindow.get();
    ASSERT_NE (window, nullptr);
    EXPECT_TRUE (window->isVisible());
    EXPECT_TRUE (window->isAlwaysOnTop());
    EXPECT_EQ (window->getName(), "Info");
    EXPECT_EQ (window->picture.getBounds().getWidth(), 436);
    EXPECT_EQ (window->picture.getBounds().getHeight(), 540);
    EXPECT_EQ (InfoWindow::versionText(), "1.5.0");

    // The version is drawn in light grey in its box beside the caption.
    const auto image = gui::snapshot (*window);
    gui::savePng (image, gui::pictureFolder().getChildFile ("info-window.png"));
    int lightGrey = 0;

    // Counts light grey pixels in the 50 by 50 box from (353, 88), where the version is drawn.
    for (int y = 88; y < 138; ++y)
        for (int x = 353; x < 403; ++x)
            lightGrey += image.getPixelAt (x, y) == juce::Colour (0xffd3d3d3) ? 1 : 0;

    EXPECT_GT (lightGrey, 10);

    ASSERT_NE (window->getPeer(), nullptr);
    // Simulates the window's close button, after which the strip drops its pointer and the window
    // leaves the desktop.
    window->getPeer()->handleUserClosingWindow();
    EXPECT_EQ (strip->infoWindow, nullptr);
    EXPECT_EQ (infoWindowsShown(), 0);

    // Closing the editor takes an open window with it.
    click (MenuComponent::info);
    EXPECT_EQ (infoWindowsShown(), 1);
    closeStrip();
    EXPECT_EQ (infoWindowsShown(), 0);
}

TEST_F (MenuStripTest, AnUpdateIsOfferedOncePerProcessAndOpensTheLinuxDownloadPage)
{
    // A second strip on the same manager shares the once-per-process offer with the first.
    auto second = std::make_unique<MenuComponent> (manager());

    // A negative answer raises no prompt.
    strip->updateCheckAnswered (false);
    EXPECT_TRUE (dialogs.questions.empty());

    // The only test that answers "update available": the offer is made once per process.
    strip->updateCheckAnswered (true);
    // Three positive answers from two strips raise one question.
    second->updateCheckAnswered (true);
    strip->updateCheckAnswered (true);
    ASSERT_EQ (dialogs.questions.size(), 1u);
    EXPECT_EQ (dialogs.questions[0].title, "New plugin update");
    EXPECT_EQ (dialogs.questions[0].message, "Click Ok to download");

    // The prompt belongs to the strip that asked: another strip closing leaves it open.
    second.reset();
    // Yes opens the Linux installer page for this plugin.
    dialogs.answer (true);
    ASSERT_EQ (browser.opened.size(), 1u);
    EXPECT_EQ (browser.opened[0].toString (true), WebLinks::current().installerDownload ("brimvault").toString (true));
    EXPECT_TRUE (browser.opened[0].toString (false).endsWith ("/installers/linux/brimvault"));

    // Called directly with 0 as its second argument, it opens no further page.
    MenuComponent::openUpdateDownload ("brimvault", 0);
    EXPECT_EQ (browser.opened.size(), 1u);
}
