/*
 * Drives the mic aim controls through a LibraryProcessor rig, simulated mouse input and parameter
 * changes made on a host thread. AimJoystick keeps two hidden sliders bound to the X and Z
 * parameters and turns clicks and drags on its strip into one begin, value, end gesture per step,
 * while HostEventLog records what reaches the host. JoystickComponent maps positions to a
 * direction and knob offset, ArrowJoystick lays out four arrows around that knob, and MicroTouch
 * only records a requested step. The last two tests delete controls while a host thread or a drag
 * is still feeding them.
 */
#include "PickerTestRig.h"
#include "GuiTestRig.h"

#include "editor/AimJoystick.h"
#include "editor/ArrowJoystick.h"
#include "editor/MicroTouch.h"
#include "menu/EmbeddedResources.h"

#include <atomic>
#include <thread>

namespace
{
    // Sizes at the slot editor's layout.
    constexpr int aimWidth = 97, aimHeight = 99;
    constexpr int touchWidth = 343, touchHeight = 304;

    /** True when every "begin" is followed by exactly one value and an "end", and nothing lies outside. */
    bool onlyCompleteGestures (const juce::String& log)
    {
        // Tokens are read in threes, so a log like "begin 2 end begin -1 end" passes, while a bare
        // value such as "4 -3" or a gesture cut short fails.
        auto tokens = juce::StringArray::fromTokens (log, " ", {});

        for (int i = 0; i < tokens.size(); i += 3)
            if (tokens[i] != "begin" || i + 2 >= tokens.size() || tokens[i + 2] != "end")
                return false;

        return true;
    }

    class AimJoystickTest : public ::testing::Test
    {
    protected:
        AimJoystickTest()
        {
            aim.setSize (aimWidth, aimHeight);
        }

        // Members are built in declaration order, so the rig exists before the joystick and the
        // log that take its state and parameter, and it is destroyed after them.
        LibraryProcessor rig;
        AimJoystick aim { rig.state(), "micAimX1", "micAimZ1" };
        HostEventLog xLog { rig.parameter ("micAimX1") };
        gui::Mouse mouse;
    };
}

TEST_F (AimJoystickTest, HiddenSlidersCarryTheParameters)
{
    EXPECT_EQ (aim.xSlider->getName(), "micAimX1");
    EXPECT_EQ (aim.zSlider->getName(), "micAimZ1");
    EXPECT_EQ (aim.xSlider->getRange(), juce::Range<double> (-6.0, 6.0));
    EXPECT_EQ (aim.zSlider->getRange(), juce::Range<double> (-2.0, 0.0));
    // The sliders have no parent, so they are never shown.
    EXPECT_EQ (aim.xSlider->getParentComponent(), nullptr);
    EXPECT_EQ (aim.zSlider->getParentComponent(), nullptr);
    // The marker starts on the parameter's current step.
    EXPECT_EQ (aim.markerStep, (int) rig.raw ("micAimX1"));
}

TEST_F (AimJoystickTest, ParameterChangesMoveTheSlidersWithoutAGesture)
{
    // Set on the message thread, the value reaches the sliders before setRaw returns.
    rig.setRaw ("micAimX1", 4.0f);
    rig.setRaw ("micAimZ1", -2.0f);
    EXPECT_EQ (aim.xSlider->getValue(), 4.0);
    EXPECT_EQ (aim.zSlider->getValue(), -2.0);

    // Host automation arrives on another thread and reaches the sliders on the message thread.
    std::thread host ([this] { rig.setRaw ("micAimX1", -3.0f); });
    host.join();
    // Joining first makes sure the change was made; the slider only follows once pumped messages
    // deliver it.
    EXPECT_TRUE (gui::pumpUntil ([this] { return aim.xSlider->getValue() == -3.0; }));
    gui::pumpPending();

    // Only the host's own values are logged, with no begin or end, so following them made no
    // gesture.
    EXPECT_EQ (xLog.text(), "4 -3");
    EXPECT_EQ (rig.raw ("micAimX1"), -3.0f);
}

