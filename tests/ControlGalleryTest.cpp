/*
 * Renders every control listed in galleryRows twice, once per state, and checks that each snapshot
 * has at least the row's share of opaque pixels, or none at all when that share is 0. Each row
 * builds its control against the rig's state. Its setState either sets parameters through the rig
 * or drives the control directly. Pending messages are pumped before each snapshot so the updates
 * show. All snapshots are drawn side by side under their row names into one gallery picture, which
 * is saved as a PNG under gui::pictureFolder for a person to look at.
 */
#include "ControlTestRig.h"

#include "editor/AimJoystick.h"
#include "editor/ArrowJoystick.h"
#include "editor/Bypass.h"
#include "editor/Cabinets.h"
#include "editor/ComboButtonExp.h"
#include "editor/ComboButtonGroupCab.h"
#include "editor/ComboButtonMic.h"
#include "editor/EasyOverlay.h"
#include "editor/Easymode.h"
#include "editor/KnobSlider.h"
#include "editor/LinearSlider.h"
#include "editor/Meter.h"
#include "editor/MicroTouch.h"
#include "editor/Microphones.h"
#include "editor/ToggleButton.h"
#include "menu/EmbeddedResources.h"

namespace
{
    /** One control of the gallery: how to build it, its size in the editor, how to put it
        in its first and second state, and how much of it artwork must cover in each state. */
    struct GalleryRow
    {
        // Drawn above the row and passed to SCOPED_TRACE, so a failed check names its control.
        juce::String name;
        // The control is sized to this, and the same footprint is reserved in the gallery for each
        // of its two states.
        juce::Point<int> size;
        // Builds a fresh control against the rig; the test owns it through the returned pointer.
        std::function<std::unique_ptr<juce::Component> (ControlTestRig&)> make;
        // Called with second false and then true, each time before a snapshot; it may ignore the
        // component and only set parameters.
        std::function<void (ControlTestRig&, juce::Component&, bool second)> setState;
        // Least share of the control's pixels that must be drawn; 0 means it must be blank.
        float coverage[2];
    };

    // Builds a setState that ignores the component and sets one parameter to first or second; for
    // example, ("bass", 0, 100) sets bass to 100 for the second state.
    std::function<void (ControlTestRig&, juce::Component&, bool)> parameterStates (juce::String id, float first,
                                                                                  float second)
    {
        return [id, first, second] (ControlTestRig& rig, juce::Component&, bool isSecond)
        {
            rig.set (id, isSecond ? second : first);
        };
    }

    // Builds a make function for controls whose constructor takes the rig's state, a parameter id
    // and then args; id and args are captured by value, so they stay valid after the row table is
    // built.
    template <typename Control, typename... Args>
    std::function<std::unique_ptr<juce::Component> (ControlTestRig&)> bound (juce::String id, Args... args)
    {
        return [id, args...] (ControlTestRig& rig) { return std::make_unique<Control> (rig.state, id, args...); };
    }

    // Every toggle row flips its parameter from 0 to 1 and requires at least half of its area
    // drawn in both states; kind follows the id in the ToggleButton constructor.
    GalleryRow toggleRow (const char* id, int kind, juce::Point<int> size)
    {
        return { juce::String ("ToggleButton ") + id, size, bound<ToggleButton> (id, kind),
                 parameterStates (id, 0.0f, 1.0f), { 0.5f, 0.5f } };
    }

    /** The cabinet picture with the microphone picture on top, as the slot editor stacks them. */
    struct SlotPictures : juce::Component
    {
        SlotPictures() : cabinets ("1"), microphones ("1")
        {
            addAndMakeVisible (cabinets);
            // Added after the cabinets, so the microphones paint on top of them.
            addAndMakeVisible (microphones);
        }

        void resized() override
        {
            // Both children fill the whole area, so the two pictures overlap exactly.
            cabinets.setBounds (getLocalBounds());
            microphones.setBounds (getLocalBounds());
        }

        Cabinets cabinets;
        Microphones microphones;
    };

    // The microphone picker reads its slot editor's cabinet through a pointer.
    int galleryCabinetId = 19;

