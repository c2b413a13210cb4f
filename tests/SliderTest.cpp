/*
 * Tests for the KnobSlider and LinearSlider controls bound to a ControlTestRig's parameter state.
 * The tests check that a control's kind picks its slider style and layout, where the thumb is
 * drawn for a value, which way the knob pointer points, that a knob stays inside its bounds, and
 * that a control follows parameter changes from another thread and turns mouse input into host
 * gestures. layoutOf asks the slider's look-and-feel for JUCE's slider layout. pointerAngle
 * measures the drawn pointer from a snapshot. Several tests set the parameter with rig.set before
 * they construct the control, so the control shows that value from the start.
 */
#include "ControlTestRig.h"

#include "editor/KnobSlider.h"
#include "editor/LinearSlider.h"

#include <cmath>

namespace
{
    // dynamic_cast to a reference throws std::bad_cast if the slider's look-and-feel does not
    // implement LookAndFeelMethods.
    juce::Slider::SliderLayout layoutOf (juce::Slider& slider)
    {
        return dynamic_cast<juce::Slider::LookAndFeelMethods&> (slider.getLookAndFeel()).getSliderLayout (slider);
    }

    /** Direction (radians clockwise from straight up) of the knob's dark pointer line as drawn. */
    float pointerAngle (const juce::Image& snapshot, juce::Point<float> knobCentre)
    {
        // The offsets of all dark, nearly opaque pixels from the knob centre are summed; adding
        // 0.5 measures from each pixel's centre. The summed vector points along the pointer,
        // provided the pointer is the only dark part drawn.
        double sx = 0, sy = 0;
        int n = 0;

        for (int y = 0; y < snapshot.getHeight(); ++y)
            for (int x = 0; x < snapshot.getWidth(); ++x)
            {
                const auto c = snapshot.getPixelAt (x, y);

                if (c.getAlpha() > 200 && c.getBrightness() < 0.3f)
                {
                    sx += x + 0.5 - knobCentre.x;
                    sy += y + 0.5 - knobCentre.y;
                    ++n;
                }
            }

        // More than 10 matching pixels are needed, or the angle would come from noise.
        EXPECT_GT (n, 10) << "no pointer drawn";
        // Screen y grows downward, so -sy points up. A pointer straight up gives atan2(0,
        // positive) = 0, and one pointing right gives π/2, which makes the angle clockwise from
        // the top.
        return (float) std::atan2 (sx, -sy);
    }
}