TEST_F (AimJoystickTest, AutomationFromAHostThreadIsNeverSentBackAsAUserMove)
{
    // While the slider catches up with one value the host has already moved on: the value
    // it catches up with must not go back to the host as a gesture.
    std::atomic<bool> done { false };
    std::thread host ([&]
    {
        // i % 13 - 6 cycles through every step from -6 to 6, so the value keeps changing while the
        // slider lags behind.
        for (int i = 0; i < 20000; ++i)
            rig.setRaw ("micAimX1", (float) (i % 13 - 6));

        rig.setRaw ("micAimX1", 5.0f);
        done = true;
    });

    EXPECT_TRUE (gui::pumpUntil ([&] { return done && aim.xSlider->getValue() == 5.0; }, 20000));
    host.join();
    gui::pumpPending();

    EXPECT_FALSE (xLog.text().contains ("begin"));
    EXPECT_EQ (rig.raw ("micAimX1"), 5.0f);
}

TEST_F (AimJoystickTest, SettingASliderFromCodeIsOneCompleteGesture)
{
    // As the arrows, the joystick knob and the touch area do through the slot editor and the editor.
    aim.xSlider->setValue (2.0, juce::sendNotificationAsync);
    gui::pumpPending();
    EXPECT_EQ (xLog.text(), "begin 2 end");
    EXPECT_EQ (rig.raw ("micAimX1"), 2.0f);

    HostEventLog zLog (rig.parameter ("micAimZ1"));
    aim.zSlider->setValue (-1.0, juce::sendNotificationAsync);
    aim.zSlider->setValue (-2.0, juce::sendNotificationAsync);
    gui::pumpPending();
    // Two values set before pumping still give two separate gestures rather than one merged
    // change.
    EXPECT_EQ (zLog.text(), "begin -1 end begin -2 end");

    // The Z range clamps a step above 0.
    aim.zSlider->setValue (1.0, juce::sendNotificationAsync);
    EXPECT_EQ (rig.raw ("micAimZ1"), 0.0f);
}

TEST_F (AimJoystickTest, ClickChoosesTheStepUnderTheMouseOnRelease)
{
    GUI_TEST_NEEDS_DISPLAY();
    gui::ShownComponent shown (aim);

    struct Case
    {
        float x;
        int step;
    };

    // Zones 97 / 13 = 7 pixels wide; the last one takes the rest.
    const Case cases[] { { 0, -6 }, { 6, -6 }, { 7, -5 }, { 41, -1 }, { 42, 0 }, { 48, 0 },
                         { 49, 1 }, { 83, 5 }, { 84, 6 }, { 96, 6 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.x);
        // 3 is none of the expected steps, so each click must change the parameter and leave
        // exactly one full gesture in the cleared log.
        rig.setRaw ("micAimX1", 3.0f);
        xLog.clear();

        mouse.click (aim, { c.x, 50.0f });
        gui::pumpPending();

        EXPECT_EQ (rig.raw ("micAimX1"), (float) c.step);
        EXPECT_EQ (aim.markerStep, c.step);
        EXPECT_EQ (xLog.text(), "begin " + juce::String (c.step) + " end");
    }

    // A press alone does nothing.
    rig.setRaw ("micAimX1", 0.0f);
    xLog.clear();
    mouse.down (aim, { 90.0f, 50.0f });
    gui::pumpPending();
    EXPECT_EQ (xLog.text(), "");
    mouse.up (aim, { 90.0f, 50.0f });
    // At x 90, 90 / 7 = 12 falls in the last zone, step 6.
    EXPECT_EQ (xLog.text(), "begin 6 end");
}