    // Rows for more controls go here: the gallery renders and checks every row alike.
    std::vector<GalleryRow> galleryRows()
    {
        // Rows appear in the gallery in this order, top to bottom. Coverage pairs follow the
        // states: Meter {0, 0.15} requires a blank meter at level 0 and at least 15% drawn at 11.
        std::vector<GalleryRow> rows {
            toggleRow ("bypass1", 1, { 79, 30 }),
            toggleRow ("wowfx", 2, { 87, 41 }),
            toggleRow ("magic", 3, { 87, 41 }),
            toggleRow ("linkcut1", 4, { 43, 24 }),
            toggleRow ("swap1", 5, { 79, 30 }),
            toggleRow ("listen", 6, { 64, 30 }),
            { "Meter 0 and 11", { 207, 16 }, [] (ControlTestRig&) { return std::make_unique<Meter>(); },
              [] (ControlTestRig&, juce::Component& c, bool second) { dynamic_cast<Meter&> (c).setLevel (second ? 11 : 0); },
              { 0.0f, 0.15f } },
            { "KnobSlider small (bass)", { 52, 65 }, bound<KnobSlider> ("bass", 1), parameterStates ("bass", 0, 100), { 0.3f, 0.3f } },
            { "KnobSlider regular (pan1)", { 58, 57 }, bound<KnobSlider> ("pan1", 2), parameterStates ("pan1", -50, 50), { 0.3f, 0.3f } },
            { "KnobSlider big (volume)", { 63, 70 }, bound<KnobSlider> ("volume", 3), parameterStates ("volume", 0, 100), { 0.3f, 0.3f } },
            { "LinearSlider angle (micDegree1)", { 93, 31 }, bound<LinearSlider> ("micDegree1", 1), parameterStates ("micDegree1", 0, 2), { 0.05f, 0.05f } },
            { "LinearSlider mix", { 187, 32 }, bound<LinearSlider> ("mix", 2), parameterStates ("mix", 0, 100), { 0.05f, 0.05f } },
            { "LinearSlider polarity (phase1)", { 48, 24 }, bound<LinearSlider> ("phase1", 3), parameterStates ("phase1", 0, 1), { 0.15f, 0.15f } },
            { "LinearSlider vertical (easySlider1)", { 77, 236 }, bound<LinearSlider> ("easySlider1", 4), parameterStates ("easySlider1", 0, 10), { 0.08f, 0.08f } },
            { "Easymode (easySlider1, swap1)", { 128, 333 },
              [] (ControlTestRig& rig) { return std::make_unique<Easymode> (&rig.state, "1"); },
              [] (ControlTestRig& rig, juce::Component&, bool second)
              {
                  // Both parameters change together, so the second snapshot shows the slider at 10
                  // with swap1 on.
                  rig.set ("easySlider1", second ? 10.0f : 0.0f);
                  rig.set ("swap1", second ? 1.0f : 0.0f);
              },
              { 0.95f, 0.95f } },
            { "Bypass", { 343, 304 }, [] (ControlTestRig&) { return std::make_unique<Bypass> ("1"); },
              [] (ControlTestRig&, juce::Component&, bool) {}, { 1.0f, 1.0f } },
            { "EasyOverlay", { 343, 304 }, [] (ControlTestRig&) { return std::make_unique<EasyOverlay> ("2"); },
              [] (ControlTestRig&, juce::Component&, bool) {}, { 1.0f, 1.0f } },
            { "Cabinets and Microphones (112, 57 / 412, VR2 moved)", { 343, 304 },
              [] (ControlTestRig&) { return std::make_unique<SlotPictures>(); },
              [] (ControlTestRig&, juce::Component& c, bool second)
              {
                  // The cast matches the type this row's make returns; any other type would throw
                  // std::bad_cast.
                  auto& pictures = dynamic_cast<SlotPictures&> (c);
                  pictures.cabinets.showGroup (second ? "412" : "112");
                  pictures.microphones.showMicrophone (second ? "VR2" : "57", second ? 2 : 0, second ? -6 : 0,
                                                       second ? -2 : 0);
              },
              { 0.2f, 0.2f } },
            { "AimJoystick (marker at -6 / 6)", { 97, 99 },
              [] (ControlTestRig& rig) { return std::make_unique<AimJoystick> (rig.state, "micAimX1", "micAimZ1"); },
              [] (ControlTestRig& rig, juce::Component& c, bool second)
              {
                  // The editor's timer moves the marker after the parameter.
                  auto& aim = dynamic_cast<AimJoystick&> (c);
                  // The marker otherwise follows the parameter only when the timer fires, so
                  // markerStep is copied from the slider here; in the second state it becomes 6,
                  // truncated to int.
                  rig.set ("micAimX1", second ? 6.0f : -6.0f);
                  aim.markerStep = (int) aim.xSlider->getValue();
              },
              { 0.04f, 0.04f } },
            { "ArrowJoystick (at rest / knob pushed right, up arrow pressed)", { 97, 99 },
              [] (ControlTestRig& rig) { return std::make_unique<ArrowJoystick> (rig.state, "micAimX1", "micAimZ1"); },
              [] (ControlTestRig&, juce::Component& c, bool second)
              {
                  auto& joystick = dynamic_cast<ArrowJoystick&> (c);
                  // The second state pushes the knob to x 40 at the same y of 22.
                  joystick.knob->directionAt (second ? 40 : 22, 22);
                  // Setting the button state directly gives the pressed look without a real mouse
                  // event.
                  joystick.upArrow->shapeButton.setState (second ? juce::Button::buttonDown : juce::Button::buttonNormal);
              },
              { 0.05f, 0.07f } },
            { "ArrowButton (at rest / pressed)", { 17, 18 },
              [] (ControlTestRig&) { return std::make_unique<ArrowButton>(); },
              [] (ControlTestRig&, juce::Component& c, bool second)
              {
                  // The pressed look is set directly, as for the joystick's up arrow.
                  dynamic_cast<ArrowButton&> (c).shapeButton.setState (second ? juce::Button::buttonDown
                                                                               : juce::Button::buttonNormal);
              },
              { 0.0f, 0.15f } },
            { "MicroTouch (paints nothing)", { 343, 304 },
              [] (ControlTestRig& rig) { return std::make_unique<MicroTouch> (rig.state, "1"); },
              [] (ControlTestRig&, juce::Component& c, bool second) { dynamic_cast<MicroTouch&> (c).moveTo (second ? 300 : 0); },
              { 0.0f, 0.0f } },
            { "ComboButtonExp (closed / list open)", { 93, 38 },
              [] (ControlTestRig& rig) { return std::make_unique<ComboButtonExp> (*rig.rig.processor, rig.state, "export", 14); },
              [] (ControlTestRig&, juce::Component& c, bool second)
              {
                  // The open list is a window of its own.
                  if (second && gui::haveDisplay())
                      dynamic_cast<ComboButtonExp&> (c).comboBox.showPopup();
              },
              { 0.5f, 0.5f } },
            { "ComboButtonGroupCab (cabinets1 18 / 26)", { 206, 19 },
              [] (ControlTestRig& rig)
              {
                  // The combo keeps a pointer into the processor's catalogue. The rig is declared
                  // before any control in the test, so it outlives each control.
                  return std::make_unique<ComboButtonGroupCab> (*rig.rig.processor, rig.state, "cabinets1",
                                                                &rig.rig.processor->catalogue.cabinetAvailable);
              },
              [] (ControlTestRig& rig, juce::Component&, bool second) { rig.set ("cabinets1", second ? 26.0f : 18.0f); },
              { 0.05f, 0.05f } },
            { "ComboButtonMic (microphones1 57 / VR2)", { 55, 19 },
              [] (ControlTestRig& rig)
              {
                  // galleryCabinetId lives at namespace scope, so the pointer stays valid while
                  // the picker exists; the picker reads 19 as its slot's cabinet.
                  return std::make_unique<ComboButtonMic> (*rig.rig.processor, rig.state, "microphones1", &galleryCabinetId,
                                                           &rig.rig.processor->catalogue.microphoneAvailable,
                                                           &rig.rig.processor->catalogue.cabinetInDefaultArchive);
              },
              [] (ControlTestRig& rig, juce::Component&, bool second) { rig.set ("microphones1", second ? 11.0f : 0.0f); },
              { 0.03f, 0.03f } },
        };

        return rows;
    }

