/*
 * Tests the three pickers built on a combo box: the export button, the grouped cabinet picker and
 * the microphone picker. Each is bound to a parameter of a LibraryProcessor, whose catalogue is
 * read from archives written without audio. The tests check items and ids, and that parameter and
 * selection follow each other both ways, including from another thread via the message loop. They
 * also check what keys, the wheel and open lists do, the colours and badges of available and
 * missing entries, and survival of deletion while the parameter changes or the list is open. Tests
 * marked GUI_TEST_NEEDS_DISPLAY show real windows, and MenuCloser closes any menu left open.
 */
#include "PickerTestRig.h"
#include "GuiTestRig.h"

#include "editor/ComboButtonExp.h"
#include "editor/ComboButtonGroupCab.h"
#include "editor/ComboButtonMic.h"
#include "engine/CabinetTable.h"
#include "menu/EmbeddedResources.h"
#include "tools/irlibrary/LibraryWriter.h"

#include <atomic>
#include <tuple>
#include <thread>

namespace
{
    using Entries = std::vector<LibraryWriter::Entry>;

    // The catalogue reads only the directory: the pickers' libraries need no audio.
    Entries withoutAudio (Entries entries)
    {
        // Takes the list by value, so the caller's entries keep their data; names and directory
        // entries stay.
        for (auto& entry : entries)
            entry.data.reset();

        return entries;
    }

    const Entries& generatedDefaultArchive()
    {
        // A function-local static, built on first use and then shared by every test.
        static const auto entries = withoutAudio (LibraryWriter::defaultArchiveEntries());
        return entries;
    }

    /** "DEFAULT.cab" as generated, cabinet 0 with "57" and cabinet 26 with "87" and "122" in archives of their own. */
    void writeMixedLibrary (const juce::File& folder)
    {
        // An ASSERT in a void helper returns only from the helper, and the test goes on with
        // whatever was written.
        ASSERT_TRUE (LibraryWriter::writeArchive (folder.getChildFile ("DEFAULT.cab"), generatedDefaultArchive()));
        // The index lists pick microphones by position within each cabinet's own archive.
        ASSERT_TRUE (LibraryWriter::writeArchive (folder.getChildFile (CabinetTable::folderName (0) + ".cab"),
                                                  withoutAudio (LibraryWriter::cabinetArchiveEntries (0, { 0 }))));
        ASSERT_TRUE (LibraryWriter::writeArchive (folder.getChildFile (CabinetTable::folderName (26) + ".cab"),
                                                  withoutAudio (LibraryWriter::cabinetArchiveEntries (26, { 1, 2 }))));
    }

    // Builds the expected name lists for the test tables from string literals.
    juce::StringArray names (std::initializer_list<const char*> list)
    {
        juce::StringArray result;

        for (auto* name : list)
            result.add (name);

        return result;
    }

    /** The open popup menu windows, the first one opened first. */
    juce::Array<juce::Component*> menuWindows()
    {
        juce::Array<juce::Component*> windows;
        auto& desktop = juce::Desktop::getInstance();

        // Only showing windows named "menu" count, so a menu that is closing but still on the
        // desktop is skipped.
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent (i); c->getName() == "menu" && c->isShowing())
                windows.add (c);

        return windows;
    }

    juce::Array<juce::Component*> rowsOf (juce::Component& window)
    {
        juce::Array<juce::Component*> rows;

        // Every child of a menu window is counted as one row; the row counts and heights below
        // rely on this.
        for (auto* child : window.getChildren())
            rows.add (child);

        return rows;
    }

    bool pressKeyInto (juce::Component& window, const juce::KeyPress& key)
    {
        // Delivers the key through the window's peer, as the OS would, so the menu's own key
        // handling runs. Returns false when the window has no peer.
        auto* peer = window.getPeer();
        return peer != nullptr && peer->handleKeyPress (key);
    }

    // Down, up, right, left: every arrow a box or list might react to.
    const juce::KeyPress arrowKeys[] { juce::KeyPress (juce::KeyPress::downKey), juce::KeyPress (juce::KeyPress::upKey),
                                       juce::KeyPress (juce::KeyPress::rightKey), juce::KeyPress (juce::KeyPress::leftKey) };

    /** Closes whatever popup is still open when a test ends. */
    struct MenuCloser
    {
        ~MenuCloser()
        {
            // Dismissal finishes on the message loop, so the destructor pumps until no menu shows,
            // and no popup reaches the next test.
            juce::PopupMenu::dismissAllActiveMenus();
            gui::pumpUntil ([] { return menuWindows().isEmpty(); }, 2000);
        }
    };
}

//==============================================================================
namespace
{
    // Each test gets a fresh LibraryProcessor with the default library.
    class ExportPickerTest : public ::testing::Test
    {
    protected:
        LibraryProcessor rig;
        // Id 14 is the last item, "DEFAULT"; the picker rests on it when no export is chosen, and
        // it matches raw value 13.
        static constexpr int idleId = 14;
    };
}