TEST_F (AimJoystickTest, DragFollowsTheMouseBeyondBothEndsOneGesturePerStep)
{
    GUI_TEST_NEEDS_DISPLAY();
    gui::ShownComponent shown (aim);

    // Ending far beyond the left edge must clamp to -6, with every step passed on the way its own
    // complete gesture; the second drag checks the right edge, past 97.
    mouse.drag (aim, { 45.0f, 50.0f }, { -40.0f, 50.0f }, 12);
    gui::pumpPending();
    EXPECT_EQ (rig.raw ("micAimX1"), -6.0f);
    EXPECT_TRUE (onlyCompleteGestures (xLog.text())) << xLog.text();
    EXPECT_TRUE (xLog.text().endsWith ("begin -6 end")) << xLog.text();

    xLog.clear();
    mouse.drag (aim, { 10.0f, 50.0f }, { 140.0f, 50.0f }, 12);
    gui::pumpPending();
    EXPECT_EQ (rig.raw ("micAimX1"), 6.0f);
    EXPECT_TRUE (onlyCompleteGestures (xLog.text())) << xLog.text();
}

TEST_F (AimJoystickTest, DoubleClickAnywhereCentres)
{
    GUI_TEST_NEEDS_DISPLAY();
    gui::ShownComponent shown (aim);

    // Both ends of the strip must give 0, so a double-click centres whatever step is under the
    // mouse.
    for (auto x : { 2.0f, 90.0f })
    {
        rig.setRaw ("micAimX1", 5.0f);
        mouse.doubleClick (aim, { x, 20.0f });
        gui::pumpPending();
        EXPECT_EQ (rig.raw ("micAimX1"), 0.0f) << x;
        EXPECT_EQ (aim.markerStep, 0);
    }
}

TEST_F (AimJoystickTest, NarrowStripHasZonesOfWidthZero)
{
    aim.setSize (12, aimHeight);

    // With 12 / 13 = 0 every zone has no width, so x 0 and x 11 both land in the last step, and
    // only x -1, left of the strip, gives the first.
    aim.stepFromX (0);
    EXPECT_EQ (rig.raw ("micAimX1"), 6.0f);
    aim.stepFromX (11);
    EXPECT_EQ (rig.raw ("micAimX1"), 6.0f);
    aim.stepFromX (-1);
    EXPECT_EQ (rig.raw ("micAimX1"), -6.0f);
}

TEST_F (AimJoystickTest, MarkerIsDrawnAtTheLeftEdgeOfItsStep)
{
    // Left edge by step, as the strip's marks are drawn in the background.
    const int leftByStep[] { 0, 5, 11, 17, 23, 29, 35, 41, 47, 53, 59, 65, 71 };

    aim.markerStep = 0;
    // Positions are compared with step 0's painted area, so the artwork's own margins cancel out.
    const auto centre = paintedArea (gui::snapshot (aim));
    ASSERT_FALSE (centre.isEmpty()) << "the marker artwork draws something";
    EXPECT_TRUE (juce::Rectangle<int> (35, AimJoystick::markerTop, 28, 28).contains (centre)) << centre.toString();

    for (int step = -6; step <= 6; ++step)
    {
        aim.markerStep = step;
        const auto area = paintedArea (gui::snapshot (aim));
        EXPECT_EQ (area.getX() - centre.getX(), leftByStep[step + 6] - 35) << step;
        EXPECT_EQ (area.getY(), centre.getY()) << step;
    }
}

