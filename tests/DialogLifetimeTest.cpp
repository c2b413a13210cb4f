#include "EditorTestRig.h"
#include "ScriptedDialogs.h"

#include "menu/MenuComponent.h"
#include "menu/PresetManager.h"

#include <cstdio>
#include <cstdlib>

using tolvermarch::MenuComponent;

namespace
{
    int modalComponents() { return juce::ModalComponentManager::getInstance()->getNumModalComponents(); }
    int desktopWindows() { return juce::Desktop::getInstance().getNumComponents(); }

    template <typename Type>
    Type* findShown (const juce::String& name)
    {
        auto& desktop = juce::Desktop::getInstance();

        for (int i = desktop.getNumComponents(); --i >= 0;)
            if (auto* c = dynamic_cast<Type*> (desktop.getComponent (i)); c != nullptr && c->getName() == name && c->isShowing())
                return c;

        return nullptr;
    }

    /** JUCE's own file dialog box (not the platform's), open with this title. */
    juce::FileChooserDialogBox* fileDialog (const juce::String& title) { return findShown<juce::FileChooserDialogBox> (title); }
    juce::AlertWindow* alert (const juce::String& title) { return findShown<juce::AlertWindow> (title); }

    juce::Button* buttonIn (juce::Component& parent, const juce::String& text)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
                return button;