TEST_F (ExportPickerTest, ListsTheTargetsAndRestsOnTheIdleEntry)
{
    // Raw 2 is set before the picker exists; constructing the picker must move the parameter to
    // the idle entry.
    rig.setRaw ("export", 2.0f);
    HostEventLog log (rig.parameter ("export"));

    ComboButtonExp picker (*rig.processor, rig.state(), "export", idleId);
    int changes = 0;
    picker.comboBox.onChange = [&] { ++changes; };

    // Ids run from 1 to 14, each the raw value plus one.
    ASSERT_EQ (picker.comboBox.getNumItems(), 14);
    EXPECT_EQ (picker.comboBox.getItemText (13), "DEFAULT");
    EXPECT_EQ (picker.comboBox.getItemId (13), 14);
    EXPECT_EQ (picker.comboBox.getItemId (0), 1);
    EXPECT_EQ (picker.comboBox.getSelectedId(), idleId);

    // The parameter follows from the message loop, as one gesture, and the owner hears of it.
    EXPECT_TRUE (gui::pumpUntil ([&] { return rig.raw ("export") == 13.0f; }));
    // A single begin and end gesture wraps the one value 13.
    EXPECT_EQ (log.text(), "begin 13 end");
    EXPECT_EQ (changes, 1);
    // The idle id exists as an item but is disabled, so the list cannot choose it.
    EXPECT_FALSE (picker.comboBox.isItemEnabled (idleId)) << "the idle entry cannot be chosen in the list";
}

TEST_F (ExportPickerTest, ParameterAndSelectionFollowEachOther)
{
    ComboButtonExp picker (*rig.processor, rig.state(), "export", idleId);
    // Lets the construction-time update settle before the parameter is driven.
    gui::pumpPending();

    // On the message thread the selection follows at once: raw 4 gives id 5.
    rig.setRaw ("export", 4.0f);
    EXPECT_EQ (picker.comboBox.getSelectedId(), 5);

    // Set from another thread, the update reaches the box only through the message loop, hence the
    // pumping until id 9.
    std::thread host ([this] { rig.setRaw ("export", 8.0f); });
    host.join();
    EXPECT_TRUE (gui::pumpUntil ([&] { return picker.comboBox.getSelectedId() == 9; }));

    HostEventLog log (rig.parameter ("export"));
    // The default notification is asynchronous: id 7 reaches the parameter as raw 6 only after
    // pumping.
    picker.comboBox.setSelectedId (7);
    EXPECT_TRUE (gui::pumpUntil ([&] { return rig.raw ("export") == 6.0f; }));
    EXPECT_EQ (log.text(), "begin 6 end");

    // The editor returns the picker to the idle entry after an export.
    picker.comboBox.setSelectedId (idleId);
    // Choosing the idle id writes raw 13 back.
    EXPECT_TRUE (gui::pumpUntil ([&] { return rig.raw ("export") == 13.0f; }));
}

TEST_F (ExportPickerTest, BoxLiesOverTheButtonFaceAndTheFaceShowsTheListState)
{
    GUI_TEST_NEEDS_DISPLAY();
    MenuCloser closer;
    ComboButtonExp picker (*rig.processor, rig.state(), "export", idleId);
    picker.setSize (93, 38);
    gui::ShownComponent shown (picker);

    // The box strip starts at (11, 14) and is 21 px high.
    EXPECT_EQ (picker.comboBox.getBounds(), juce::Rectangle<int> (11, 14, 93, 21));
    EXPECT_EQ (picker.getComponentAt (5, 5), &picker) << "outside the strip nothing is clickable";

    const auto closed = gui::snapshot (picker);
    // A real click opens exactly one popup window.
    gui::Mouse().click (picker.comboBox);
    ASSERT_TRUE (gui::pumpUntil ([] { return menuWindows().size() == 1; }));
    EXPECT_TRUE (picker.comboBox.isPopupActive());
    const auto open = gui::snapshot (picker);

    // More than 20 pixels that differ between the closed and open snapshots show that another face
    // is painted.
    int differing = 0;

    for (int y = 0; y < closed.getHeight(); ++y)
        for (int x = 0; x < closed.getWidth(); ++x)
            differing += closed.getPixelAt (x, y) != open.getPixelAt (x, y) ? 1 : 0;

    EXPECT_GT (differing, 20) << "the open list shows the other face";
    // The closed face paints something, so the comparison is not between two blank images.
    EXPECT_FALSE (paintedArea (closed).isEmpty());
}

TEST_F (ExportPickerTest, ListShowsThirteenTargetsAndNoIdleRow)
{
    GUI_TEST_NEEDS_DISPLAY();
    MenuCloser closer;
    ComboButtonExp picker (*rig.processor, rig.state(), "export", idleId);
    picker.setSize (93, 38);
    gui::ShownComponent shown (picker);
    gui::pumpPending();

    picker.comboBox.showPopup();
    ASSERT_TRUE (gui::pumpUntil ([] { return menuWindows().size() == 1; }));
    const auto rows = rowsOf (*menuWindows()[0]);
    // The list is saved as a picture for a person to inspect; nothing reads it back.
    gui::savePng (gui::snapshot (*menuWindows()[0]), gui::pictureFolder().getChildFile ("export-picker-list.png"));

    // The idle entry is not in the list at all; the box still holds it.
    ASSERT_EQ (rows.size(), 13);

    // Each of the 13 rows is 16 px high.
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ (rows[i]->getHeight(), 16) << i;

    // Leaving the idle entry out of the list does not remove it from the box's items.
    EXPECT_EQ (picker.comboBox.getNumItems(), 14);
    EXPECT_EQ (picker.comboBox.getSelectedId(), idleId);
}