TEST (JoystickComponent, DirectionForMousePositions)
{
    JoystickComponent knob;
    knob.setSize (45, 46);

    struct Case
    {
        int x, y, direction;
        float dx, dy;
    };

    // Directions 1 to 4 are up, left, right and down, with a knob offset of 6 that way; a point
    // outside the 45 x 46 bounds, such as 22, -30, still picks a direction, while the corners, the
    // middle band and the zone borders give 0 and no offset.
    const Case cases[] {
        { 22, 0, 1, 0, -6 },   { 12, 10, 1, 0, -6 },  { 32, 10, 1, 0, -6 },  { 22, -30, 1, 0, -6 },
        { 0, 22, 2, -6, 0 },   { 10, 12, 2, -6, 0 },  { -50, 32, 2, -6, 0 },
        { 34, 22, 3, 6, 0 },   { 44, 12, 3, 6, 0 },   { 90, 32, 3, 6, 0 },
        { 22, 34, 4, 0, 6 },   { 12, 45, 4, 0, 6 },   { 32, 80, 4, 0, 6 },
        // corners, the middle band and the lines between the zones
        { 5, 5, 0, 0, 0 },     { 40, 40, 0, 0, 0 },   { 5, 40, 0, 0, 0 },    { 40, 5, 0, 0, 0 },
        { 22, 22, 0, 0, 0 },   { 11, 22, 0, 0, 0 },   { 33, 22, 0, 0, 0 },   { 22, 11, 0, 0, 0 },
        { 22, 33, 0, 0, 0 },   { 11, 5, 0, 0, 0 },    { 5, 11, 0, 0, 0 },    { 33, 40, 0, 0, 0 },
    };

    for (const auto& c : cases)
    {
        knob.directionAt (c.x, c.y);
        EXPECT_EQ (knob.direction, c.direction) << c.x << ", " << c.y;
        EXPECT_EQ (knob.knobOffsetX, c.dx) << c.x << ", " << c.y;
        EXPECT_EQ (knob.knobOffsetY, c.dy) << c.x << ", " << c.y;
    }
}

TEST (JoystickComponent, KnobPictureMovesTowardTheDirection)
{
    JoystickComponent knob;
    knob.knobImage = tolvermarch::EmbeddedResources::image ("joystick_knob_png");
    knob.setSize (45, 46);

    const auto rest = paintedArea (gui::snapshot (knob));
    ASSERT_FALSE (rest.isEmpty());
    // At rest the picture lies within a 6-pixel margin, and each direction shifts it by exactly
    // its 6-pixel offset.
    EXPECT_TRUE (juce::Rectangle<int> (6, 6, 32, 34).contains (rest)) << rest.toString();

    knob.directionAt (40, 22);
    EXPECT_EQ (paintedArea (gui::snapshot (knob)), rest.translated (6, 0));
    knob.directionAt (22, 0);
    EXPECT_EQ (paintedArea (gui::snapshot (knob)), rest.translated (0, -6));
}

namespace
{
    class ArrowJoystickTest : public ::testing::Test
    {
    protected:
        ArrowJoystickTest() { joystick.setSize (aimWidth, aimHeight); }

        LibraryProcessor rig;
        ArrowJoystick joystick { rig.state(), "micAimX1", "micAimZ1" };
        gui::Mouse mouse;
    };

    juce::Point<float> centreInJoystick (const juce::Component& arrow)
    {
        // The arrow's transform is applied to its local bounds and the result is offset by its
        // position, giving the centre in joystick coordinates, where a mouse event would hit it.
        return arrow.getLocalBounds().toFloat().transformedBy (arrow.getTransform())
            .translated ((float) arrow.getX(), (float) arrow.getY()).getCentre();
    }
}

TEST_F (ArrowJoystickTest, ArrowsSurroundTheKnob)
{
    // The knob is the last child, so it is painted over the arrows.
    EXPECT_EQ (joystick.getNumChildComponents(), 5);
    EXPECT_EQ (joystick.getChildComponent (0), joystick.upArrow.get());
    EXPECT_EQ (joystick.getChildComponent (4), joystick.knob.get());
    EXPECT_EQ (joystick.knob->getBounds(), juce::Rectangle<int> (25, 26, 45, 46));
    EXPECT_EQ (joystick.upArrow->getBounds(), juce::Rectangle<int> (0, 0, 17, 18));

    const std::pair<ArrowButton*, juce::Point<float>> centres[] {
        { joystick.upArrow.get(), { 47.0f, 14.5f } },
        { joystick.leftArrow.get(), { 13.5f, 49.0f } },
        { joystick.rightArrow.get(), { 81.5f, 49.0f } },
        { joystick.downArrow.get(), { 47.0f, 82.5f } },
    };

    for (const auto& [arrow, expected] : centres)
    {
        const auto centre = centreInJoystick (*arrow);
        EXPECT_NEAR (centre.x, expected.x, 1.0e-3) << arrow->getBounds().toString();
        EXPECT_NEAR (centre.y, expected.y, 1.0e-3) << arrow->getBounds().toString();
    }
}