            if (auto* found = buttonIn (*child, text))
                return found;
        }

        return nullptr;
    }

    template <typename Type>
    Type* childOfType (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* found = dynamic_cast<Type*> (child))
                return found;

            if (auto* found = childOfType<Type> (*child))
                return found;
        }

        return nullptr;
    }

    MenuComponent& strip (EditorRig& rig) { return *rig.editor->menuStrip; }
    tolvermarch::PresetManager& presets (EditorRig& rig) { return *rig.processor->presetManager; }

    void click (EditorRig& rig, int button) { rig.mouse.click (*strip (rig).buttons[(size_t) button]); }

    /** A user preset, current. */
    juce::File makeUserPresetCurrent (EditorRig& rig)
    {
        const auto file = presets (rig).getFolder (3).getChildFile ("Mine.preset");
        EXPECT_TRUE (presets (rig).saveTo (file));
        return file;
    }

    /** The export's save dialog, as the user opens it: the slots baked, a target chosen. */
    void openExportDialog (EditorRig& rig)
    {
        rig.slot (1).reloadImpulse();
        rig.slot (2).reloadImpulse();
        EXPECT_TRUE (rig.choose (rig.editor->exportPicker->comboBox, "BOSS"));
    }

    /** A dialog the user opens through the real editor, and how to see it on screen. */
    struct OpenDialog
    {
        const char* what;
        std::function<void (EditorRig&)> open;
        std::function<bool()> shown;
    };

    const std::vector<OpenDialog>& openDialogs()
    {
        static const std::vector<OpenDialog> cases {
            { "load file", [] (EditorRig& rig) { click (rig, MenuComponent::loadFile); },
              [] { return fileDialog ("Load preset file") != nullptr; } },
            { "save file", [] (EditorRig& rig) { click (rig, MenuComponent::saveFile); },
              [] { return fileDialog ("Save preset file") != nullptr; } },
            { "delete question", [] (EditorRig& rig) { makeUserPresetCurrent (rig); click (rig, MenuComponent::deletePreset); },
              [] { return alert ("Delete preset") != nullptr; } },
            { "update prompt", [] (EditorRig& rig) { strip (rig).updateCheckAnswered (true); },
              [] { return alert ("New plugin update") != nullptr; } },
            { "message of a refused save",
              [] (EditorRig& rig) { strip (rig).saveChosenFile (presets (rig).getFolder (1).getChildFile ("Mine.preset")); },
              [] { return alert ("Save preset file") != nullptr; } },
            { "export's save dialog", openExportDialog, [] { return fileDialog ("Please save your IR") != nullptr; } },
            { "overwrite question of the export's save dialog",
              [] (EditorRig& rig)
              {
                  const auto existing = rig.dataRoot.root.getChildFile ("there.wav");
                  existing.replaceWithText ("x");
                  openExportDialog (rig);
                  auto* box = fileDialog ("Please save your IR");
                  ASSERT_NE (box, nullptr);
                  childOfType<juce::FileBrowserComponent> (*box)->setFileName (existing.getFullPathName());
                  rig.mouse.click (*buttonIn (*box, "Save"));
              },
              [] { return alert ("File already exists") != nullptr; } },
            { "new-folder question of the save file dialog",
              [] (EditorRig& rig)
              {
                  click (rig, MenuComponent::saveFile);
                  auto* box = fileDialog ("Save preset file");
                  ASSERT_NE (box, nullptr);
                  rig.mouse.click (*buttonIn (*box, "New Folder"));
              },
              [] { return alert ("New Folder") != nullptr; } },
            { "message of a failed export",
              [] (EditorRig& rig)
              {
                  // The user types a name the export cannot write, in the real dialog.
                  openExportDialog (rig);
                  auto* box = fileDialog ("Please save your IR");
                  ASSERT_NE (box, nullptr);
                  childOfType<juce::FileBrowserComponent> (*box)->setFileName ("/proc/brimvault-export.wav");
                  rig.mouse.click (*buttonIn (*box, "Save"));
              },
              [] { return alert ("Export failed") != nullptr; } },
        };

        return cases;
    }

    [[noreturn]] void failChild (const char* why)
    {
        std::fprintf (stderr, "%s\n", why);
        std::fflush (stderr);
        std::_Exit (2);
    }

    /** A host releasing the plug-in while a dialog is open: the editor goes, then the
        processor, then JUCE's GUI (as ~ScopedJuceInitialiser_GUI does when the host drops the
        module). Runs in a child process; exits 0 when all of it went cleanly. What it finds
        wrong is told after the shutdown, so that the shutdown is tried in any case. */
    [[noreturn]] void releaseWithDialogOpen (const OpenDialog& dialog)
    {
        // Not a JUCE object: exit skips this frame's destructors, and JUCE would count it leaked.
        std::string wrong;

        {
            EditorRig rig;
            dialog.open (rig);

            if (! gui::pumpUntil (dialog.shown))
                failChild ("the dialog did not open");

            if (modalComponents() == 0)
                wrong += "the dialog was not modal\n";

            rig.closeEditor();

            if (modalComponents() != 0)
                wrong += "a dialog stayed modal after its editor closed\n";

            rig.processor.reset();
        }

        if (desktopWindows() != 0)
            wrong += "a window outlived the plug-in\n";

        juce::shutdownJuce_GUI();

        if (! wrong.empty())
            failChild (wrong.c_str());

        std::exit (0);
    }

    /** What a child printed: no JUCE assertion (Debug builds) and no leaked object. */
    class PrintsNoJuceComplaint : public ::testing::MatcherInterface<const std::string&>
    {
    public:
        bool MatchAndExplain (const std::string& printed, ::testing::MatchResultListener*) const override
        {
            return printed.find ("JUCE Assertion failure") == std::string::npos
                && printed.find ("Leaked objects") == std::string::npos;
        }

        void DescribeTo (std::ostream* os) const override { *os << "holds no JUCE assertion and no leak report"; }
    };

    ::testing::Matcher<const std::string&> printsNoJuceComplaint() { return ::testing::MakeMatcher (new PrintsNoJuceComplaint); }

    [[noreturn]] void answerUpdatePromptAfterItsStripIsGone()
    {
        {
            TemporaryDataRoot dataRoot;
            ScriptedDialogs dialogs;
            BrowserRecorder browser;
            auto processor = std::make_unique<PluginAudioProcessor>();
            auto menu = std::make_unique<MenuComponent> (*processor->presetManager);

            menu->updateCheckAnswered (true);

            if (dialogs.questions.size() != 1)
                failChild ("no update prompt");

            menu.reset();
            dialogs.answer (true);

            if (! browser.opened.empty())
                failChild ("the download page opened for a strip that is gone");
        }

        // Without JUCE's shutdown, which this child does not test.
        std::_Exit (0);
    }

    /** JUCE's alert and file dialog windows on the desktop. */
    int dialogWindows()
    {
        auto& desktop = juce::Desktop::getInstance();
        int count = 0;

        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)) != nullptr
                || dynamic_cast<juce::FileChooserDialogBox*> (desktop.getComponent (i)) != nullptr)
                ++count;

        return count;
    }

    /** The user presets on disk, with their contents. */
    juce::StringArray userPresets (EditorRig& rig)
    {
        juce::StringArray lines;

        for (const auto& f : presets (rig).getFolder (3).findChildFiles (juce::File::findFiles, true, "*.preset"))
            lines.add (f.getFullPathName() + " " + juce::String (f.loadFileAsString().hashCode64()));

        lines.sort (false);
        return lines;
    }
}