TEST_F (ExportPickerTest, NoSingleKeyOrWheelChoosesATarget)
{
    GUI_TEST_NEEDS_DISPLAY();
    MenuCloser closer;
    ComboButtonExp picker (*rig.processor, rig.state(), "export", idleId);
    picker.setSize (93, 38);
    // The wheel is enabled here, so the check shows that the picker itself ignores it.
    picker.comboBox.setScrollWheelEnabled (true);
    gui::ShownComponent shown (picker);
    gui::pumpPending();

    int exports = 0;
    picker.comboBox.onChange = [&] { ++exports; };
    gui::Mouse mouse;

    // Checked both from the idle entry and from an ordinary target, id 3.
    for (auto selected : { idleId, 3 })
    {
        picker.comboBox.setSelectedId (selected, juce::dontSendNotification);

        for (const auto& key : arrowKeys)
            gui::pressKey (picker.comboBox, key);

        // One wheel step each way; neither may change the selection.
        mouse.wheel (picker.comboBox, { 20.0f, 10.0f }, 1.0f);
        mouse.wheel (picker.comboBox, { 20.0f, 10.0f }, -1.0f);
        gui::pumpPending();
        EXPECT_EQ (picker.comboBox.getSelectedId(), selected);
    }

    // Return opens the list; in the list, arrows sideways would reach the box's own keys.
    picker.comboBox.setSelectedId (idleId, juce::dontSendNotification);
    // Return must be handled, and it opens the list.
    ASSERT_TRUE (gui::pressKey (picker.comboBox, juce::KeyPress (juce::KeyPress::returnKey)));
    ASSERT_TRUE (gui::pumpUntil ([] { return menuWindows().size() == 1; }));

    // Inside the list, right, left and then Return must neither select nor export anything.
    for (const auto& key : { juce::KeyPress (juce::KeyPress::rightKey), juce::KeyPress (juce::KeyPress::leftKey),
                             juce::KeyPress (juce::KeyPress::returnKey) })
        pressKeyInto (*menuWindows()[0], key);

    gui::pumpPending();
    EXPECT_EQ (picker.comboBox.getSelectedId(), idleId);
    EXPECT_EQ (exports, 0);
}

//==============================================================================
namespace
{
    class CabinetPickerTest : public ::testing::Test
    {
    protected:
        // The size is set after both members exist.
        CabinetPickerTest() { picker.setSize (206, 19); }

        // Members are built in declaration order. rig comes first because picker takes its
        // processor, state and catalogue.
        LibraryProcessor rig { writeMixedLibrary };
        ComboButtonGroupCab picker { *rig.processor, rig.state(), "cabinets1", &rig.processor->catalogue.cabinetAvailable };
    };

    std::vector<int> idsOf (const juce::PopupMenu& menu)
    {
        std::vector<int> ids;

        // Walks only the given menu's own items, not its submenus.
        for (juce::PopupMenu::MenuItemIterator iterator (menu); iterator.next();)
            ids.push_back (iterator.getItem().itemID);

        return ids;
    }
}

TEST_F (CabinetPickerTest, ThirtyFiveCabinetsInThreeGroupsSortedByName)
{
    std::vector<juce::String> headings;
    std::vector<std::vector<int>> groups;

    // Every top-level item must be a group heading with a submenu.
    for (juce::PopupMenu::MenuItemIterator iterator (*picker.comboBox.getRootMenu()); iterator.next();)
    {
        const auto& item = iterator.getItem();
        ASSERT_NE (item.subMenu, nullptr) << item.text;
        headings.push_back (item.text);
        groups.push_back (idsOf (*item.subMenu));
    }

    EXPECT_EQ (headings, (std::vector<juce::String> { "1x12 cabs", "2x10 & 2x12 cabs", "4x12 cabs" }));
    ASSERT_EQ (groups.size(), 3u);
    // Ids are the cabinet index plus one; within a group they follow display names, so 27 falls
    // between 2 and 3.
    EXPECT_EQ (groups[0], (std::vector<int> { 1, 2, 27, 3 }));
    EXPECT_EQ (groups[1], (std::vector<int> { 4, 5, 6, 7, 8, 9, 10, 11, 35, 31, 32, 33, 12, 13, 28, 14, 29, 15, 16 }));
    EXPECT_EQ (groups[2], (std::vector<int> { 17, 18, 19, 34, 20, 21, 30, 22, 23, 24, 25, 26 }));
    // The box holds all 35 cabinets as items, whatever submenu they are listed in.
    EXPECT_EQ (picker.comboBox.getNumItems(), 35);
    // menu4x12 is the picker's own handle on the third group and matches it item for item.
    EXPECT_EQ (idsOf (picker.menu4x12), groups[2]);

    for (int id = 1; id <= 35; ++id)
    {
        const auto index = picker.comboBox.indexOfItemId (id);
        // Each id's text is CabinetTable::displayName of the index id - 1.
        EXPECT_EQ (picker.comboBox.getItemText (index), CabinetTable::displayName (id - 1)) << id;
    }
}

TEST_F (CabinetPickerTest, SelectionFollowsTheParameterThroughTheItemId)
{
    // Id 19 is the default raw value 18 plus one.
    EXPECT_EQ (picker.comboBox.getSelectedId(), 19) << "the default of cabinets1 is 18";

    struct Case
    {
        float value;
        int id;
        const char* text;
    };

    const Case cases[] { { 26.0f, 27, "1x12 Mesab OpenB G12M Creamback" },
                         { 33.0f, 34, "4x12 Engol Pro V30" },
                         { 0.0f, 1, "1x12 Bgnr Cube V30" },
                         { 34.0f, 35, "2x12 Mrz Best Jenbird" } };

    for (const auto& c : cases)
    {
        // Set on the message thread, so the box follows without pumping.
        rig.setRaw ("cabinets1", c.value);
        EXPECT_EQ (picker.comboBox.getSelectedId(), c.id) << c.value;
        EXPECT_EQ (picker.comboBox.getText(), c.text);
    }

    std::thread host ([this] { rig.setRaw ("cabinets1", 11.0f); });
    host.join();
    // From another thread only the message loop delivers the change, so the test pumps until id
    // 12.
    EXPECT_TRUE (gui::pumpUntil ([&] { return picker.comboBox.getSelectedId() == 12; }));
}