TEST_F (ArrowJoystickTest, ArrowIsDownWhilePressedAndTouchesNoParameter)
{
    GUI_TEST_NEEDS_DISPLAY();
    gui::ShownComponent shown (joystick);
    HostEventLog xLog (rig.parameter ("micAimX1")), zLog (rig.parameter ("micAimZ1"));

    for (auto* arrow : { joystick.upArrow.get(), joystick.leftArrow.get(), joystick.rightArrow.get(),
                         joystick.downArrow.get() })
    {
        int stateChanges = 0;
        // Down then up must change the button's state at least twice; the handler is cleared
        // before stateChanges goes out of scope.
        arrow->shapeButton.onStateChange = [&] { ++stateChanges; };
        const auto centre = centreInJoystick (*arrow);

        mouse.down (joystick, centre);
        EXPECT_TRUE (arrow->shapeButton.isDown());
        mouse.up (joystick, centre);
        EXPECT_FALSE (arrow->shapeButton.isDown());
        EXPECT_FALSE (arrow->shapeButton.getToggleState());
        EXPECT_GE (stateChanges, 2);
        // Moving to a corner away from all the arrows ends the hover before the next arrow is
        // pressed.
        mouse.move (joystick, { 1.0f, 98.0f });
        arrow->shapeButton.onStateChange = nullptr;
    }

    // The arrows only animate here; neither parameter may receive any event.
    EXPECT_EQ (xLog.text() + zLog.text(), "");
}

TEST_F (ArrowJoystickTest, KnobDirectionFollowsADragAndResetsOnRelease)
{
    GUI_TEST_NEEDS_DISPLAY();
    gui::ShownComponent shown (joystick);
    auto& knob = *joystick.knob;

    // From the middle, a drag to 42, 20 lies in the right zone and one to 20, 2 lies in the up
    // zone.
    mouse.down (knob, { 22.0f, 22.0f });
    mouse.dragTo (knob, { 42.0f, 20.0f });
    EXPECT_EQ (knob.direction, JoystickComponent::right);
    mouse.dragTo (knob, { 20.0f, 2.0f });
    EXPECT_EQ (knob.direction, JoystickComponent::up);
    EXPECT_EQ (knob.knobOffsetY, -6.0f);
    mouse.up (knob, { 20.0f, 2.0f });
    EXPECT_EQ (knob.direction, JoystickComponent::none);
    EXPECT_EQ (knob.knobOffsetX, 0.0f);
    EXPECT_EQ (knob.knobOffsetY, 0.0f);
    EXPECT_FALSE (knob.ctrlHeld);

    // With ctrl held at the press every drag asks for the centre, also outside the knob.
    const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    mouse.down (knob, { 22.0f, 22.0f }, ctrl);
    EXPECT_TRUE (knob.ctrlHeld);
    mouse.dragTo (knob, { 42.0f, 20.0f }, ctrl);
    EXPECT_EQ (knob.direction, JoystickComponent::centre);
    mouse.dragTo (knob, { -60.0f, 200.0f }, ctrl);
    EXPECT_EQ (knob.direction, JoystickComponent::centre);
    EXPECT_EQ (knob.knobOffsetX, 0.0f);
    mouse.up (knob, { -60.0f, 200.0f });
    EXPECT_EQ (knob.direction, JoystickComponent::none);
    EXPECT_TRUE (knob.ctrlHeld) << "kept until the next press";
}

