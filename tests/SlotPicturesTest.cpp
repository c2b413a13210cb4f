/*
 * Checks that Cabinets shows the embedded picture for a cabinet group in a slot. It also checks
 * that Microphones picks a picture by microphone, slot and angle and shifts it by an offset that
 * follows the x and z positions. A table of cases drives the main test, which renders both
 * components at 400 x 300 and compares opaque bounds before and after the move. Further tests
 * cover groups and names without a rendering, and how the offset scales when the component is
 * resized.
 */
#include "ControlTestRig.h"

#include "editor/Cabinets.h"
#include "editor/Microphones.h"
#include "engine/CabinetTable.h"
#include "menu/EmbeddedResources.h"

using tolvermarch::EmbeddedResources;

namespace
{
    // One row per checked combination: the inputs given to the components, followed by the
    // expected resource names and the expected picture offset.
    struct PictureCase
    {
        int cabinet;
        const char* microphone;
        const char* slot;
        int angle, x, z;
        const char* cabinetPicture;
        const char* microphonePicture;
        juce::Point<int> offset; // of the microphone rendering, in a 400 x 300 area
    };

    // The second and third rows differ only in slot, yet x = -6 gives a horizontal offset of 0 in
    // slot 1 and -96 in slot 2, so the offset depends on the slot. The angle-5 row expects an
    // angle-2 picture, so an angle is not used directly as a picture index.
    const PictureCase pictureCases[] {
        { 0, "57", "1", 0, 0, 0, "cabinet_112_slot1_png", "mic_57_slot1_angle0_png", { 0, 0 } },
        { 3, "421M", "1", 2, -6, -2, "cabinet_210_slot1_png", "mic_421m_slot1_angle2_png", { 0, 30 } },
        { 3, "421M", "2", 2, -6, -2, "cabinet_210_slot2_png", "mic_421m_slot2_angle2_png", { -96, 30 } },
        { 16, "VR2", "2", 1, 6, 0, "cabinet_412_slot2_png", "mic_vr2_slot2_angle1_png", { 48, 0 } },
        { 4, "FH", "1", 5, 3, -1, "cabinet_212_slot1_png", "mic_fh_slot1_angle2_png", { 48, 15 } },
        { 20, "160", "2", 0, -2, -1, "cabinet_412_slot2_png", "mic_160_slot2_angle0_png", { -40, 15 } },
        { 33, "545D", "1", 1, -3, -2, "cabinet_412_slot1_png", "mic_545d_slot1_angle1_png", { 24, 30 } },
    };
}

TEST (SlotPictures, CabinetAndMicrophoneChosenAndMovedAcrossTheCabinet)
{
    for (const auto& c : pictureCases)
    {
        // The trace names the picture and positions so a failing row can be found.
        SCOPED_TRACE (juce::String (c.microphonePicture) + " x " + juce::String (c.x) + " z " + juce::String (c.z));

        Cabinets cabinets (c.slot);
        cabinets.setSize (400, 300);
        // The group passed in is the first three characters of the cabinet's folder name.
        cabinets.showGroup (CabinetTable::folderName (c.cabinet).substring (0, 3));
        EXPECT_TRUE (cabinets.picture.isVisible());
        EXPECT_EQ (cabinets.picture.getImage(), EmbeddedResources::image (c.cabinetPicture));
        // More than 20000 opaque pixels of the 120000 in the area shows the cabinet was actually
        // drawn.
        EXPECT_GT (pixels::countOpaque (gui::snapshot (cabinets), { 0, 0, 400, 300 }), 20000);

        Microphones microphones (c.slot);
        microphones.setSize (400, 300);
        // A render at angle 0 with no movement gives the reference bounds for the comparison
        // below.
        microphones.showMicrophone (c.microphone, 0, 0, 0);
        const auto unmoved = pixels::opaqueBounds (gui::snapshot (microphones));

        microphones.showMicrophone (c.microphone, c.angle, c.x, c.z);
        EXPECT_EQ (microphones.picture.getImage(), EmbeddedResources::image (c.microphonePicture));
        // The picture keeps the full component size and is moved, not scaled. In the second row it
        // is placed at 0,30 with size 400 x 300.
        EXPECT_EQ (microphones.picture.getBounds(), juce::Rectangle<int> (400, 300) + c.offset);

        // The drawn microphone moves by the offset (angles differ in shape, so compare at angle 0).
        microphones.showMicrophone (c.microphone, 0, c.x, c.z);
        const auto moved = pixels::opaqueBounds (gui::snapshot (microphones));
        // The horizontal shift is measured between centres and the vertical shift between top
        // edges. Both must match the table exactly.
        EXPECT_EQ (moved.getCentreX() - unmoved.getCentreX(), c.offset.x) << moved.toString() << unmoved.toString();
        EXPECT_EQ (moved.getY() - unmoved.getY(), c.offset.y);
    }
}

TEST (SlotPictures, GroupsAndNamesWithoutARenderingShowNothing)
{
    Cabinets cabinets ("2");
    cabinets.setSize (400, 300);
    // Until showGroup is called, the cabinet picture stays hidden.
    EXPECT_FALSE (cabinets.picture.isVisible());

    cabinets.showGroup ("412");
    EXPECT_EQ (cabinets.picture.getImage(), EmbeddedResources::image ("cabinet_412_slot2_png"));

    // A group with no rendering hides the picture again.
    cabinets.showGroup ("Empty");
    EXPECT_FALSE (cabinets.picture.isVisible());

    // An unavailable cabinet has no folder name: nothing is drawn, but the picture stays shown.
    cabinets.showGroup ({});
    EXPECT_TRUE (cabinets.picture.isVisible());
    EXPECT_EQ (pixels::countOpaque (gui::snapshot (cabinets), { 0, 0, 400, 300 }, 0), 0);

    Microphones microphones ("1");
    microphones.setSize (400, 300);
    EXPECT_TRUE (microphones.picture.getImage().isNull());

    // An empty name, a name with no rendering, and a lowercase spelling of a microphone the table
    // serves as "VR2" all leave the image null.
    for (const char* name : { "", "58", "vr2" })
    {
        microphones.showMicrophone (name, 0, 0, 0);
        EXPECT_TRUE (microphones.picture.getImage().isNull()) << name;
        EXPECT_EQ (pixels::countOpaque (gui::snapshot (microphones), { 0, 0, 400, 300 }, 0), 0) << name;
    }
}

TEST (SlotPictures, ResizingKeepsTheMicrophonesRelativeOffset)
{
    Microphones microphones ("2");
    microphones.setSize (400, 300);
    microphones.showMicrophone ("87", 1, 4, -2);
    // In slot 2, x = 4 and z = -2 at 400 x 300 give an offset of -16,30.
    EXPECT_EQ (microphones.picture.getBounds(), juce::Rectangle<int> (-16, 30, 400, 300));

    microphones.setSize (200, 100);
    // The offset scales with the size. Halving the width turns -16 into -8, and a third of the
    // height turns 30 into 10.
    EXPECT_EQ (microphones.picture.getBounds(), juce::Rectangle<int> (-8, 10, 200, 100));
}