TEST_F (CabinetPickerTest, ChoosingSetsTheParameterAsOneGestureBeforeTheOwnerHears)
{
    HostEventLog log (rig.parameter ("cabinets1"));
    juce::Array<float> seenByOwner;
    int ownerCalls = 0;
    // The callback reads the parameter, so the values it records prove the parameter was already
    // set when the owner heard of the change.
    picker.comboBox.onChange = [&] { ++ownerCalls; seenByOwner.add (rig.raw ("cabinets1")); };

    // Synchronous selection of ids 20 and then 19 writes raw 19 and 18, each inside a gesture of
    // its own.
    picker.comboBox.setSelectedId (19 + 1, juce::sendNotificationSync);
    picker.comboBox.setSelectedId (19, juce::sendNotificationSync);
    EXPECT_EQ (log.text(), "begin 19 end begin 18 end");
    EXPECT_EQ (seenByOwner, juce::Array<float> ({ 19.0f, 18.0f }));

    // A selection that follows the parameter is not sent back.
    log.clear();
    rig.setRaw ("cabinets1", 3.0f);
    // A bare "3" with no begin/end means the picker did not echo the host's value back.
    EXPECT_EQ (log.text(), "3");
    EXPECT_EQ (picker.comboBox.getSelectedId(), 4);
    // Two calls from the choices above and one when the selection followed the parameter.
    EXPECT_EQ (ownerCalls, 3) << "the owner hears every change of the selection";

    // Nothing selected sends nothing.
    picker.comboBox.setSelectedId (0, juce::sendNotificationSync);
    // Id 0 clears the selection, and the log stays at "3".
    EXPECT_EQ (log.text(), "3");
}

TEST_F (CabinetPickerTest, KeysWalkTheListInItsOrder)
{
    GUI_TEST_NEEDS_DISPLAY();
    gui::ShownComponent shown (picker);
    // Starts on id 1, the first entry of the first group.
    rig.setRaw ("cabinets1", 0.0f);

    std::vector<int> walked;

    for (int i = 0; i < 5; ++i)
    {
        ASSERT_TRUE (gui::pressKey (picker.comboBox, juce::KeyPress (juce::KeyPress::downKey)));
        gui::pumpPending();
        walked.push_back (picker.comboBox.getSelectedId());
    }

    // Down follows the menu order: after 1 come 2, 27 and 3, then the next group's 4 and 5.
    EXPECT_EQ (walked, (std::vector<int> { 2, 27, 3, 4, 5 }));
    // Id 5 is written as raw 4.
    EXPECT_EQ (rig.raw ("cabinets1"), 4.0f);
}

TEST_F (CabinetPickerTest, MissingCabinetsAreLightGreyAndCarryABadgeInsideTheirRow)
{
    GUI_TEST_NEEDS_DISPLAY();
    MenuCloser closer;
    auto& lookAndFeel = picker.lookAndFeel;

    // Cabinets 0, 11, 18, 23 and 26 are in this library.
    EXPECT_EQ (lookAndFeel.entryColour (CabinetTable::displayName (0)), juce::Colour (0xff808080));
    EXPECT_EQ (lookAndFeel.entryColour (CabinetTable::displayName (23)), juce::Colour (0xff808080));
    EXPECT_EQ (lookAndFeel.entryColour (CabinetTable::displayName (1)), juce::Colour (0xffc5c5c5));
    // A group heading gets the same colour as a cabinet that is present.
    EXPECT_EQ (lookAndFeel.entryColour ("4x12 cabs"), juce::Colour (0xff808080));

    gui::ShownComponent shown (picker);
    rig.setRaw ("cabinets1", 19.0f); // ID 20, "4x12 Engol RG G12H": missing, so ticked and badged

    picker.comboBox.showPopup();
    ASSERT_TRUE (gui::pumpUntil ([] { return menuWindows().size() == 1; }));
    auto* root = menuWindows()[0];
    const auto headingRows = rowsOf (*root);
    // The root list shows only the three group headings.
    ASSERT_EQ (headingRows.size(), 3);

    // Open "4x12 cabs" the way a keyboard does: highlight it, then move right.
    for (int i = 0; i < 3; ++i)
        pressKeyInto (*root, juce::KeyPress (juce::KeyPress::downKey));

    // Right opens the highlighted group, and a second menu window appears.
    pressKeyInto (*root, juce::KeyPress (juce::KeyPress::rightKey));
    ASSERT_TRUE (gui::pumpUntil ([] { return menuWindows().size() == 2; }));
    // The group window is found by excluding the root, not by its place in the desktop order.
    auto* group = menuWindows()[1] == root ? menuWindows()[0] : menuWindows()[1];
    // The group opens on the ticked entry; one step down highlights "4x12 Mesab Recto V30" (ID 21), also missing.
    pressKeyInto (*group, juce::KeyPress (juce::KeyPress::downKey));
    constexpr int highlightedId = 21;

    const auto picture = gui::snapshot (*group);
    gui::savePng (picture, gui::pictureFolder().getChildFile ("cabinet-picker-4x12.png"));

    const auto rows = rowsOf (*group);
    const auto ids = idsOf (picker.menu4x12);
    // One row per id in menu4x12, so rows and ids can be paired by position.
    ASSERT_EQ ((size_t) rows.size(), ids.size());

    for (size_t i = 0; i < ids.size(); ++i)
    {
        // ids are 1-based, while cabinetAvailable is indexed by cabinet index.
        const auto available = rig.processor->catalogue.cabinetAvailable[ids[i] - 1];
        const auto rowInWindow = rows[(int) i]->getBounds();
        // The badge sits in a different place on the highlighted row, so badgeArea is told which
        // row that is.
        const auto badge = ComboButtonCabLookAndFeel::badgeArea (rowInWindow, ids[i] == highlightedId);
        ASSERT_TRUE (rowInWindow.contains (badge)) << ids[i];
        // The badge must lie inside both its row and the snapshot before any pixel is read.
        ASSERT_TRUE (picture.getBounds().contains (badge)) << ids[i];

        // The badge artwork is not white; the row behind an available cabinet stays white there.
        int coloured = 0;

        // Counts every non-white pixel in the badge area.
        for (int y = badge.getY(); y < badge.getBottom(); ++y)
            for (int x = badge.getX(); x < badge.getRight(); ++x)
                coloured += picture.getPixelAt (x, y) != juce::Colours::white ? 1 : 0;

        // A present cabinet's row must be plain white there. A missing one needs more than a
        // quarter of the area coloured, or more than half on the highlighted row.
        if (available)
            EXPECT_EQ (coloured, 0) << ids[i];
        else if (ids[i] == highlightedId)
            EXPECT_GT (coloured, badge.getWidth() * badge.getHeight() / 2) << "the orange badge on the highlight";
        else
            EXPECT_GT (coloured, badge.getWidth() * badge.getHeight() / 4) << ids[i];
    }
}