namespace
{
    class MicroTouchTest : public ::testing::Test
    {
    protected:
        LibraryProcessor rig;
        gui::Mouse mouse;
    };
}

TEST_F (MicroTouchTest, StepForPositionsBySlotAndDistance)
{
    struct Case
    {
        const char* slot;
        int z, x, step;
    };

    // For slot 1 at Z 0, steps -5 to 5 take eleven 7-pixel zones from x 112, so x 150 gives (150 -
    // 112) / 7 = 5, which is step 0, and x 189 begins step 6; Z and the slot move where that band
    // starts, to 130 and 153 for slot 1, and to 150, 132 and 109 for slot 2.
    const Case cases[] {
        { "1", 0, 0, -6 },    { "1", 0, 111, -6 },  { "1", 0, 112, -5 },  { "1", 0, 150, 0 },
        { "1", 0, 188, 5 },   { "1", 0, 189, 6 },   { "1", 0, 342, 6 },
        { "1", -1, 129, -6 }, { "1", -1, 130, -5 }, { "1", -1, 206, 5 },  { "1", -1, 207, 6 },
        { "1", -2, 152, -6 }, { "1", -2, 153, -5 }, { "1", -2, 229, 5 },  { "1", -2, 230, 6 },
        { "2", 0, 149, -6 },  { "2", 0, 150, -5 },  { "2", 0, 226, 5 },   { "2", 0, 227, 6 },
        { "2", -1, 131, -6 }, { "2", -1, 208, 5 },  { "2", -1, 209, 6 },
        { "2", -2, 108, -6 }, { "2", -2, 109, -5 }, { "2", -2, 185, 5 },  { "2", -2, 186, 6 },
    };

    for (const auto& c : cases)
    {
        MicroTouch touch (rig.state(), c.slot);
        // Each case makes a fresh touch area and sets the slot's Z before moveTo computes the
        // step.
        rig.setRaw (juce::String ("micAimZ") + c.slot, (float) c.z);
        touch.moveTo (c.x);
        EXPECT_EQ (touch.requestedStep, c.step) << "slot " << c.slot << " z " << c.z << " x " << c.x;
    }
}

TEST_F (MicroTouchTest, DragChoosesDoubleClickCentresClickDoesNothing)
{
    GUI_TEST_NEEDS_DISPLAY();
    MicroTouch touch (rig.state(), "2");
    touch.setSize (touchWidth, touchHeight);
    gui::ShownComponent shown (touch);
    HostEventLog xLog (rig.parameter ("micAimX2"));

    struct Case
    {
        float from, to;
        int step;
    };

    // With micAimZ2 at 0, slot 2's band starts at 150, so ending at 140 gives -6, 160 gives -4,
    // and 187 gives (187 - 150) / 7 = 5, which is step 0.
    const Case drags[] { { 100.0f, 140.0f, -6 }, { 200.0f, 160.0f, -4 }, { 150.0f, 300.0f, 6 }, { 260.0f, 187.0f, 0 } };

    for (const auto& d : drags)
    {
        // Cleared first, so each drag must set it again.
        touch.stepPending = false;
        mouse.drag (touch, { d.from, 150.0f }, { d.to, 150.0f });
        EXPECT_TRUE (touch.stepPending) << d.to;
        EXPECT_EQ (touch.requestedStep, d.step) << d.to;
    }

    touch.stepPending = false;
    // A preset step shows that a plain click leaves the request untouched.
    touch.requestedStep = 4;
    mouse.click (touch, { 120.0f, 150.0f });
    EXPECT_FALSE (touch.stepPending);
    EXPECT_EQ (touch.requestedStep, 4);
    EXPECT_TRUE (touch.hasKeyboardFocus (false)) << "a click takes the focus";

    mouse.doubleClick (touch, { 330.0f, 10.0f });
    EXPECT_TRUE (touch.stepPending);
    EXPECT_EQ (touch.requestedStep, 0);

    // The touch area only chooses; the editor's timer applies the step.
    EXPECT_EQ (xLog.text(), "");
    // The touch area paints nothing, so whatever lies behind it stays visible.
    EXPECT_TRUE (paintedArea (gui::snapshot (touch)).isEmpty());
}

