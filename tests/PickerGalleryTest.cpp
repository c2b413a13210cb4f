/*
 * Renders each editor picker control in a first and a second state into one gallery image, checks
 * how much of each snapshot is drawn, and saves the gallery as a PNG. `galleryRows` describes
 * every control with a factory, an editor size, a state setter and two coverage thresholds. The
 * test builds each control against one shared `LibraryProcessor` rig, applies each state,
 * snapshots the control, pastes the snapshot into its column and measures it with `drawnShare`.
 * Because all rows share the rig, a parameter set by one row, such as micAimX1, stays set for the
 * rows after it.
 */
#include "PickerTestRig.h"
#include "GuiTestRig.h"

#include "editor/AimJoystick.h"
#include "editor/ArrowJoystick.h"
#include "editor/ComboButtonExp.h"
#include "editor/ComboButtonGroupCab.h"
#include "editor/ComboButtonMic.h"
#include "editor/MicroTouch.h"
#include "menu/EmbeddedResources.h"

#include <iostream>

namespace
{
    /** One control of the gallery: how to build it, its size in the editor, how to put it
        in its first and second state, and how much of it artwork must cover in each state. */
    struct GalleryRow
    {
        // Used both as the label drawn above the row and as the trace shown with any failure.
        juce::String name;
        // The size the control is given before each snapshot, so it is also the snapshot's size
        // and its frame in the gallery.
        juce::Point<int> size;
        std::function<std::unique_ptr<juce::Component> (LibraryProcessor&)> make;
        // Called with second false and then true on the same control, so the second state starts
        // from whatever the first left behind.
        std::function<void (LibraryProcessor&, juce::Component&, bool second)> setState;
        // Least share of the control's pixels that must be drawn; 0 means it must be blank.
        float coverage[2];
    };

    // The control keeps this variable's address, and namespace-scope storage outlives every
    // control the test builds.
    int galleryCabinetId = 19;

    template <typename Control>
    Control& as (juce::Component& c)
    {
        // A reference `dynamic_cast` throws `std::bad_cast` when a row pairs a setter with the
        // wrong control type, so the mismatch fails the test instead of touching the wrong object.
        return dynamic_cast<Control&> (c);
    }

    std::vector<GalleryRow> galleryRows()
    {
        return {
            { "AimJoystick (marker at -6 / 6)", { 97, 99 },
              [] (LibraryProcessor& rig) { return std::make_unique<AimJoystick> (rig.state(), "micAimX1", "micAimZ1"); },
              [] (LibraryProcessor& rig, juce::Component& c, bool second)
              {
                  // The editor's timer moves the marker after the parameter.
                  rig.setRaw ("micAimX1", second ? 6.0f : -6.0f);
                  // Reads the value back through `xSlider` rather than using the number just set,
                  // so the marker follows whatever the slider holds after `setRaw`; the cast
                  // truncates, so -6.0 gives step -6.
                  as<AimJoystick> (c).markerStep = (int) as<AimJoystick> (c).xSlider->getValue();
              },
              { 0.04f, 0.04f } },
            { "ArrowJoystick (at rest / knob pushed right, up arrow pressed)", { 97, 99 },
              [] (LibraryProcessor& rig) { return std::make_unique<ArrowJoystick> (rig.state(), "micAimX1", "micAimZ1"); },
              [] (LibraryProcessor&, juce::Component& c, bool second)
              {
                  auto& joystick = as<ArrowJoystick> (c);
                  // Both states use the same row (22) and differ only in x, 22 against 40, which
                  // moves the knob to the right.
                  joystick.knob->directionAt (second ? 40 : 22, 22);
                  // Setting the button state directly shows the pressed artwork without any mouse
                  // event.
                  joystick.upArrow->shapeButton.setState (second ? juce::Button::buttonDown : juce::Button::buttonNormal);
              },
              { 0.05f, 0.07f } },
            { "ArrowButton (at rest / pressed)", { 17, 18 },
              [] (LibraryProcessor&) { return std::make_unique<ArrowButton>(); },
              [] (LibraryProcessor&, juce::Component& c, bool second)
              {
                  // The row's first coverage is 0, so at rest this button must leave every pixel
                  // at alpha 128 or below.
                  as<ArrowButton> (c).shapeButton.setState (second ? juce::Button::buttonDown : juce::Button::buttonNormal);
              },
              { 0.0f, 0.15f } },
            { "MicroTouch (paints nothing)", { 343, 304 },
              [] (LibraryProcessor& rig) { return std::make_unique<MicroTouch> (rig.state(), "1"); },
              [] (LibraryProcessor&, juce::Component& c, bool second) { as<MicroTouch> (c).moveTo (second ? 300 : 0); },
              { 0.0f, 0.0f } },
            { "ComboButtonExp (closed / list open)", { 93, 38 },
              [] (LibraryProcessor& rig) { return std::make_unique<ComboButtonExp> (*rig.processor, rig.state(), "export", 14); },
              [] (LibraryProcessor&, juce::Component& c, bool second)
              {
                  // Only the second state opens the list; the popup is a real window, which is why
                  // the test needs a display.
                  if (second)
                      as<ComboButtonExp> (c).comboBox.showPopup();
              },
              { 0.5f, 0.5f } },
            { "ComboButtonGroupCab (cabinets1 18 / 26)", { 206, 19 },
              [] (LibraryProcessor& rig)
              {
                  // The control gets the address of the processor's catalogue flags, so it reads
                  // the live catalogue and not a copy.
                  return std::make_unique<ComboButtonGroupCab> (*rig.processor, rig.state(), "cabinets1",
                                                                &rig.processor->catalogue.cabinetAvailable);
              },
              [] (LibraryProcessor& rig, juce::Component&, bool second) { rig.setRaw ("cabinets1", second ? 26.0f : 18.0f); },
              { 0.05f, 0.05f } },
            { "ComboButtonMic (microphones1 57 / VR2)", { 55, 19 },
              [] (LibraryProcessor& rig)
              {
                  return std::make_unique<ComboButtonMic> (*rig.processor, rig.state(), "microphones1", &galleryCabinetId,
                                                           &rig.processor->catalogue.microphoneAvailable,
                                                           &rig.processor->catalogue.cabinetInDefaultArchive);
              },
              [] (LibraryProcessor& rig, juce::Component&, bool second) { rig.setRaw ("microphones1", second ? 11.0f : 0.0f); },
              { 0.03f, 0.03f } },
        };
    }