//==============================================================================
namespace
{
    class MicrophonePickerTest : public ::testing::Test
    {
    protected:
        MicrophonePickerTest() { picker.setSize (55, 19); }

        // Microphone names in CabinetTable order that the look-and-feel shows for the current
        // cabinet.
        juce::StringArray listed()
        {
            juce::StringArray result;

            for (const auto& name : CabinetTable::allMicrophoneNames())
                if (! picker.lookAndFeel.isHidden (name))
                    result.add (name);

            return result;
        }

        // Splits the listed names by colour: 0xff808080 is collected, and every other listed name
        // must be 0xffc5c5c5, so no third colour passes.
        juce::StringArray grey()
        {
            juce::StringArray result;

            for (const auto& name : listed())
                if (picker.lookAndFeel.entryColour (name) == juce::Colour (0xff808080))
                    result.add (name);
                else
                    EXPECT_EQ (picker.lookAndFeel.entryColour (name), juce::Colour (0xffc5c5c5)) << name;

            return result;
        }

        LibraryProcessor rig { writeMixedLibrary };
        // The picker reads this through a pointer, so assigning it changes the list without
        // rebuilding the picker.
        int currentCabinetId = 19;
        ComboButtonMic picker { *rig.processor, rig.state(), "microphones1", &currentCabinetId,
                                &rig.processor->catalogue.microphoneAvailable,
                                &rig.processor->catalogue.cabinetInDefaultArchive };
    };
}

TEST_F (MicrophonePickerTest, ListedEntriesAndColoursFollowTheCurrentCabinet)
{
    const auto all = CabinetTable::allMicrophoneNames();

    struct Case
    {
        int cabinetId;
        juce::StringArray listed, grey;
    };

    const Case cases[] {
        { 1, names ({ "57" }), names ({ "57" }) },                    // own archive
        { 27, names ({ "87", "122" }), names ({ "87", "122" }) },     // own archive
        { 2, {}, {} },                                                // missing, not served by DEFAULT.cab
        { 12, all, names ({ "421M", "FH" }) },                        // served by DEFAULT.cab
        { 19, names ({ "57", "87", "122", "160", "184", "421M", "421V", "441", "545D", "906", "VR2" }),
          names ({ "57", "VR2" }) },
        { 24, names ({ "57", "122", "160", "421V", "441", "545D" }), names ({ "160", "545D" }) },
        // Nothing selected or out of the table: nothing is read, everything is listed.
        { -1, all, all }, { 0, all, all }, { 36, all, all }, { 1000, all, all },
    };

    // Each case sets only the cabinet id, then reads the lists again.
    for (const auto& c : cases)
    {
        currentCabinetId = c.cabinetId;
        EXPECT_EQ (listed(), c.listed) << c.cabinetId;
        EXPECT_EQ (grey(), c.grey) << c.cabinetId;
    }

    // A name outside the table is never hidden.
    EXPECT_FALSE (picker.lookAndFeel.isHidden ("not a microphone"));

    // Rows keep the popup menu's own proposal; hidden ones and separators get no height.
    currentCabinetId = 24;

    for (const auto& [text, separator, expected] : { std::tuple { "87", false, 0 }, std::tuple { "57", false, 16 },
                                                     std::tuple { "", true, 0 } })
    {
        // A popup proposes 80 × 16. A listed "57" keeps the 16, while "87" (not listed for cabinet
        // 24) and a separator get height 0; the width stays 80 in every case.
        int width = 80, height = 16;
        picker.lookAndFeel.getIdealPopupMenuItemSize (text, separator, 18, width, height);
        EXPECT_EQ (height, expected) << text;
        EXPECT_EQ (width, 80) << text;
    }
}