TEST (MicPositionControls, SurviveDeletionWhileTheirParametersChangeOnAnotherThread)
{
    LibraryProcessor rig;
    std::atomic<bool> running { true };

    std::thread host ([&]
    {
        for (int i = 0; running; ++i)
        {
            rig.setRaw ("micAimX1", (float) (i % 13 - 6));
            rig.setRaw ("micAimZ1", (float) -(i % 3));
            std::this_thread::sleep_for (std::chrono::microseconds (200));   // one change a host block
        }
    });

    for (int round = 0; round < 60; ++round)
    {
        // Each round builds a joystick, lets pending messages reach it, queues an async slider
        // change and deletes the joystick before that change is delivered, while the host thread
        // keeps changing both parameters it follows.
        auto aim = std::make_unique<AimJoystick> (rig.state(), "micAimX1", "micAimZ1");
        aim->setSize (aimWidth, aimHeight);
        gui::pumpPending();
        aim->xSlider->setValue (round % 13 - 6, juce::sendNotificationAsync);
        aim.reset();
        gui::pumpPending();
    }

    running = false;
    host.join();
}

TEST (MicPositionControls, SurviveDeletionDuringAMouseDrag)
{
    GUI_TEST_NEEDS_DISPLAY();
    LibraryProcessor rig;

    struct Case
    {
        const char* what;
        // make builds the control, and dragged picks the component inside it that receives the
        // mouse.
        std::function<std::unique_ptr<juce::Component>()> make;
        std::function<juce::Component& (juce::Component&)> dragged;
    };

    const Case cases[] {
        { "aim strip", [&] { return std::make_unique<AimJoystick> (rig.state(), "micAimX1", "micAimZ1"); },
          [] (juce::Component& c) -> juce::Component& { return c; } },
        { "joystick knob", [&] { return std::make_unique<ArrowJoystick> (rig.state(), "micAimX1", "micAimZ1"); },
          [] (juce::Component& c) -> juce::Component& { return *static_cast<ArrowJoystick&> (c).knob; } },
        { "arrow", [&] { return std::make_unique<ArrowJoystick> (rig.state(), "micAimX1", "micAimZ1"); },
          [] (juce::Component& c) -> juce::Component& { return static_cast<ArrowJoystick&> (c).rightArrow->shapeButton; } },
        { "touch area", [&] { return std::make_unique<MicroTouch> (rig.state(), "1"); },
          [] (juce::Component& c) -> juce::Component& { return c; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::Component window;
        window.setSize (400, 320);
        gui::ShownComponent shown (window);
        gui::Mouse mouse;

        auto control = c.make();
        control->setBounds (0, 0, aimWidth, aimHeight);
        window.addAndMakeVisible (*control);

        auto& target = c.dragged (*control);
        const auto start = target.getLocalBounds().toFloat().getCentre();
        // Taken before the deletion, since target goes away with the control.
        const auto inWindow = window.getLocalPoint (&target, start);
        mouse.down (target, start);
        mouse.dragTo (target, start + juce::Point<float> (15.0f, 3.0f));

        // The control is deleted mid-drag; the rest of the drag and the release go to the window.
        control.reset();

        mouse.dragTo (window, inWindow + juce::Point<float> (30.0f, 5.0f));
        mouse.up (window, inWindow + juce::Point<float> (30.0f, 5.0f));
        gui::pumpPending();
    }
}
