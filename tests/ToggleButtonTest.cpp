/*
 * Tests ToggleButton, which binds a picture button to a parameter of the shared state through an
 * attachment. The kind number picks the pair of off and on pictures; kinds 0 and 7 are expected to
 * get the same pictures as kind 6. Tests check that two buttons on one parameter follow it from
 * any thread, that a click and the return key each make one gesture, and what is drawn while on or
 * held down. An unknown parameter must leave the button unbound but still working.
 */
#include "ControlTestRig.h"

#include "editor/ToggleButton.h"
#include "menu/EmbeddedResources.h"

using tolvermarch::EmbeddedResources;

namespace
{
    struct KindCase
    {
        int kind;
        const char* parameterId;
        const char* pictures;
        // Width and height are the expected pixel size of the off picture.
        int width, height;
    };

    // The last two rows use kinds outside 1 to 6 and expect the listen pictures.
    const KindCase kindCases[] {
        { 1, "bypass1", "toggle_bypass", 135, 40 },
        { 2, "wowfx", "toggle_wowfx", 138, 71 },
        { 3, "magic", "toggle_magic", 138, 71 },
        { 4, "linkcut2", "toggle_linkcut", 49, 33 },
        { 5, "swap1", "toggle_swap", 143, 52 },
        { 6, "listen", "toggle_listen", 95, 49 },
        { 0, "listen", "toggle_listen", 95, 49 },
        { 7, "listen", "toggle_listen", 95, 49 },
    };
}

TEST (ToggleButton, EachKindShowsItsOwnPicturePair)
{
    ControlTestRig rig;

    for (const auto& c : kindCases)
    {
        SCOPED_TRACE (c.kind);
        ToggleButton toggle (rig.state, c.parameterId, c.kind);
        const juce::String name (c.pictures);

        // The image getters are called with different arguments here and below, and the test
        // expects the picture not to depend on them.
        EXPECT_EQ (toggle.normalImage ("ignored"), EmbeddedResources::image (name + "_off_png"));
        EXPECT_EQ (toggle.downImage ("ignored"), EmbeddedResources::image (name + "_on_png"));
        EXPECT_EQ (toggle.normalImage ({}).getBounds(), juce::Rectangle<int> (c.width, c.height));
        EXPECT_EQ (toggle.button->getNormalImage(), toggle.normalImage ({}));
        EXPECT_EQ (toggle.button->getDownImage(), toggle.downImage ({}));
        // Each button is named after its parameter id followed by "_name".
        EXPECT_EQ (toggle.button->getName(), juce::String (c.parameterId) + "_name");
        EXPECT_EQ (toggle.kind, c.kind);
    }
}

TEST (ToggleButton, FollowsTheParameterAndTwoButtonsOnOneParameterAgree)
{
    ControlTestRig rig;
    rig.set ("swap1", 1.0f);

    ToggleButton first (rig.state, "swap1", 5);
    ToggleButton second (rig.state, "swap1", 5);
    EXPECT_TRUE (first.button->getToggleState());

    rig.set ("swap1", 0.0f);
    EXPECT_FALSE (first.button->getToggleState());
    EXPECT_FALSE (second.button->getToggleState());

    // A host thread: the attachment brings the change to the message thread.
    std::thread ([&] { rig.set ("swap1", 1.0f); }).join();
    EXPECT_TRUE (gui::pumpUntil ([&] { return first.button->getToggleState() && second.button->getToggleState(); }));

    // A synchronous toggle on one button writes the parameter at once, and the other button
    // follows it.
    second.button->setToggleState (false, juce::sendNotificationSync);
    EXPECT_EQ (rig.raw ("swap1"), 0.0f);
    EXPECT_FALSE (first.button->getToggleState());
}

TEST (ToggleButton, ClickAndKeyEachToggleTheParameterInOneGesture)
{
    GUI_TEST_NEEDS_DISPLAY();
    ControlTestRig rig;
    ToggleButton toggle (rig.state, "wowfx", 2);
    toggle.setSize (87, 45);
    gui::ShownComponent shown (toggle);
    GestureLog log (rig.parameter ("wowfx"));
    gui::Mouse mouse;

    mouse.click (*toggle.button);
    EXPECT_EQ (rig.raw ("wowfx"), 1.0f);
    EXPECT_TRUE (toggle.button->getToggleState());

    mouse.click (*toggle.button);
    EXPECT_EQ (rig.raw ("wowfx"), 0.0f);

    ASSERT_TRUE (gui::pressKey (*toggle.button, juce::KeyPress (juce::KeyPress::returnKey)));
    // The effect of the key is awaited here, not read at once.
    EXPECT_TRUE (gui::pumpUntil ([&] { return rig.raw ("wowfx") == 1.0f; }));

    // Two clicks and one key press make three gestures, each begun and ended, with no change sent
    // outside a gesture.
    EXPECT_EQ (log.begins, 3);
    EXPECT_TRUE (log.balanced());
    EXPECT_EQ (log.changesOutsideGesture, 0);
}

TEST (ToggleButton, DrawsTheOnPictureWhileOnOrHeldDown)
{
    GUI_TEST_NEEDS_DISPLAY();
    ControlTestRig rig;
    ToggleButton toggle (rig.state, "wowfx", 2);
    toggle.setSize (138, 71);
    gui::ShownComponent shown (toggle);
    gui::Mouse mouse;

    const auto off = gui::snapshot (toggle);
    rig.set ("wowfx", 1.0f);
    const auto on = gui::snapshot (toggle);
    rig.set ("wowfx", 0.0f);

    EXPECT_FALSE (pixels::sameImage (off, on));

    const auto centre = toggle.getLocalBounds().toFloat().getCentre();
    mouse.down (*toggle.button, centre);
    // Held down but still off: the picture must already be the on one.
    const auto held = gui::snapshot (toggle);
    const auto outside = centre + juce::Point<float> (500.0f, 0.0f);
    mouse.dragTo (*toggle.button, outside);
    mouse.up (*toggle.button, outside); // released away from the button: no click

    EXPECT_TRUE (pixels::sameImage (held, on));
    // Released away from the button, so the parameter stays off and the picture returns to the off
    // one.
    EXPECT_EQ (rig.raw ("wowfx"), 0.0f);
    EXPECT_TRUE (pixels::sameImage (gui::snapshot (toggle), off));
}

TEST (ToggleButton, UnknownParameterLeavesTheButtonUnboundButWorking)
{
    ControlTestRig rig;
    ToggleButton toggle (rig.state, "noSuchParameter", 1);

    // There is no parameter of that name, so no attachment exists.
    EXPECT_EQ (toggle.attachment, nullptr);
    toggle.button->triggerClick();
    // The unbound button still toggles its own state when clicked.
    EXPECT_TRUE (gui::pumpUntil ([&] { return toggle.button->getToggleState(); }));
}