TEST (MicrophonePicker, DefaultArchiveColoursComeFromTheCatalogue)
{
    // A DEFAULT.cab whose first block holds "57" and "160" for cabinet 11 (ID 12).
    LibraryProcessor rig ([] (const juce::File& folder)
    {
        // The archive path for cabinet index 11 inside the DEFAULT folder.
        const auto cabinetFolder = "DEFAULT/" + CabinetTable::folderName (11) + "/";
        // Directory entries for the archive root and the cabinet folder, with no data.
        Entries entries { { "DEFAULT/", {} }, { cabinetFolder, {} } };
        // Microphone groups 0 and 3 are the only ones in this archive.
        LibraryWriter::addMicrophoneGroup (entries, cabinetFolder, 11, 0);
        LibraryWriter::addMicrophoneGroup (entries, cabinetFolder, 11, 3);
        ASSERT_TRUE (LibraryWriter::writeArchive (folder.getChildFile ("DEFAULT.cab"), withoutAudio (entries)));
    });

    // The catalogue must see cabinet 11 as served by DEFAULT.cab before the picker is built.
    ASSERT_TRUE (rig.processor->catalogue.cabinetInDefaultArchive[11]);
    int currentCabinetId = 12;
    ComboButtonMic picker (*rig.processor, rig.state(), "microphones1", &currentCabinetId,
                           &rig.processor->catalogue.microphoneAvailable,
                           &rig.processor->catalogue.cabinetInDefaultArchive);

    for (const auto& name : CabinetTable::allMicrophoneNames())
    {
        // A cabinet served by DEFAULT.cab hides nothing; only the two microphones present get the
        // first colour.
        const auto usable = name == "57" || name == "160";
        EXPECT_FALSE (picker.lookAndFeel.isHidden (name)) << name;
        EXPECT_EQ (picker.lookAndFeel.entryColour (name), juce::Colour (usable ? 0xff808080 : 0xffc5c5c5)) << name;
    }
}

TEST (MicrophonePicker, OpenListsOfTheDemoLibraryHaveNoGaps)
{
    GUI_TEST_NEEDS_DISPLAY();
    MenuCloser closer;

    // As the library generator writes it by default: two cabinets with archives of their own
    // holding 57, 87, 545D and 906, and DEFAULT.cab.
    LibraryProcessor rig ([] (const juce::File& folder)
    {
        // Cabinets 18 and 23 (ids 19 and 24) each get an archive holding microphones 0, 8, 1 and
        // 9.
        for (const auto cabinet : { 18, 23 })
            ASSERT_TRUE (LibraryWriter::writeArchive (folder.getChildFile (CabinetTable::folderName (cabinet) + ".cab"),
                                                      withoutAudio (LibraryWriter::cabinetArchiveEntries (cabinet, { 0, 8, 1, 9 }))));

        ASSERT_TRUE (LibraryWriter::writeArchive (folder.getChildFile ("DEFAULT.cab"), generatedDefaultArchive()));
    });

    struct Case
    {
        int cabinetId;
        juce::StringArray listed;
    };

    const Case cases[] {
        { 19, names ({ "57", "87", "545D", "906" }) }, // own archive: six missing between 87 and 545D
        { 24, names ({ "57", "87", "545D", "906" }) },
        { 12, CabinetTable::allMicrophoneNames() },     // served from DEFAULT.cab: all listed
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.cabinetId);
        // A fresh picker for each cabinet, so no state carries over between cases.
        int currentCabinetId = c.cabinetId;
        ComboButtonMic picker (*rig.processor, rig.state(), "microphones1", &currentCabinetId,
                               &rig.processor->catalogue.microphoneAvailable,
                               &rig.processor->catalogue.cabinetInDefaultArchive);
        picker.setSize (55, 19);
        gui::ShownComponent shown (picker);
        // Raw 0 selects id 1; pumping settles the update before the list opens.
        rig.setRaw ("microphones1", 0.0f);
        gui::pumpPending();

        picker.comboBox.showPopup();
        ASSERT_TRUE (gui::pumpUntil ([] { return menuWindows().size() == 1; }));
        auto* window = menuWindows()[0];
        gui::savePng (gui::snapshot (*window),
                      gui::pictureFolder().getChildFile ("microphone-picker-demo-cabinet" + juce::String (c.cabinetId) + ".png"));

        // Every row in the window is a listed microphone, a full row high, right under the one before.
        const auto rows = rowsOf (*window);
        // The window holds exactly one row per listed name; a hidden microphone has no row at all.
        ASSERT_EQ (rows.size(), c.listed.size());

        for (int i = 0; i < rows.size(); ++i)
        {
            EXPECT_EQ (rows[i]->getHeight(), 16) << c.listed[i];

            if (i > 0)
            {
                // Each row starts at the previous row's bottom, so hidden rows leave no gaps.
                EXPECT_EQ (rows[i]->getY(), rows[i - 1]->getBottom()) << c.listed[i];
            }
        }

        // Choosing the last row picks its microphone: the box's items are whole again.
        for (int i = 1; i < rows.size(); ++i)
            pressKeyInto (*window, juce::KeyPress (juce::KeyPress::downKey));

        // Return on the last row chooses it.
        pressKeyInto (*window, juce::KeyPress (juce::KeyPress::returnKey));
        // Waits until the list has closed and the selection has left id 1.
        EXPECT_TRUE (gui::pumpUntil ([&] { return menuWindows().isEmpty() && picker.comboBox.getSelectedId() != 1; }));
        EXPECT_EQ (picker.comboBox.getText(), c.listed[c.listed.size() - 1]);
        // All twelve microphones stay items of the box; hiding affects only the open list.
        EXPECT_EQ (picker.comboBox.getNumItems(), 12);
    }
}

TEST_F (MicrophonePickerTest, ParameterAndSelectionFollowEachOther)
{
    // Raw 8 is id 9, "545D".
    rig.setRaw ("microphones1", 8.0f);
    EXPECT_EQ (picker.comboBox.getSelectedId(), 9);
    EXPECT_EQ (picker.comboBox.getText(), "545D");

    HostEventLog log (rig.parameter ("microphones1"));
    // Asynchronous notification, so the parameter reaches raw 11 only after pumping, inside one
    // gesture.
    picker.comboBox.setSelectedId (12);
    EXPECT_TRUE (gui::pumpUntil ([&] { return rig.raw ("microphones1") == 11.0f; }));
    EXPECT_EQ (log.text(), "begin 11 end");

    // From another thread the selection follows only through the message loop.
    std::thread host ([&] { rig.setRaw ("microphones1", 0.0f); });
    host.join();
    EXPECT_TRUE (gui::pumpUntil ([&] { return picker.comboBox.getSelectedId() == 1; }));
}

