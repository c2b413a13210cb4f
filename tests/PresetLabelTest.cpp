/*
 * Tests the preset name label: how the number prefix is formatted, how a double-click edit filters
 * typed text and tells listeners, and where the painted prefix and name fall in the image. The
 * fixture shows a 608 by 40 label numbered 6 named "Mix Blend" and registers a recorder as
 * listener. Editing opens the inner label's editor with a double-click, sends key presses and
 * commits with Return, pumping messages until the editor closes. Painting tests take snapshots and
 * scan pixel columns for red ink, comparing run widths and gaps.
 */
#include "GuiTestRig.h"

#include "menu/Label.h"

using tolvermarch::Label;

namespace
{
    /** Runs of columns holding red ink, left to right, as [first, last + 1). */
    std::vector<juce::Range<int>> redColumns (const juce::Image& image, int fromX = 0)
    {
        std::vector<juce::Range<int>> runs;

        for (int x = fromX; x < image.getWidth(); ++x)
        {
            bool red = false;

            // A column counts as red once any pixel in it is strongly red, weakly green and nearly
            // opaque; the scan of that column stops there.
            for (int y = 0; y < image.getHeight() && ! red; ++y)
                if (auto p = image.getPixelAt (x, y); p.getRed() > 150 && p.getGreen() < 80 && p.getAlpha() > 200)
                    red = true;

            if (! red)
                continue;

            // A red column right after the last run extends it; otherwise it opens a new run. For
            // example, red columns 3, 4, 5 and 8 give [3,6) and [8,9).
            if (! runs.empty() && runs.back().getEnd() == x)
                runs.back().setEnd (x + 1);
            else
                runs.push_back ({ x, x + 1 });
        }

        return runs;
    }

    int inkWidth (const std::vector<juce::Range<int>>& runs)
    {
        // The span from the first run's start to the last run's end, gaps included; the example
        // above gives 9 - 3 = 6.
        return runs.empty() ? 0 : runs.back().getEnd() - runs.front().getStart();
    }

    struct NameRecorder : Label::Listener
    {
        void labelTextChanged (int number, juce::String text) override { heard.push_back ({ number, text }); }

        std::vector<std::pair<int, juce::String>> heard;
    };

    /** A label at the strip's size in a window of its own, showing a name set by its owner. */
    class PresetLabelTest : public ::testing::Test
    {
    protected:
        PresetLabelTest()
        {
            label.setBounds (0, 0, 608, 40);
            label.presetNumber = 6;
            label.labelText = "Mix Blend";
            // The name is set without notification, so the recorder hears only edits made in a
            // test.
            label.innerLabel.setText (label.labelText, juce::dontSendNotification);
            label.listeners.add (&recorder);
        }

        juce::TextEditor* openEditor()
        {
            // The double-click lands at x 60, inside the inner label, which starts at x 49.
            mouse.doubleClick (label.innerLabel, { 60.0f, 20.0f });
            // The editor opens asynchronously, so messages are pumped until it exists; nullptr
            // comes back if it never does.
            gui::pumpUntil ([this] { return label.innerLabel.getCurrentTextEditor() != nullptr; });
            return label.innerLabel.getCurrentTextEditor();
        }

        void type (juce::TextEditor& editor, const juce::String& text)
        {
            for (auto c : text)
                ASSERT_TRUE (gui::pressKey (editor, juce::KeyPress ((int) c, 0, c)));
        }

        /** Return commits through a posted message. */
        void pressReturn (juce::TextEditor& editor)
        {
            ASSERT_TRUE (gui::pressKey (editor, juce::KeyPress (juce::KeyPress::returnKey)));
            ASSERT_TRUE (gui::pumpUntil ([this] { return label.innerLabel.getCurrentTextEditor() == nullptr; }));
        }

        Label label;
        NameRecorder recorder;
        gui::Mouse mouse;
    };
}

TEST (PresetLabelNumber, CountsFactoryPresetsFromZeroAndOthersFromOne)
{
    struct Case { int number; bool factory; const char* expected; };
    // Factory numbers print as they are and the others one higher, padded to two digits and
    // growing past them: 8 gives "09." and 99 gives "100.".
    const Case cases[] { { 0, true, "00." }, { 0, false, "01." }, { 8, false, "09." }, { 9, false, "10." },
                         { 9, true, "09." }, { 99, false, "100." } };

    for (const auto& c : cases)
        EXPECT_EQ (Label::formatNumber (c.number, c.factory), c.expected) << c.number << " " << c.factory;
}

TEST_F (PresetLabelTest, ADoubleClickOpensTheNameKeepingItsSpacesAndReturnTellsTheListeners)
{
    GUI_TEST_NEEDS_DISPLAY();
    gui::ShownComponent shown (label);

    auto* editor = openEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getText(), "Mix Blend");

    type (*editor, "Tone2");
    pressReturn (*editor);

    ASSERT_EQ (recorder.heard.size(), 1u);
    // The listener gets the label's unchanged number 6 together with the new text.
    EXPECT_EQ (recorder.heard[0], std::make_pair (6, juce::String ("Tone2")));
    EXPECT_EQ (label.labelText, "Tone2");
    EXPECT_EQ (label.presetNumber, 6);
}