    // Counts pixels whose alpha is above 128 and divides by the area. For a 97 x 99 snapshot (9603
    // pixels), a coverage of 0.04 needs at least 385 such pixels. An image with no area returns 0
    // rather than dividing by zero.
    float drawnShare (const juce::Image& image)
    {
        int drawn = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                drawn += image.getPixelAt (x, y).getAlpha() > 128 ? 1 : 0;

        const auto area = image.getWidth() * image.getHeight();
        return area == 0 ? 0.0f : (float) drawn / (float) area;
    }
}

TEST (PickerGallery, EveryControlDrawsItsArtworkInBothStates)
{
    // Without a display the test cannot open the popup window, so it needs one before anything is
    // built.
    GUI_TEST_NEEDS_DISPLAY(); // the open export list is a real window
    LibraryProcessor rig;
    const auto rows = galleryRows();

    // Each row takes a label, the control's height and a margin. The AimJoystick row, for example,
    // adds 18 + 99 + 12 = 129 to the height, and the second state is drawn one column width (360)
    // to the right of the first.
    constexpr int margin = 12, labelHeight = 18, columnWidth = 360;
    int height = margin;

    for (const auto& row : rows)
        height += labelHeight + row.size.y + margin;

    // The image starts cleared and is then filled, so nothing transparent is left in the gallery
    // background.
    juce::Image gallery (juce::Image::ARGB, margin + 2 * columnWidth, height, true);
    juce::Graphics g (gallery);
    // Light, as the slot fields the pickers' black text lies on.
    g.fillAll (juce::Colour (0xffb9bcc2));
    g.setFont (juce::Font (tolvermarch::EmbeddedResources::typeface (tolvermarch::EmbeddedResources::boldFont))
                   .withHeight (13.0f));

    int y = margin;

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        auto control = row.make (rig);
        control->setSize (row.size.x, row.size.y);
        g.setColour (juce::Colours::black);
        g.drawText (row.name, margin, y, 2 * columnWidth, labelHeight, juce::Justification::centredLeft);
        y += labelHeight;

        for (const bool second : { false, true })
        {
            row.setState (rig, *control, second);
            gui::pumpPending();
            const auto shot = gui::snapshot (*control);
            const int x = margin + (second ? columnWidth : 0);

            g.setColour (juce::Colours::black.withAlpha (0.25f));
            // The frame is grown by one pixel so that it surrounds the snapshot without covering
            // its edge pixels.
            g.drawRect (juce::Rectangle<int> (x, y, row.size.x, row.size.y).expanded (1));
            g.setOpacity (1.0f); // an image is drawn with the current colour's opacity
            g.drawImageAt (shot, x, y);

            const auto share = drawnShare (shot);
            const auto wanted = row.coverage[second ? 1 : 0];

            // A zero threshold demands an exact zero share, so any pixel above alpha 128 fails a
            // control meant to stay blank; fainter pixels still pass.
            if (wanted > 0.0f)
                EXPECT_GE (share, wanted) << (second ? "second" : "first") << " state";
            else
                EXPECT_EQ (share, 0.0f) << (second ? "second" : "first") << " state";
        }

        y += row.size.y + margin;
    }

    const auto file = gui::pictureFolder().getChildFile ("picker-gallery.png");
    EXPECT_TRUE (gui::savePng (gallery, file));
    // Prints the full path so the saved gallery can be found and inspected after the run.
    std::cout << "gallery: " << file.getFullPathName() << std::endl;
}