// Each case runs in a child process (the test binary again, for this test only): JUCE's
// GUI shutdown can run only once in a process.
TEST (DialogLifetimeDeathTest, ReleasingThePlugInWithADialogOpenClosesItAndJuceShutsDownCleanly)
{
    GUI_TEST_NEEDS_DISPLAY();
    // Threadsafe: the child starts afresh instead of forking a process with JUCE's threads.
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    // Where the platform's dialog is installed the chooser uses it, not JUCE's box tested here.
    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "zenity or kdialog is installed: the file dialogs would not be JUCE's own";

    for (const auto& dialog : openDialogs())
    {
        SCOPED_TRACE (dialog.what);
        EXPECT_EXIT (releaseWithDialogOpen (dialog), ::testing::ExitedWithCode (0), printsNoJuceComplaint());
    }
}

TEST (DialogLifetimeDeathTest, AnUpdatePromptAnsweredAfterItsStripIsGoneOpensNothing)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    // In a child: the update is offered once per process.
    EXPECT_EXIT (answerUpdatePromptAfterItsStripIsGone(), ::testing::ExitedWithCode (0), "");
}

TEST (DialogLifetime, RealDialogsAnswerTheEditorWhileItIsOpenAndCloseWithIt)
{
    GUI_TEST_NEEDS_DISPLAY();

    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "zenity or kdialog is installed: the file dialogs would not be JUCE's own";

    EditorRig rig;

    // The first button of the real question is its yes.
    const auto mine = makeUserPresetCurrent (rig);
    click (rig, MenuComponent::deletePreset);
    ASSERT_TRUE (gui::pumpUntil ([] { return alert ("Delete preset") != nullptr; }));
    rig.mouse.click (*buttonIn (*alert ("Delete preset"), "Yes"));
    EXPECT_TRUE (gui::pumpUntil ([&] { return ! mine.exists(); }));
    EXPECT_TRUE (gui::pumpUntil ([] { return modalComponents() == 0 && alert ("Delete preset") == nullptr; }));

    // The export writes what the real dialog names; its message is closed with OK.
    const auto exported = rig.dataRoot.root.getChildFile ("cab.wav");
    openExportDialog (rig);
    auto* box = fileDialog ("Please save your IR");
    ASSERT_NE (box, nullptr);
    childOfType<juce::FileBrowserComponent> (*box)->setFileName (exported.getFullPathName());
    rig.mouse.click (*buttonIn (*box, "Save"));
    EXPECT_TRUE (gui::pumpUntil ([&] { return exported.existsAsFile() && modalComponents() == 0; }));

    openExportDialog (rig);
    box = fileDialog ("Please save your IR");
    ASSERT_NE (box, nullptr);
    childOfType<juce::FileBrowserComponent> (*box)->setFileName ("/proc/brimvault-export.wav");
    rig.mouse.click (*buttonIn (*box, "Save"));
    ASSERT_TRUE (gui::pumpUntil ([] { return alert ("Export failed") != nullptr; }));
    rig.mouse.click (*buttonIn (*alert ("Export failed"), "OK"));
    EXPECT_TRUE (gui::pumpUntil ([] { return modalComponents() == 0 && alert ("Export failed") == nullptr; }));

    // Closing the editor takes each open dialog along; what JUCE still calls back later
    // reaches nothing, and the state stays as it was.
    for (const auto& dialog : openDialogs())
    {
        if (juce::String (dialog.what) == "update prompt")
            continue;   // offered once per process: the child processes above show it

        SCOPED_TRACE (dialog.what);
        dialog.open (rig);
        ASSERT_TRUE (gui::pumpUntil (dialog.shown));
        const auto state = stateWith (*rig.processor, {});
        const auto files = userPresets (rig);

        rig.closeEditor();
        EXPECT_EQ (modalComponents(), 0);
        EXPECT_EQ (dialogWindows(), 0);
        gui::pumpPending();
        gui::pumpPending();
        EXPECT_EQ (stateWith (*rig.processor, {}), state);
        EXPECT_EQ (userPresets (rig), files);

        rig.openEditor();
    }
}

TEST (DialogLifetime, AnExportAnsweredAfterItsEditorIsGoneWritesNothing)
{
    GUI_TEST_NEEDS_DISPLAY();
    EditorRig rig;
    ScriptedDialogs dialogs;
    const auto file = rig.dataRoot.root.getChildFile ("late.wav");

    openExportDialog (rig);
    ASSERT_EQ (dialogs.fileQuestions.size(), 1u);
    rig.closeEditor();
    dialogs.answerFile (file);

    EXPECT_FALSE (file.exists());
    EXPECT_TRUE (dialogs.messages.empty());
}