TEST_F (PresetLabelTest, TypedNamesTakeLettersIncludingWAndDigitsUpToTwentyCharacters)
{
    GUI_TEST_NEEDS_DISPLAY();
    gui::ShownComponent shown (label);

    struct Case { const char* typed; const char* kept; };
    // Typed spaces and punctuation are dropped, letters including w and digits are kept, and 26
    // letters are cut to the first 20.
    const Case cases[] {
        { "Warm", "Warm" },
        { "wide w2", "widew2" },
        { "a.b-c!_/d?", "abcd" },
        { "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRST" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        auto* editor = openEditor();
        ASSERT_NE (editor, nullptr);

        type (*editor, c.typed);
        EXPECT_EQ (editor->getText(), c.kept);

        pressReturn (*editor);
        EXPECT_EQ (label.labelText, c.kept);
    }
}

TEST_F (PresetLabelTest, PaintsThePrefixAndTheNameInRedOnTheDarkField)
{
    label.isFactory = true;
    // resized is called by hand to lay out the factory prefix before the snapshot.
    label.resized();
    const auto image = gui::snapshot (label);
    gui::savePng (image, gui::pictureFolder().getChildFile ("preset-label.png"));

    // 8 % of 608 is 48.64, and the name starts at column 49.
    EXPECT_EQ (label.innerLabel.getX(), 49);
    EXPECT_EQ (image.getPixelAt (2, 2), juce::Colour (Label::fieldColour));

    // Red columns: the prefix from 1.5 % of the width, the name from 8 %.
    auto redIn = [&image] (int x)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            if (auto p = image.getPixelAt (x, y); p.getRed() > 150 && p.getGreen() < 80)
                return true;

        return false;
    };

    int firstRed = -1, firstNameRed = -1;

    // The scan stops once both the first red column and the first red column of the name are
    // found.
    for (int x = 0; x < image.getWidth() && (firstRed < 0 || firstNameRed < 0); ++x)
    {
        if (firstRed < 0 && redIn (x))
            firstRed = x;

        if (x >= 49 && firstNameRed < 0 && redIn (x))
            firstNameRed = x;
    }

    // 1.5 % of 608 is 9.12, so the prefix ink should start between columns 9 and 19.
    EXPECT_GE (firstRed, 9);
    EXPECT_LT (firstRed, 20);
    EXPECT_GE (firstNameRed, 49);
    EXPECT_LT (firstNameRed, 70);
}

TEST_F (PresetLabelTest, AWordSpaceTakesACellAndThePointStaysVisibleInTheLabelAndTheMenu)
{
    // "8" lights every segment, so its cell is fully inked: "8 8" spans what "888" spans.
    auto labelInk = [this] (const juce::String& name)
    {
        // Number 0 on a non-factory label gives the prefix "01.".
        label.presetNumber = 0;
        label.isFactory = false;
        label.innerLabel.setText (name, juce::dontSendNotification);
        return gui::snapshot (label);
    };

    auto menuInk = [] (const juce::String& text)
    {
        tolvermarch::LabelLookAndFeel lookAndFeel;
        lookAndFeel.setColour (juce::PopupMenu::textColourId, juce::Colours::red);
        juce::Image image (juce::Image::ARGB, 608, 50, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        // The row is drawn as an active, non-highlighted item without icon or shortcut, in red on
        // black.
        lookAndFeel.drawPopupMenuItem (g, image.getBounds(), false, true, false, false, false, text, {}, nullptr, nullptr);
        return image;
    };

    const auto spaced = labelInk ("8 8"), solid = labelInk ("888");
    gui::savePng (spaced, gui::pictureFolder().getChildFile ("preset-label-spaced.png"));
    // Measured from column 49, so only the name counts; equal widths mean the space took a full
    // character cell.
    EXPECT_EQ (inkWidth (redColumns (spaced, 49)), inkWidth (redColumns (solid, 49)));

    const auto menuSpaced = menuInk ("00.8 8"), menuSolid = menuInk ("00.888");
    gui::savePng (menuSpaced, gui::pictureFolder().getChildFile ("preset-menu-row.png"));
    EXPECT_EQ (inkWidth (redColumns (menuSpaced)), inkWidth (redColumns (menuSolid)));

    // The prefix "01.": the point is ink of its own after the "1", clear of it and more than a sliver.
    const auto prefix = redColumns (spaced.getClippedImage ({ 0, 0, 49, spaced.getHeight() }));
    ASSERT_GE (prefix.size(), 3u);
    EXPECT_GE (prefix.back().getLength(), 3);
    EXPECT_GE (prefix.back().getStart() - prefix[prefix.size() - 2].getEnd(), 2);

    // In the menu the point stands between the number and the name, clear of both.
    const auto row = redColumns (menuSolid);
    // The first run at most 8 columns wide is taken as the point; it must not be the first run, so
    // the number's ink comes before it.
    const auto point = std::find_if (row.begin(), row.end(), [] (auto run) { return run.getLength() <= 8; });
    ASSERT_NE (point, row.end());
    ASSERT_NE (point, row.begin());
    EXPECT_GE (point->getLength(), 3);
}
