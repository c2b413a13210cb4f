/*
 * Renders the two slot overlays and the simplified slot view into images and checks pixel columns,
 * child bounds and parameter bindings. Bypass and EasyOverlay are checked for where their pictures
 * fall inside the filled panel and where the word BYPASS sits. Easymode is checked for its layout
 * and child order, for reading the rig's parameter state, and for staying in step with a
 * separately created slot toggle when a simulated mouse clicks and drags.
 */
#include "ControlTestRig.h"

#include "editor/Bypass.h"
#include "editor/EasyOverlay.h"
#include "editor/Easymode.h"

namespace
{
    const auto fill = juce::Colour (0xffe5e5e5);

    // Returns true only if every pixel in column x matches the colour exactly. An image with no
    // rows returns true, because the loop never runs.
    bool columnIs (const juce::Image& image, int x, juce::Colour colour)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt (x, y) != colour)
                return false;

        return true;
    }
}

TEST (SlotOverlays, PictureFitsInsideTheFilledPanel)
{
    Bypass bypass ("1");
    EasyOverlay easy ("2");
    // Overlays are created hidden. Bypass keeps the slot string it was given in its public slot
    // member.
    EXPECT_FALSE (bypass.isVisible());
    EXPECT_FALSE (easy.isVisible());
    EXPECT_EQ (bypass.slot, "1");

    // Shown as the slot editor shows them: each decodes its picture when first shown.
    bypass.setVisible (true);
    easy.setVisible (true);
    // The sizes are set after showing, so each snapshot is 300 x 200 and already includes its
    // decoded picture.
    bypass.setSize (300, 200);
    easy.setSize (300, 200);
    const auto bypassShot = gui::snapshot (bypass);
    const auto easyShot = gui::snapshot (easy);

    // 785 x 734 fits as about 214 x 200, leaving 43 pixels of fill either side; 671 x 611 leaves 40.
    for (int x : { 1, 38, 261, 298 })
    {
        // The column number is streamed into the failure message so a failing column can be
        // identified.
        EXPECT_TRUE (columnIs (bypassShot, x, fill)) << x;
        EXPECT_TRUE (columnIs (easyShot, x, fill)) << x;
    }

    // The white overlay covers the middle; the fill shows only in the margins.
    EXPECT_TRUE (columnIs (easyShot, 150, juce::Colours::white));
    // Column 42 lies just inside the second picture, whose margin is 40: 671 scaled to 200 / 611
    // is about 220 wide, and (300 - 220) / 2 = 40. So this column must already be white rather
    // than fill.
    EXPECT_TRUE (columnIs (easyShot, 42, juce::Colours::white));

    // The word BYPASS, dark grey in the upper half, is centred in the panel.
    int left = 300, right = -1, bottom = -1;

    // Every pixel with brightness below 0.7 is counted as part of the text. The loop tracks the
    // leftmost, rightmost and lowest such pixel.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            if (bypassShot.getPixelAt (x, y).getBrightness() < 0.7f)
            {
                left = std::min (left, x);
                right = std::max (right, x);
                bottom = std::max (bottom, y);
            }

    EXPECT_NEAR ((left + right) / 2, 150, 3);
    // If no pixel were dark, left 300 and right -1 would give a midpoint of 149 and pass the
    // centring check. The width of -301 then fails here.
    EXPECT_NEAR (right - left, 128, 8);
    EXPECT_LT (bottom, 100);
}

TEST (SlotOverlays, SimplifiedViewLaysOutItsControlsAndBindsThem)
{
    // The value 8 is set before the view exists, so the slider must pick it up when the view is
    // constructed.
    ControlTestRig rig;
    rig.set ("easySlider1", 8.0f);
    Easymode view (&rig.state, "1");
    view.setSize (100, 400);

    EXPECT_FALSE (view.isVisible());
    // Layout is applied by setSize even while hidden. The background overhangs the 100 x 400 view
    // on every side, spanning -9..109 across and -20..432 down.
    EXPECT_EQ (view.background.getBounds(), juce::Rectangle<int> (-9, -20, 118, 452));
    EXPECT_EQ (view.easySlider->getBounds(), juce::Rectangle<int> (20, 60, 60, 284));
    EXPECT_EQ (view.swapToggle->getBounds(), juce::Rectangle<int> (20, 350, 60, 40));
    // The background at child index 0 is painted beneath the other children. The toggle sits at
    // index 2.
    EXPECT_EQ (view.getIndexOfChildComponent (&view.background), 0);
    EXPECT_EQ (view.getIndexOfChildComponent (view.swapToggle.get()), 2);

    EXPECT_EQ (view.easySlider->slider->getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_EQ (view.easySlider->slider->getValue(), 8.0);
    // The button name carries the slot given to the view, "1" here.
    EXPECT_EQ (view.swapToggle->button->getName(), "swap1_name");
    EXPECT_EQ (view.swapToggle->kind, 5);

    // Shown at the size the slot editor gives it, the artwork behind the slider reaches every edge.
    view.setVisible (true);
    view.setSize (128, 333);
    const auto shot = gui::snapshot (view);
    // The opaque bounds equal the image bounds only if opaque pixels reach all four edges of the
    // 128 x 333 snapshot.
    EXPECT_EQ (pixels::opaqueBounds (shot), shot.getBounds());
}

TEST (SlotOverlays, SimplifiedViewToggleAndTheSlotsToggleAlwaysAgree)
{
    // The components are really shown and driven by mouse events, so a display is required.
    GUI_TEST_NEEDS_DISPLAY();
    ControlTestRig rig;
    juce::Component panel;
    panel.setSize (300, 400);

    // A slot toggle on swap2 with kind 5, the same kind the view's toggle reports. Both controls
    // drive the same parameter.
    ToggleButton slotToggle (rig.state, "swap2", 5);
    Easymode view (&rig.state, "2");
    panel.addAndMakeVisible (slotToggle);
    panel.addAndMakeVisible (view);
    slotToggle.setBounds (200, 10, 80, 30);
    view.setBounds (0, 0, 100, 400);
    gui::ShownComponent shown (panel);
    gui::Mouse mouse;

    // Clicking the slot toggle switches the parameter on, and the view's toggle follows.
    mouse.click (*slotToggle.button);
    EXPECT_TRUE (view.swapToggle->button->getToggleState());

    // Gestures on swap2 are logged from this point, so only the next click is judged for balance.
    GestureLog log (rig.parameter ("swap2"));
    mouse.click (*view.swapToggle->button);
    // The second click turns swap2 off. The raw value and the slot toggle's state both show the
    // change reached the shared parameter.
    EXPECT_EQ (rig.raw ("swap2"), 0.0f);
    EXPECT_FALSE (slotToggle.button->getToggleState());
    EXPECT_TRUE (log.balanced());

    // Dragging from y 150 up to y 22 in slider coordinates takes easySlider2 to 10.
    mouse.drag (*view.easySlider->slider, { 30, 150 }, { 30, 22 });
    EXPECT_EQ (rig.raw ("easySlider2"), 10.0f);
}