    // Gives the share of opaque pixels over the whole image, from 0 to 1. An empty image counts as
    // 0 instead of dividing by zero. A 79×30 toggle has 2370 pixels, so coverage 0.5 needs at
    // least 1185 of them opaque.
    float drawnShare (const juce::Image& image)
    {
        const auto area = image.getWidth() * image.getHeight();
        return area == 0 ? 0.0f : (float) pixels::countOpaque (image, image.getBounds()) / (float) area;
    }
}

TEST (ControlGallery, EveryControlDrawsItsArtworkInBothStates)
{
    ControlTestRig rig;
    const auto rows = galleryRows();

    constexpr int margin = 12, labelHeight = 18, columnWidth = 360;
    int height = margin;

    // Each row takes its label, its control height and a margin; bypass1 adds 18 + 30 + 12 = 60.
    for (const auto& row : rows)
        height += labelHeight + row.size.y + margin;

    // The width is the left margin plus two 360-pixel columns, 732 in all; the image starts
    // cleared before it is filled.
    juce::Image gallery (juce::Image::ARGB, margin + 2 * columnWidth, height, true);
    juce::Graphics g (gallery);
    // Coverage is measured on each control's own snapshot, so this background never counts toward
    // any share.
    g.fillAll (juce::Colour (0xff3c3f44));
    g.setFont (juce::Font (tolvermarch::EmbeddedResources::typeface (tolvermarch::EmbeddedResources::boldFont))
                   .withHeight (13.0f));

    int y = margin;

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        // A new control is built for each row and destroyed at the end of the iteration, before
        // the next row is built.
        auto control = row.make (rig);
        // Drawn as shown: the overlays and the simplified view are built hidden.
        control->setVisible (true);
        // Sizing before any state is set means the control lays itself out before the first
        // snapshot.
        control->setSize (row.size.x, row.size.y);
        g.setColour (juce::Colours::white);
        g.drawText (row.name, margin, y, 2 * columnWidth, labelHeight, juce::Justification::centredLeft);
        y += labelHeight;

        // The same control is reused for both states, so the second snapshot follows directly from
        // the first.
        for (const bool second : { false, true })
        {
            row.setState (rig, *control, second);
            // Lets queued updates from setState reach the control before it is captured.
            gui::pumpPending();
            const auto shot = gui::snapshot (*control);
            // The first state goes in the left column at x 12, the second at x 372.
            const int x = margin + (second ? columnWidth : 0);

            g.setColour (juce::Colours::white.withAlpha (0.25f));
            // The frame sits one pixel outside the control, so a blank control's area still shows
            // in the gallery.
            g.drawRect (juce::Rectangle<int> (x, y, row.size.x, row.size.y).expanded (1));
            g.setOpacity (1.0f); // an image is drawn with the current colour's opacity
            g.drawImageAt (shot, x, y);

            const auto share = drawnShare (shot);
            const auto wanted = row.coverage[second ? 1 : 0];

            // A required share of 0 means the control must draw nothing, so equality is checked
            // instead of a lower bound.
            if (wanted > 0.0f)
                EXPECT_GE (share, wanted) << (second ? "second" : "first") << " state";
            else
                EXPECT_EQ (share, 0.0f) << (second ? "second" : "first") << " state";
        }

        // Together with the label step above, this matches the height summed before the image was
        // made.
        y += row.size.y + margin;
    }

    const auto file = gui::pictureFolder().getChildFile ("control-gallery.png");
    // A failed save is reported, but the path is printed either way.
    EXPECT_TRUE (gui::savePng (gallery, file));
    std::cout << "gallery: " << file.getFullPathName() << std::endl;
}