TEST_F (MicrophonePickerTest, KeysAndWheelSkipTheRowsTheListHides)
{
    GUI_TEST_NEEDS_DISPLAY();
    MenuCloser closer;
    picker.comboBox.setScrollWheelEnabled (true);
    gui::ShownComponent shown (picker);
    currentCabinetId = 24; // lists 57, 122, 160, 421V, 441, 545D
    rig.setRaw ("microphones1", 0.0f);

    // The ids of 57, 122, 160, 421V, 441 and 545D, the entries listed for cabinet 24.
    const std::vector<int> visible { 1, 3, 4, 7, 8, 9 };
    std::vector<int> down, up;

    for (int i = 0; i < 6; ++i)
    {
        gui::pressKey (picker.comboBox, juce::KeyPress (juce::KeyPress::downKey));
        down.push_back (picker.comboBox.getSelectedId());
    }

    for (int i = 0; i < 6; ++i)
    {
        // A positive wheel delta steps one listed entry up.
        gui::Mouse().wheel (picker.comboBox, { 10.0f, 10.0f }, 0.25f);
        up.push_back (picker.comboBox.getSelectedId());
    }

    // Down steps over hidden ids and stops at 9, the last listed; the wheel walks back and stops
    // at 1.
    EXPECT_EQ (down, (std::vector<int> { 3, 4, 7, 8, 9, 9 }));
    EXPECT_EQ (up, (std::vector<int> { 8, 7, 4, 3, 1, 1 }));

    // Another cabinet changes which rows are out of reach.
    currentCabinetId = 27; // lists 87, 122
    // Raw 1 is id 2, "87"; one step down reaches 3, "122", and the next stays there because 122 is
    // the last entry listed.
    rig.setRaw ("microphones1", 1.0f);
    gui::pressKey (picker.comboBox, juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_EQ (picker.comboBox.getSelectedId(), 3);
    gui::pressKey (picker.comboBox, juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_EQ (picker.comboBox.getSelectedId(), 3);

    // The open list holds only the listed rows, and the keys walk them.
    currentCabinetId = 24;
    rig.setRaw ("microphones1", 0.0f);
    picker.comboBox.showPopup();
    ASSERT_TRUE (gui::pumpUntil ([] { return menuWindows().size() == 1; }));
    auto* window = menuWindows()[0];
    // The open list has one row per visible id.
    ASSERT_EQ (rowsOf (*window).size(), (int) visible.size());
    gui::savePng (gui::snapshot (*window), gui::pictureFolder().getChildFile ("microphone-picker-cabinet24.png"));

    // The list opens on the ticked "57"; three steps down pass 122 and 160 to 421V.
    for (int i = 0; i < 3; ++i)
        pressKeyInto (*window, juce::KeyPress (juce::KeyPress::downKey));

    pressKeyInto (*window, juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (gui::pumpUntil ([&] { return picker.comboBox.getSelectedId() != 1; }));
    // Id 7 is 421V.
    EXPECT_EQ (picker.comboBox.getSelectedId(), 7);
}

//==============================================================================
namespace
{
    // A picker kind for the shared tests: a label, its parameter, two raw values to alternate, a
    // factory, and a way to reach the combo box.
    struct PickerCase
    {
        const char* what;
        const char* parameterId;
        float first, second;
        // box relies on static_cast to the type that make built, so the two must stay paired.
        std::function<std::unique_ptr<juce::Component> (LibraryProcessor&)> make;
        std::function<juce::ComboBox& (juce::Component&)> box;
    };

    // The microphone factory captures currentCabinetId by reference, so the caller's int must
    // outlive every picker made.
    std::vector<PickerCase> pickerCases (int& currentCabinetId)
    {
        return {
            { "export", "export", 1.0f, 12.0f,
              [] (LibraryProcessor& rig) { return std::make_unique<ComboButtonExp> (*rig.processor, rig.state(), "export", 14); },
              [] (juce::Component& c) -> juce::ComboBox& { return static_cast<ComboButtonExp&> (c).comboBox; } },
            { "cabinet", "cabinets2", 2.0f, 30.0f,
              [] (LibraryProcessor& rig)
              {
                  return std::make_unique<ComboButtonGroupCab> (*rig.processor, rig.state(), "cabinets2",
                                                                &rig.processor->catalogue.cabinetAvailable);
              },
              [] (juce::Component& c) -> juce::ComboBox& { return static_cast<ComboButtonGroupCab&> (c).comboBox; } },
            { "microphone", "microphones2", 0.0f, 11.0f,
              [&currentCabinetId] (LibraryProcessor& rig)
              {
                  return std::make_unique<ComboButtonMic> (*rig.processor, rig.state(), "microphones2", &currentCabinetId,
                                                           &rig.processor->catalogue.microphoneAvailable,
                                                           &rig.processor->catalogue.cabinetInDefaultArchive);
              },
              [] (juce::Component& c) -> juce::ComboBox& { return static_cast<ComboButtonMic&> (c).comboBox; } },
        };
    }
}

TEST (ChoicePickers, StayEmptyAndUnboundWithoutTheirParameter)
{
    LibraryProcessor rig;
    int currentCabinetId = 19;
    const auto& catalogue = rig.processor->catalogue;

    // "exports", "cabinets3" and "Microphones1" name no parameter; the last differs from a real id
    // only in case.
    ComboButtonExp exportPicker (*rig.processor, rig.state(), "exports", 14);
    ComboButtonGroupCab cabinetPicker (*rig.processor, rig.state(), "cabinets3", &catalogue.cabinetAvailable);
    ComboButtonMic microphonePicker (*rig.processor, rig.state(), "Microphones1", &currentCabinetId,
                                     &catalogue.microphoneAvailable, &catalogue.cabinetInDefaultArchive);
    gui::pumpPending();

    for (auto* box : { (juce::ComboBox*) &exportPicker.comboBox, (juce::ComboBox*) &cabinetPicker.comboBox,
                       (juce::ComboBox*) &microphonePicker.comboBox })
    {
        // Without a parameter, each box is left with no items and no selection.
        EXPECT_EQ (box->getNumItems(), 0);
        EXPECT_EQ (box->getSelectedId(), 0);
    }

    // No attachment or binding is created, so nothing listens to a parameter.
    EXPECT_EQ (exportPicker.attachment, nullptr);
    EXPECT_EQ (cabinetPicker.binding, nullptr);
    EXPECT_EQ (microphonePicker.binding, nullptr);
}

TEST (ChoicePickers, SurviveDeletionWhileTheirParameterChangesOnAnotherThread)
{
    LibraryProcessor rig;
    int currentCabinetId = 24;

    for (const auto& c : pickerCases (currentCabinetId))
    {
        SCOPED_TRACE (c.what);
        std::atomic<bool> running { true };

        // The host thread alternates the two values every 200 µs until running is cleared.
        std::thread host ([&]
        {
            for (int i = 0; running; ++i)
            {
                rig.setRaw (c.parameterId, i % 2 == 0 ? c.first : c.second);
                std::this_thread::sleep_for (std::chrono::microseconds (200));   // one change a host block
            }
        });

        // Forty rounds of create, pump, delete and pump.
        for (int round = 0; round < 40; ++round)
        {
            auto picker = c.make (rig);
            picker->setSize (120, 20);
            gui::pumpPending();
            // Pumping after deletion runs any update the host thread queued while the picker was
            // alive.
            picker.reset();
            gui::pumpPending();
        }

        running = false;
        host.join();
    }
}

TEST (ChoicePickers, SurviveDeletionWithTheirListOpen)
{
    GUI_TEST_NEEDS_DISPLAY();
    LibraryProcessor rig;
    int currentCabinetId = 24;

    for (const auto& c : pickerCases (currentCabinetId))
    {
        SCOPED_TRACE (c.what);
        // A shown window hosts the picker, so its menu belongs to a real peer.
        juce::Component window;
        window.setSize (300, 200);
        gui::ShownComponent shown (window);

        auto picker = c.make (rig);
        picker->setBounds (10, 10, 120, 30);
        window.addAndMakeVisible (*picker);
        auto& box = c.box (*picker);

        gui::Mouse mouse;
        const auto centre = box.getLocalBounds().toFloat().getCentre();
        // Mouse down opens the list, and the drag keeps the button held over it.
        mouse.down (box, centre);
        ASSERT_TRUE (gui::pumpUntil ([] { return ! menuWindows().isEmpty(); }));
        mouse.dragTo (box, centre + juce::Point<float> (5.0f, 30.0f));

        // The picker is deleted while its list is open and the mouse is still down.
        picker.reset();
        gui::pumpPending();
        mouse.up (window, { 50.0f, 80.0f });
        // Releasing the mouse afterwards must close the list.
        EXPECT_TRUE (gui::pumpUntil ([] { return menuWindows().isEmpty(); }));
    }
}

TEST (ChoicePickers, LabelsShowTheChoiceInBlackInTheBoldFaceExceptOnTheExportButton)
{
    LibraryProcessor rig;
    int currentCabinetId = 19;
    const auto& catalogue = rig.processor->catalogue;

    ComboButtonExp exportPicker (*rig.processor, rig.state(), "export", 14);
    ComboButtonGroupCab cabinetPicker (*rig.processor, rig.state(), "cabinets1", &catalogue.cabinetAvailable);
    ComboButtonMic microphonePicker (*rig.processor, rig.state(), "microphones1", &currentCabinetId,
                                     &catalogue.microphoneAvailable, &catalogue.cabinetInDefaultArchive);

    // The bold face from the embedded resources, which every label must use.
    const auto boldFace = tolvermarch::EmbeddedResources::typeface (tolvermarch::EmbeddedResources::boldFont);
    ASSERT_NE (boldFace, nullptr);

    struct Case
    {
        juce::Component& picker;
        juce::ComboBox& box;
        juce::String text;
        juce::Colour colour;
    };

    // The export label's colour has zero alpha, while the other two labels show black text.
    const Case cases[] { { exportPicker, exportPicker.comboBox, "DEFAULT", juce::Colour (0x00ffffff) },
                         { cabinetPicker, cabinetPicker.comboBox, "4x12 Blackstart Artisan V30", juce::Colours::black },
                         { microphonePicker, microphonePicker.comboBox, "57", juce::Colours::black } };

    for (const auto& c : cases)
    {
        c.picker.setSize (120, 30);
        // The label is taken to be the box's first child.
        auto* label = dynamic_cast<juce::Label*> (c.box.getChildComponent (0));
        ASSERT_NE (label, nullptr) << c.text;
        EXPECT_EQ (label->getText(), c.text);
        EXPECT_EQ (label->findColour (juce::Label::textColourId), c.colour) << c.text;
        EXPECT_EQ (label->getFont().getTypefaceName(), boldFace->getName()) << c.text;
        // Every label is 14 px high.
        EXPECT_EQ (label->getFont().getHeight(), 14.0f) << c.text;
        bool clicks = true, childClicks = true;
        // The label must not take clicks itself, so a click on the text opens the box.
        label->getInterceptsMouseClicks (clicks, childClicks);
        EXPECT_FALSE (clicks) << "clicks on the text reach the box";
    }
}