TEST (SliderControls, KindChoosesLookStyleAndLayout)
{
    ControlTestRig rig;

    struct Case
    {
        bool knob;
        const char* id;
        int kind;
        juce::Slider::SliderStyle style;
        juce::Rectangle<int> sliderBounds; // empty: JUCE's own layout
    };

    // For easySlider1, kinds 0 and 5 keep the bounds of kind 4 but fall back to a horizontal
    // style. Kind 0 for volume gives the same result as kind 3.
    const Case cases[] {
        { false, "micDegree1", 1, juce::Slider::LinearHorizontal, {} },
        { false, "mix", 2, juce::Slider::LinearHorizontal, { 20, 10, 153, 6 } },
        { false, "phase2", 3, juce::Slider::LinearHorizontal, { 20, 10, 15, 6 } },
        { false, "easySlider1", 4, juce::Slider::LinearVertical, { 3, 22, 70, 193 } },
        { false, "easySlider1", 0, juce::Slider::LinearHorizontal, { 3, 22, 70, 193 } },
        { false, "easySlider1", 5, juce::Slider::LinearHorizontal, { 3, 22, 70, 193 } },
        { true, "bass", 1, juce::Slider::RotaryVerticalDrag, { -4, 0, 61, 61 } },
        { true, "pan1", 2, juce::Slider::RotaryVerticalDrag, { -9, -8, 76, 76 } },
        { true, "volume", 3, juce::Slider::RotaryVerticalDrag, { -7, -3, 78, 78 } },
        { true, "volume", 0, juce::Slider::RotaryVerticalDrag, { -7, -3, 78, 78 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " kind " + juce::String (c.kind));
        std::unique_ptr<BoundSlider> control;

        if (c.knob)
            control = std::make_unique<KnobSlider> (rig.state, c.id, c.kind);
        else
            control = std::make_unique<LinearSlider> (rig.state, c.id, c.kind);


        // The layout depends on the slider's size, so the expected rectangles hold for this
        // 150×240 control.
        control->setSize (150, 240);
        auto& slider = *control->slider;
        // The name is the parameter id plus "_name". FollowTheParameterFromAnyThread strips that
        // suffix to get the id back.
        EXPECT_EQ (slider.getName(), juce::String (c.id) + "_name");
        EXPECT_EQ (slider.getSliderStyle(), c.style);

        const auto layout = layoutOf (slider);

        if (! c.sliderBounds.isEmpty())
        {
            EXPECT_EQ (layout.sliderBounds, c.sliderBounds);
            EXPECT_TRUE (layout.textBoxBounds.isEmpty());
        }

        // No control of these shows its value as text.
        for (auto* child : slider.getChildren())
            if (dynamic_cast<juce::Label*> (child) != nullptr)
            {
                // A Label child is allowed only if it is hidden or has no area.
                EXPECT_TRUE (! child->isVisible() || child->getBounds().isEmpty());
            }
    }
}

// Each expected thumb is half the size of its stored picture, rounded down. thumb_phase_png at
// 41×41 gives 20×20, and thumb_vertical_png at 121×74 gives 60×37.
TEST (SliderControls, ThumbCentresOnTheValuePositionAtHalfItsStoredSize)
{
    ControlTestRig rig;

    struct Case
    {
        const char* id;
        int kind;
        juce::Rectangle<int> size;
        float raw;
        juce::Point<float> centre;
        juce::Point<int> thumbSize;
    };

    // The centres follow the track from the layout test. For mix, raw 0 sits at x 20 and raw 100
    // at x 20 + 153 = 173. For the vertical slider, raw 0 is at the track bottom, 22 + 193 = 215,
    // and raw 10 is at its top, 22.
    const Case cases[] {
        // The mix cap's picture is 38 high, but the cap and its shadow take the middle 25 of it.
        { "mix", 2, { 187, 32 }, 0.0f, { 20.0f, 13.0f }, { 23, 25 } },
        { "mix", 2, { 187, 32 }, 100.0f, { 173.0f, 13.0f }, { 23, 25 } },
        { "phase1", 3, { 48, 26 }, 0.0f, { 20.0f, 13.0f }, { 20, 20 } },
        { "phase1", 3, { 48, 26 }, 1.0f, { 35.0f, 13.0f }, { 20, 20 } },
        { "easySlider2", 4, { 76, 240 }, 0.0f, { 38.0f, 215.0f }, { 60, 37 } },
        { "easySlider2", 4, { 76, 240 }, 10.0f, { 38.0f, 22.0f }, { 60, 37 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " at " + juce::String (c.raw));
        rig.set (c.id, c.raw);
        LinearSlider control (rig.state, c.id, c.kind);
        control.setBounds (c.size);

        // What a thumb shows lies inside its control.
        const auto expected = juce::Rectangle<float> ((float) c.thumbSize.x, (float) c.thumbSize.y).withCentre (c.centre);
        EXPECT_TRUE (control.getLocalBounds().toFloat().contains (expected)) << expected.toString();
        // The drawn thumb is found from the opaque pixels of a snapshot. Each edge may differ from
        // the expected rectangle by up to 2 pixels.
        const auto drawn = pixels::opaqueBounds (gui::snapshot (control), {}, 0).toFloat();
        EXPECT_NEAR (drawn.getX(), expected.getX(), 2.0f) << drawn.toString();
        EXPECT_NEAR (drawn.getRight(), expected.getRight(), 2.0f) << drawn.toString();
        EXPECT_NEAR (drawn.getY(), expected.getY(), 2.0f) << drawn.toString();
        EXPECT_NEAR (drawn.getBottom(), expected.getBottom(), 2.0f) << drawn.toString();
    }
}

TEST (SliderControls, KnobPointerTurnsWithTheValue)
{
    ControlTestRig rig;
    // The angle in radians that the pointer must reach at either end of the range: minus at the
    // minimum and plus at the maximum.
    constexpr float fullTurn = 2.042035f;

    struct Case
    {
        const char* id;
        int kind;
        juce::Rectangle<int> size;
        juce::Point<float> knobCentre;
        float raw;
        float angle;
    };

    // The angle is linear in the value. pan1 at 25, halfway from its centre 0 to its maximum 50,
    // expects half of fullTurn. volume has its centre at 50.
    const Case cases[] {
        { "pan1", 2, { 60, 60 }, { 29.0f, 30.0f }, -50.0f, -fullTurn },
        { "pan1", 2, { 60, 60 }, { 29.0f, 30.0f }, 0.0f, 0.0f },
        { "pan1", 2, { 60, 60 }, { 29.0f, 30.0f }, 50.0f, fullTurn },
        { "pan1", 2, { 60, 60 }, { 29.0f, 30.0f }, 25.0f, fullTurn / 2.0f },
        { "bass", 1, { 52, 65 }, { 26.5f, 30.5f }, 0.0f, -fullTurn },
        { "bass", 1, { 52, 65 }, { 26.5f, 30.5f }, 100.0f, fullTurn },
        { "volume", 3, { 63, 70 }, { 32.0f, 36.0f }, 50.0f, 0.0f },
        { "volume", 3, { 63, 70 }, { 32.0f, 36.0f }, 0.0f, -fullTurn },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " at " + juce::String (c.raw));
        rig.set (c.id, c.raw);
        KnobSlider control (rig.state, c.id, c.kind);
        control.setBounds (c.size);

        const auto snapshot = gui::snapshot (control);
        // The tolerance of 0.08 radians allows for pixel quantisation in the averaged direction.
        EXPECT_NEAR (pointerAngle (snapshot, c.knobCentre), c.angle, 0.08f);
        // Painting again draws the same: the resampled picture is kept.
        EXPECT_TRUE (pixels::sameImage (snapshot, gui::snapshot (control)));
    }
}

TEST (SliderControls, KnobsDrawOnlyInsideTheirBoundsWithATransparentMargin)
{
    ControlTestRig rig;
    // The spare border, in pixels, left around the knob on every side of the canvas.
    constexpr int outside = 24;

    struct Case
    {
        const char* id;
        int kind;
        juce::Point<int> size; // as the editor and the slot editor lay them out
    };

    for (const auto& c : { Case { "bass", 1, { 52, 65 } }, Case { "pan1", 2, { 58, 57 } }, Case { "volume", 3, { 63, 70 } } })
    {
        KnobSlider control (rig.state, c.id, c.kind);
        control.setSize (c.size.x, c.size.y);
        auto& slider = *control.slider;
        auto& lookAndFeel = dynamic_cast<juce::LookAndFeel_V4&> (slider.getLookAndFeel());
        const auto layout = lookAndFeel.getSliderLayout (slider).sliderBounds;

        // 0.37 is included as a value that lands on no grid point.
        for (const auto proportion : { 0.0f, 0.37f, 0.5f, 1.0f })
        {
            SCOPED_TRACE (juce::String (c.id) + " at " + juce::String (proportion));

            // Drawn without the component's clip, on a canvas reaching well beyond it.
            juce::Image canvas (juce::Image::ARGB, c.size.x + 2 * outside, c.size.y + 2 * outside, true);
            {
                juce::Graphics g (canvas);
                g.setOrigin ({ outside, outside });
                // Drawing through the look-and-feel directly, with range 0..1, turns the
                // proportion into the value. The origin shift puts the control's (0, 0) at (24,
                // 24) on the canvas.
                lookAndFeel.drawRotarySlider (g, layout.getX(), layout.getY(), layout.getWidth(), layout.getHeight(),
                                              proportion, 0.0f, 1.0f, slider);
            }

            const juce::Rectangle<int> bounds (outside, outside, c.size.x, c.size.y);
            int inside = 0, beyond = 0, onEdge = 0;

            for (int y = 0; y < canvas.getHeight(); ++y)
                for (int x = 0; x < canvas.getWidth(); ++x)
                {
                    if (canvas.getPixelAt (x, y).getAlpha() == 0)
                        continue;

                    // Each visible pixel is counted as outside the bounds, on their outermost
                    // 1-pixel ring, or inside. Anything drawn on the ring means the knob has no
                    // transparent margin.
                    if (! bounds.contains (x, y))
                        ++beyond;
                    else if (! bounds.reduced (1).contains (x, y))
                        ++onEdge;
                    else
                        ++inside;
                }

            EXPECT_EQ (beyond, 0);
            EXPECT_EQ (onEdge, 0) << "no margin";
            // More than a third of the area must be drawn; for bass at 52×65 that is more than
            // 1126 pixels.
            EXPECT_GT (inside, c.size.x * c.size.y / 3) << "the knob is hardly drawn";
        }
    }
}

TEST (SliderControls, FollowTheParameterFromAnyThread)
{
    ControlTestRig rig;
    LinearSlider micDegree (rig.state, "micDegree2", 1);
    LinearSlider mix (rig.state, "mix", 2);
    LinearSlider phase (rig.state, "phase2", 3);
    LinearSlider easy (rig.state, "easySlider2", 4);
    KnobSlider small (rig.state, "treble", 1);
    KnobSlider regular (rig.state, "highcut2", 2);
    KnobSlider big (rig.state, "volume", 3);

    const std::pair<BoundSlider*, float> targets[] {
        { &micDegree, 2.0f }, { &mix, 30.0f }, { &phase, 1.0f }, { &easy, 7.0f },
        { &small, 12.0f }, { &regular, 40.0f }, { &big, 91.0f },
    };

    // The values are set on a separate thread to stand in for a host. The controls must then pick
    // them up on the message thread, which pumpUntil keeps running.
    std::thread host ([&] {
        for (auto [control, value] : targets)
            rig.set (control->slider->getName().upToLastOccurrenceOf ("_name", false, false), value);
    });
    host.join();

    for (auto [control, value] : targets)
        EXPECT_TRUE (gui::pumpUntil ([&] { return control->slider->getValue() == value; }))
            << control->slider->getName() << " shows " << control->slider->getValue();
}

TEST (SliderControls, MouseMovesTheParameterInGestures)
{
    GUI_TEST_NEEDS_DISPLAY();
    ControlTestRig rig;
    juce::Component panel;
    panel.setSize (400, 300);

    KnobSlider knob (rig.state, "offset1", 2);
    LinearSlider mix (rig.state, "mix", 2);
    LinearSlider easy (rig.state, "easySlider1", 4);
    panel.addAndMakeVisible (knob);
    panel.addAndMakeVisible (mix);
    panel.addAndMakeVisible (easy);
    knob.setBounds (20, 20, 60, 60);
    mix.setBounds (100, 20, 187, 32);
    easy.setBounds (300, 20, 76, 240);
    gui::ShownComponent shown (panel);
    gui::Mouse mouse;

    {
        SCOPED_TRACE ("knob: dragging up turns it up, 250 pixels for the whole range");
        // Each block gets a fresh GestureLog, so the begin counts and balance checks cover only
        // that block's mouse action.
        GestureLog log (rig.parameter ("offset1"));
        // The drag goes 50 pixels up, a fifth of the 250-pixel range, and is expected to land on
        // 20.
        mouse.drag (*knob.slider, { 30, 40 }, { 30, -10 });
        EXPECT_EQ (rig.raw ("offset1"), 20.0f);
        EXPECT_EQ (log.begins, 1);
        EXPECT_TRUE (log.balanced());
        EXPECT_EQ (log.changesOutsideGesture, 0);
    }
    {
        SCOPED_TRACE ("knob: a wheel step is a gesture of its own");
        GestureLog log (rig.parameter ("offset1"));
        mouse.wheel (*knob.slider, { 30, 30 }, 0.1f);
        EXPECT_GT (rig.raw ("offset1"), 20.0f);
        EXPECT_EQ (log.begins, 1);
        EXPECT_TRUE (log.balanced());
    }
    {
        SCOPED_TRACE ("knob: double-click returns to the default");
        GestureLog log (rig.parameter ("offset1"));
        mouse.doubleClick (*knob.slider, { 30, 30 });
        // A double-click goes back to the parameter's default, and it must still arrive inside a
        // begin/end gesture pair.
        EXPECT_EQ (rig.raw ("offset1"), 0.0f);
        EXPECT_TRUE (log.balanced());
        EXPECT_EQ (log.changesOutsideGesture, 0);
    }
    {
        SCOPED_TRACE ("mix: the thumb follows the mouse along the track");
        GestureLog log (rig.parameter ("mix"));
        // The track starts at x 20 and is 153 wide, as the layout test expects, so 30% along it is
        // raw 30. The double-click after it sets the mix default, 50.
        mouse.drag (*mix.slider, { 96.5f, 13 }, { 20.0f + 153.0f * 0.3f, 13 });
        EXPECT_EQ (rig.raw ("mix"), 30.0f);
        EXPECT_TRUE (log.balanced());
        mouse.doubleClick (*mix.slider, { 60, 13 });
        EXPECT_EQ (rig.raw ("mix"), 50.0f);
    }
    {
        SCOPED_TRACE ("vertical: the top of the track is the maximum");
        GestureLog log (rig.parameter ("easySlider1"));
        // y 22 is the top of the vertical track, which gives the maximum, 10. A downward wheel
        // step then moves it by one to 9. The drag and the wheel step are separate gestures, so
        // begins is 2.
        mouse.drag (*easy.slider, { 38, 120 }, { 38, 22 });
        EXPECT_EQ (rig.raw ("easySlider1"), 10.0f);
        mouse.wheel (*easy.slider, { 38, 120 }, -0.1f);
        EXPECT_EQ (rig.raw ("easySlider1"), 9.0f);
        EXPECT_EQ (log.begins, 2);
        EXPECT_TRUE (log.balanced());
    }
}
