/*
 * Tests for the two SlotEditors of an EditorRig. The areas covered are cabinet and microphone
 * choice, refusal of choices the library lacks (with the vendor page opened only for a user's own
 * choice), the microphone position controls, the linked cut knobs, value read-outs, the simplified
 * view, the bypass overlay, the mirrored layout, and responsiveness under heavy host automation.
 * rig.slot takes slot numbers 1 and 2, while slotResponse and the engine's slotImpulse take
 * indices 0 and 1. Picker ids are a parameter's integer value plus 1. Automation reaches the
 * editor through messages, so tests pump with gui::pumpPending or pumpUntil before they check.
 * Loaded responses are compared with rig.expectedResponse, and opened pages are recorded in
 * rig.openedPages.
 */
#include "EditorTestRig.h"
#include "ResponseProbe.h"

#include "engine/IrCatalogue.h"
#include "menu/EmbeddedResources.h"
#include "menu/PresetManager.h"

namespace ID = ParameterSet::ID;

namespace
{
    // Builds the picture resource name from the first three characters of the cabinet's folder
    // name, which gives a name of the form "cabinet_<group>_slot<n>_png" as listed in the
    // resources test.
    juce::String cabinetPictureName (int cabinet, int slot)
    {
        return "cabinet_" + CabinetTable::folderName (cabinet).substring (0, 3) + "_slot" + juce::String (slot) + "_png";
    }

    // Pixel-data pointers are compared, not pixels, so this is true only when both images share
    // one decoded copy. An invalid first image never matches.
    bool samePicture (const juce::Image& a, const juce::Image& b)
    {
        return a.isValid() && a.getPixelData() == b.getPixelData();
    }
}

TEST (SlotEditor, ChoosingACabinetLoadsItsResponseAndShowsItsPicture)
{
    GUI_TEST_NEEDS_DISPLAY();
    EditorRig rig;
    auto& slot = rig.slot (1);

    // Cabinet 23 lacks microphone 57: the first microphone it has (index 8) takes its place.
    ASSERT_TRUE (rig.chooseCabinet (1, EditorRig::cabinet2));

    EXPECT_EQ (slot.cabinetPicker->comboBox.getSelectedId(), EditorRig::cabinet2 + 1);
    EXPECT_EQ (slot.currentCabinetId, EditorRig::cabinet2 + 1);
    EXPECT_EQ (slot.microphonePicker->comboBox.getSelectedId(), 9);
    // The raw parameter holds the cabinet index, one less than the picker id.
    EXPECT_EQ (rig.rawInt (EditorRig::slotId (ID::cabinets, 1)), EditorRig::cabinet2);
    EXPECT_EQ (rig.rawInt (EditorRig::slotId (ID::microphones, 1)), 8);
    EXPECT_EQ (rig.slotResponse (0), rig.expectedResponse (EditorRig::cabinet2, 8, rig.rawInt (EditorRig::slotId (ID::micAimX, 1)), 0, 0));
    EXPECT_TRUE (samePicture (slot.cabinetPicture->picture.getImage(),
                              tolvermarch::EmbeddedResources::image (cabinetPictureName (EditorRig::cabinet2, 1))));
    EXPECT_EQ (slot.microphonePicture->microphoneName, CabinetTable::microphoneName (8));
    // A cabinet that the library has opens no page.
    EXPECT_TRUE (rig.openedPages.isEmpty());
}

TEST (SlotEditor, ACabinetTheLibraryLacksIsRefusedAndOpensTheVendorPageOnce)
{
    GUI_TEST_NEEDS_DISPLAY();
    EditorRig rig;
    auto& slot = rig.slot (2);
    // The slot is loaded first so that there is a response to compare, and the test can show that
    // the refusal leaves it untouched.
    slot.reloadImpulse();
    const auto before = rig.slotResponse (1);
    ASSERT_FALSE (before.empty());

    ASSERT_TRUE (rig.chooseCabinet (2, EditorRig::missingCabinet));

    // After the refusal, the picker returns to cabinet2, the cabinet this slot already held.
    EXPECT_EQ (slot.cabinetPicker->comboBox.getSelectedId(), EditorRig::cabinet2 + 1);
    EXPECT_EQ (slot.currentCabinetId, EditorRig::cabinet2 + 1);
    EXPECT_EQ (rig.rawInt (EditorRig::slotId (ID::cabinets, 2)), EditorRig::cabinet2);
    EXPECT_EQ (rig.slotResponse (1), before);
    ASSERT_EQ (rig.openedPages.size(), 1);
    EXPECT_EQ (rig.openedPages[0], tolvermarch::WebLinks::current().libraryVendor().toString (false));
}

TEST (SlotEditor, AMicrophoneTheCabinetLacksIsRefusedAndTheAcceptedOneComesBack)
{
    GUI_TEST_NEEDS_DISPLAY();
    EditorRig rig;
    auto& slot = rig.slot (1);
    auto& box = slot.microphonePicker->comboBox;
    const auto microphoneId = EditorRig::slotId (ID::microphones, 1);

    ASSERT_TRUE (rig.chooseMicrophone (1, 4));
    // Microphone index 4 is accepted and shows as id 5.
    EXPECT_EQ (box.getSelectedId(), 5);
    EXPECT_EQ (slot.currentMicrophoneId, 5);
    EXPECT_EQ (rig.slotResponse (0), rig.expectedResponse (EditorRig::cabinet1, 4, rig.rawInt (EditorRig::slotId (ID::micAimX, 1)), 0, 0));

    // The list hides what the cabinet lacks, so only a host can ask for it.
    rig.automate (microphoneId, 2.0f);
    // The host's value 2 is refused: the parameter is put back to 4, and the box never leaves id
    // 5.
    EXPECT_TRUE (gui::pumpUntil ([&] { return box.getSelectedId() == 5 && rig.rawInt (microphoneId) == 4; }));
    EXPECT_EQ (slot.currentMicrophoneId, 5);
    EXPECT_EQ (slot.microphonePicture->microphoneName, CabinetTable::microphoneName (4));
    // Pending messages are pumped first so that a page opened late would still be recorded before
    // the check.
    gui::pumpPending();
    EXPECT_TRUE (rig.openedPages.isEmpty());
}

TEST (SlotEditor, ChangesThatAreNotTheUsersNeverOpenTheVendorPage)
{
    GUI_TEST_NEEDS_DISPLAY();
    EditorRig rig;
    // With the timer stopped, the editor's periodic work runs only where the test calls
    // timerCallback, which fixes when the fallback happens.
    rig.stopTimer();
    auto& slot = rig.slot (1);
    const auto cabinetId = EditorRig::slotId (ID::cabinets, 1);

    // Automation on the message thread and from another thread: refused, silently.
    rig.automate (cabinetId, (float) EditorRig::missingCabinet);
    EXPECT_EQ (slot.cabinetPicker->comboBox.getSelectedId(), EditorRig::cabinet1 + 1);

    std::thread host ([&] { rig.automate (cabinetId, (float) EditorRig::missingCabinet + 1); });
    host.join();
    // This waits until the host-thread value has been put back to cabinet1; the picker check below
    // is what must hold.
    gui::pumpUntil ([&] { return rig.rawInt (cabinetId) == EditorRig::cabinet1; });
    EXPECT_EQ (slot.cabinetPicker->comboBox.getSelectedId(), EditorRig::cabinet1 + 1);

    // A restore of a state holding a missing cabinet and microphone: kept until the next tick
    // puts the slot's default cabinet and a microphone it has in their place.
    juce::MemoryBlock missing;
    {
        auto copy = rig.processor->parameterTree.copyState();
        for (auto child : copy)
        {
            if (child.getProperty ("id") == cabinetId)
                child.setProperty ("value", EditorRig::missingCabinet, nullptr);
            if (child.getProperty ("id") == EditorRig::slotId (ID::microphones, 1))
                child.setProperty ("value", 11, nullptr);
        }
        rig.processor->copyXmlToBinary (*copy.createXml(), missing);
    }
    // Straight after the restore, the picker shows the missing cabinet while currentCabinetId
    // still holds the accepted cabinet1.
    rig.processor->setStateInformation (missing.getData(), (int) missing.getSize());
    gui::pumpPending();
    EXPECT_EQ (slot.cabinetPicker->comboBox.getSelectedId(), EditorRig::missingCabinet + 1);
    EXPECT_EQ (slot.currentCabinetId, EditorRig::cabinet1 + 1);

    rig.editor->timerCallback();
    // The tick puts slot 1's default cabinet, id 19 (index 18), in place together with microphone
    // id 1 (index 0), whose name is "57".
    EXPECT_EQ (slot.cabinetPicker->comboBox.getSelectedId(), 19);
    EXPECT_EQ (slot.microphonePicker->comboBox.getSelectedId(), 1);
    EXPECT_EQ (rig.rawInt (cabinetId), 18);
    EXPECT_EQ (slot.microphonePicture->microphoneName, "57");

    // An A/B switch onto a memory holding the same: the same silent fallback.
    auto& presets = *rig.processor->presetManager;
    presets.memoryA = missing;
    presets.memoryB = missing;
    // Both memories hold the same state, so switching to whichever is inactive loads it either
    // way.
    presets.switchToMemory (presets.activeMemory == 0 ? 1 : 0);
    gui::pumpPending();
    rig.editor->timerCallback();
    EXPECT_EQ (slot.cabinetPicker->comboBox.getSelectedId(), 19);
    gui::pumpPending();
    EXPECT_TRUE (rig.openedPages.isEmpty());
}

TEST (SlotEditor, APickerWithNothingSelectedKeepsTheAcceptedCabinet)
{
    GUI_TEST_NEEDS_DISPLAY();
    EditorRig rig;
    auto& slot = rig.slot (1);
    slot.reloadImpulse();
    const auto before = rig.slotResponse (0);

    // Id 0 leaves the combo boxes with no selection. The synchronous notification runs the
    // editor's handlers before the next line.
    slot.cabinetPicker->comboBox.setSelectedId (0, juce::sendNotificationSync);
    slot.microphonePicker->comboBox.setSelectedId (0, juce::sendNotificationSync);
    slot.reloadImpulse();

    EXPECT_EQ (slot.currentCabinetId, EditorRig::cabinet1 + 1);
    EXPECT_EQ (rig.rawInt (EditorRig::slotId (ID::cabinets, 1)), EditorRig::cabinet1);
    EXPECT_EQ (rig.slotResponse (0), before);
    EXPECT_TRUE (rig.openedPages.isEmpty());
}

TEST (SlotEditor, PositionCodesFollowTheSliders)
{
    GUI_TEST_NEEDS_DISPLAY();
    EditorRig rig;

    struct Case { int x, z, angle; std::vector<float> expected; };

    // Read before the engine starts following: the reference reads the library meanwhile.
    std::vector<Case> cases { { -3, -2, 0, {} }, { 0, 0, 1, {} }, { 6, -1, 2, {} } };

    for (auto& c : cases)
        c.expected = rig.expectedResponse (EditorRig::cabinet1, 0, c.x, c.z, c.angle);

    // The engine reloads a loaded slot that automation moves; the editor only shows it.
    rig.slot (1).reloadImpulse();

    for (const auto& c : cases)
    {
        rig.automate (EditorRig::slotId (ID::micAimX, 1), (float) c.x);
        rig.automate (EditorRig::slotId (ID::micAimZ, 1), (float) c.z);
        rig.automate (EditorRig::slotId (ID::micDegree, 1), (float) c.angle);
        gui::pumpPending();

        // Each case moves x, z and angle together; for example, { 6, -1, 2 } must end with the
        // response for cabinet1, microphone 0, x 6, z -1, angle 2.
        EXPECT_TRUE (rig.slotBecomes (0, c.expected)) << c.x << " " << c.z;
        EXPECT_EQ (rig.slot (1).microphonePicture->positionX, c.x);
        EXPECT_EQ (rig.slot (1).microphonePicture->positionZ, c.z);
        EXPECT_EQ (rig.slot (1).microphonePicture->angle, c.angle);
    }
}

TEST (SlotEditor, StepMicPositionKeepsToTheParameterRanges)
{
    GUI_TEST_NEEDS_DISPLAY();
    EditorRig rig;
    auto& slot = rig.slot (2);
    const auto xId = EditorRig::slotId (ID::micAimX, 2), zId = EditorRig::slotId (ID::micAimZ, 2);
    const auto expected = rig.expectedResponse (EditorRig::cabinet2, 8, 4, -1, 0);

    struct Case { int x, z, direction, expectedX, expectedZ; };

    // The cases show the rules. Direction 1 raises z, capped at 0 (-2 goes to -1). Direction 2
    // lowers x, floored at -6. Direction 3 raises x, capped at 6. Direction 4 lowers z, floored at
    // -2. Direction 5 sets x to 0 and keeps z. Directions 0 and 9 change nothing.
    for (const auto& c : { Case { 0, 0, 1, 0, 0 }, Case { 0, -2, 1, 0, -1 }, Case { -6, 0, 2, -6, 0 },
                           Case { -5, 0, 2, -6, 0 }, Case { 6, 0, 3, 6, 0 }, Case { 2, 0, 3, 3, 0 },
                           Case { 0, -2, 4, 0, -2 }, Case { 0, 0, 4, 0, -1 }, Case { 4, -1, 5, 0, -1 },
                           Case { 4, -1, 0, 4, -1 }, Case { 4, -1, 9, 4, -1 } })
    {
        rig.automate (xId, (float) c.x);
        rig.automate (zId, (float) c.z);
        slot.stepMicPosition (c.direction);
        gui::pumpPending();

        EXPECT_EQ (rig.rawInt (xId), c.expectedX) << c.direction;
        EXPECT_EQ (rig.rawInt (zId), c.expectedZ) << c.direction;
    }

    // The last cases leave x 4 and z -1, the position that expected was built for.
    EXPECT_TRUE (rig.slotBecomes (1, expected));
}

TEST (SlotEditor, AnArrowPressMovesOneStepAndReleaseRecentresTheKnob)
{
    GUI_TEST_NEEDS_DISPLAY();
    EditorRig rig;
    rig.stopTimer();
    auto& slot = rig.slot (1);
    const auto xId = EditorRig::slotId (ID::micAimX, 1), zId = EditorRig::slotId (ID::micAimZ, 1);
    rig.automate (xId, 0.0f);
    // A direction is set on the knob beforehand, so the test can see the release put it back to 0.
    slot.arrowJoystick->knob->direction = 3;

    auto& right = slot.arrowJoystick->rightArrow->shapeButton;
    const auto centre = right.getLocalBounds().toFloat().getCentre();
    rig.mouse.down (right, centre);
    gui::pumpPending();
    // Pressing the right arrow moves x one step, from 0 to 1.
    EXPECT_EQ (rig.rawInt (xId), 1);

    // Held: no further steps from the arrow itself.
    rig.mouse.dragTo (right, centre);
    gui::pumpPending();
    EXPECT_EQ (rig.rawInt (xId), 1);

    rig.mouse.up (right, centre);
    EXPECT_EQ (slot.arrowJoystick->knob->direction, 0);

    // A quick click, released before the pressed look is painted, is still one step.
    auto& down = slot.arrowJoystick->downArrow->shapeButton;
    rig.mouse.click (down);
    gui::pumpPending();
    // The click on the down arrow lowers z from 0 to -1. Together with the earlier step, the slot
    // loads x 1, z -1.
    EXPECT_EQ (rig.rawInt (zId), -1);
    EXPECT_EQ (rig.slotResponse (0), rig.expectedResponse (EditorRig::cabinet1, 0, 1, -1, 0));
}

TEST (SlotEditor, LinkedCutKnobsMoveOppositeWaysOnlyWhileOneIsDragged)
{
    GUI_TEST_NEEDS_DISPLAY();
    EditorRig rig;
    auto& slot = rig.slot (1);
    const auto lowId = EditorRig::slotId (ID::lowcut, 1), highId = EditorRig::slotId (ID::highcut, 1);
    const auto linkId = EditorRig::slotId (ID::linkcut, 1);

    auto setCuts = [&] (float low, float high)
    {
        rig.automate (lowId, low);
        rig.automate (highId, high);
        gui::pumpPending();
    };

    auto dragKnob = [&] (KnobSlider& knob, float pixelsUp)
    {
        const auto centre = knob.slider->getLocalBounds().toFloat().getCentre();
        rig.mouse.drag (*knob.slider, centre, centre.translated (0.0f, -pixelsUp), 12);
        gui::pumpPending();
    };

    rig.automate (linkId, 1.0f);

    setCuts (90, 5);
    dragKnob (*slot.lowCutKnob, 40.0f);
    // Linked, the low cut rises by at least 5 from 90. The high cut would fall below 0 and stays
    // at 0.
    EXPECT_GE (rig.rawInt (lowId), 95);
    EXPECT_EQ (rig.rawInt (highId), 0);

    setCuts (90, 5);
    dragKnob (*slot.lowCutKnob, -50.0f);
    const auto low = rig.rawInt (lowId);
    EXPECT_LT (low, 90);
    // The two knobs move by equal and opposite amounts. For example, a low of 70 gives a high of 5
    // + 20 = 25.
    EXPECT_EQ (rig.rawInt (highId), 5 + (90 - low));
    // draggedCut is back at 0 once the drag ends, so later host changes are not mirrored.
    EXPECT_EQ (slot.draggedCut, 0);

    setCuts (20, 60);
    dragKnob (*slot.highCutKnob, 20.0f);
    EXPECT_EQ (rig.rawInt (lowId), 20 - (rig.rawInt (highId) - 60));

    // A host moving one cut moves only that one.
    const auto highBefore = rig.rawInt (highId);
    rig.automate (lowId, 10.0f);
    gui::pumpPending();
    // The link only applies while a knob is being dragged, so a host change to the low cut leaves
    // the high cut alone.
    EXPECT_EQ (rig.rawInt (highId), highBefore);

    // Unlinked: a drag moves only the dragged knob.
    rig.automate (linkId, 0.0f);
    setCuts (50, 50);
    dragKnob (*slot.lowCutKnob, 30.0f);
    EXPECT_GT (rig.rawInt (lowId), 50);
    EXPECT_EQ (rig.rawInt (highId), 50);
}

TEST (SlotEditor, ReadOutsShowTheValueInDisplayUnitsAboveTheKnob)
{
    GUI_TEST_NEEDS_DISPLAY();
    EditorRig rig;
    auto& slot = rig.slot (2);

    // The bubble must show at x + 4 of the knob and 19 pixels above it. The text depends on the
    // knob's kind.
    struct Case { KnobSlider* knob; const char* base; int kind; float value; const char* text; };

    // Offset: the engine delays by trunc(v / 10 x 4.4) samples at 48 kHz.
    for (const auto& c : { Case { slot.volumeKnob.get(), ID::slotVolume, 1, 50, "0.00dB" },
                           Case { slot.volumeKnob.get(), ID::slotVolume, 1, 0, "-50.00dB" },
                           Case { slot.volumeKnob.get(), ID::slotVolume, 1, 25, "-6.42dB" },
                           Case { slot.volumeKnob.get(), ID::slotVolume, 1, 51, "0.11dB" },
                           Case { slot.volumeKnob.get(), ID::slotVolume, 1, 100, "6.00dB" },
                           Case { slot.panKnob.get(), ID::pan, 2, -12, "L12" },
                           Case { slot.panKnob.get(), ID::pan, 2, 0, "0" },
                           Case { slot.panKnob.get(), ID::pan, 2, 7, "R7" },
                           Case { slot.offsetKnob.get(), ID::offset, 3, 0, "0.00ms" },
                           Case { slot.offsetKnob.get(), ID::offset, 3, 44, "0.40ms" },
                           Case { slot.offsetKnob.get(), ID::offset, 3, 100, "0.92ms" },
                           Case { slot.lowCutKnob.get(), ID::lowcut, 4, 0, "20Hz" },
                           Case { slot.lowCutKnob.get(), ID::lowcut, 4, 50, "316Hz" },
                           Case { slot.highCutKnob.get(), ID::highcut, 5, 0, "500Hz" },
                           Case { slot.highCutKnob.get(), ID::highcut, 5, 50, "3162Hz" } })
    {
        rig.automate (EditorRig::slotId (c.base, 2), c.value);
        gui::pumpPending();
        slot.showKnobValue (*c.knob, c.kind);

        EXPECT_EQ (slot.bubbleText, c.text) << c.base << " " << c.value;
        EXPECT_TRUE (slot.bubbleVisible);
        EXPECT_EQ (slot.bubbleX, c.knob->getX() + 4);
        EXPECT_EQ (slot.bubbleY, c.knob->getY() - 19);
    }

    // A wheel step shows the volume bubble, drawn as a grey outline above the knob.
    slot.bubbleVisible = false;
    rig.mouse.wheel (*slot.volumeKnob->slider, slot.volumeKnob->slider->getLocalBounds().toFloat().getCentre(), -0.5f);
    ASSERT_TRUE (slot.bubbleVisible);
    // changedPixels toggles the bubble's visibility and counts the pixels that change inside and
    // outside a 50×15 box at the bubble's position. All changes must fall inside the box.
    const auto drawn = changedPixels (slot, [&] { slot.bubbleVisible = ! slot.bubbleVisible; },
                                      { slot.bubbleX, slot.bubbleY, 50, 15 });
    EXPECT_EQ (drawn.outside, 0);
    EXPECT_GT (drawn.inside, 100);

    // A drag end of any knob removes it.
    const auto centre = slot.panKnob->slider->getLocalBounds().toFloat().getCentre();
    rig.mouse.drag (*slot.panKnob->slider, centre, centre.translated (0, -5), 2);
    EXPECT_FALSE (slot.bubbleVisible);
}

TEST (SlotEditor, SwapShowsTheSimplifiedViewAndPlacesTheMicrophoneOnlyForTheUser)
{
    GUI_TEST_NEEDS_DISPLAY();
    EditorRig rig;
    auto& slot = rig.slot (1);
    const auto xId = EditorRig::slotId (ID::micAimX, 1), zId = EditorRig::slotId (ID::micAimZ, 1);
    const auto angleId = EditorRig::slotId (ID::micDegree, 1), easyId = EditorRig::slotId (ID::easySlider, 1);

    rig.automate (easyId, 3.0f);
    rig.automate (zId, -2.0f);
    gui::pumpPending();

    // easySlider is 3 when swap is clicked on, so the position table below gives x 3 and angle 2,
    // and z is set to 0.
    rig.mouse.click (*slot.swapToggle->button);
    gui::pumpPending();
    EXPECT_TRUE (slot.easyMode->isVisible());
    EXPECT_TRUE (slot.easyOverlay->isVisible());
    EXPECT_EQ (rig.rawInt (xId), 3);
    EXPECT_EQ (rig.rawInt (angleId), 2);
    EXPECT_EQ (rig.rawInt (zId), 0);
    EXPECT_EQ (rig.slotResponse (0), rig.expectedResponse (EditorRig::cabinet1, 0, 3, 0, 2));

    // A preset, restore or automation moving the easy slider leaves the position it brings.
    rig.automate (easyId, 9.0f);
    gui::pumpPending();
    EXPECT_EQ (rig.rawInt (xId), 3);
    EXPECT_EQ (rig.rawInt (angleId), 2);

    // The user's own move places it.
    auto& easySlider = *slot.easyMode->easySlider->slider;
    const auto top = easySlider.getLocalBounds().toFloat().getCentre().withY (1.0f);
    rig.mouse.drag (easySlider, easySlider.getLocalBounds().toFloat().getCentre(), top);
    gui::pumpPending();
    const auto easy = rig.rawInt (easyId);
    ASSERT_NE (easy, 9);
    // The position for each easy value from 0 to 10, as { x, angle }.
    constexpr int positions[11][2] { { 5, 0 }, { 4, 1 }, { 4, 0 }, { 3, 2 }, { 3, 1 }, { 3, 0 },
                                     { 2, 1 }, { 2, 0 }, { 1, 2 }, { 1, 1 }, { 1, 0 } };
    EXPECT_EQ (rig.rawInt (xId), positions[easy][0]);
    EXPECT_EQ (rig.rawInt (angleId), positions[easy][1]);

    // Hovering over the toggle changes nothing and reloads nothing. The drag's position
    // changes are reloaded on the engine's thread: the slot is cleared once that is over.
    {
        // While the engine is held idle, slot 0's response is cleared. Any reload from hovering
        // would then fill it again, so a zero peak means nothing was reloaded.
        const auto idle = DSPmainTestAccess::holdWhenIdle (*rig.processor->dspMain);
        rig.processor->dspMain->slotImpulse[0].clear();
    }

    rig.mouse.move (*slot.easyMode->swapToggle->button, { 3.0f, 3.0f });
    rig.mouse.move (*slot.easyMode->swapToggle->button, { 5.0f, 4.0f });
    gui::pumpPending();
    EXPECT_EQ (responseProbe::peakOf (rig.slotResponse (0)), 0.0f);

    // Off through the simplified view's own toggle: hidden, and the slot reloads.
    rig.mouse.click (*slot.easyMode->swapToggle->button);
    gui::pumpPending();
    EXPECT_FALSE (slot.easyMode->isVisible());
    EXPECT_FALSE (slot.easyOverlay->isVisible());
    // Switching back to the full view reloads the slot, which fills the cleared response again.
    EXPECT_GT (responseProbe::peakOf (rig.slotResponse (0)), 0.0f);

    // Switched on by a host: shown, and the microphone stays where it is.
    rig.automate (xId, -4.0f);
    rig.automate (EditorRig::slotId (ID::swap, 1), 1.0f);
    gui::pumpPending();
    EXPECT_TRUE (slot.easyMode->isVisible());
    // Swap switched on by a host does not place the microphone, so x keeps the -4 set just before.
    EXPECT_EQ (rig.rawInt (xId), -4);
}

TEST (SlotEditor, BypassOverlayFollowsTheBypassParameter)
{
    GUI_TEST_NEEDS_DISPLAY();
    EditorRig rig;
    auto& slot = rig.slot (2);
    EXPECT_FALSE (slot.bypassOverlay->isVisible());

    rig.mouse.click (*slot.bypassToggle->button);
    EXPECT_TRUE (slot.bypassOverlay->isVisible());
    EXPECT_EQ (rig.rawInt (EditorRig::slotId (ID::bypass, 2)), 1);

    rig.automate (EditorRig::slotId (ID::bypass, 2), 0.0f);
    gui::pumpPending();
    EXPECT_FALSE (slot.bypassOverlay->isVisible());
}

TEST (SlotEditor, SlotOneIsLaidOutAsTheMirrorOfSlotTwo)
{
    EditorRig rig;
    auto& left = rig.slot (1);
    auto& right = rig.slot (2);
    const auto w = (float) left.getWidth(), h = (float) left.getHeight();

    // at converts fractions of the slot's size to a rectangle by rounding each value, the way the
    // layout is checked against these numbers.
    auto at = [&] (float x, float y, float cw, float ch)
    {
        return juce::Rectangle<int> (juce::roundToInt (x * w), juce::roundToInt (y * h),
                                     juce::roundToInt (cw * w), juce::roundToInt (ch * h));
    };

    EXPECT_EQ (left.bypassToggle->getBounds(), at (0.007f, 0.02f, 0.164f, 0.064f));
    EXPECT_EQ (right.bypassToggle->getBounds(), at (0.828f, 0.0199f, 0.164f, 0.064f));
    EXPECT_EQ (left.aimJoystick->getBounds(), at (0.761f, 0.089f, 0.2f, 0.208f));
    EXPECT_EQ (right.aimJoystick->getBounds(), at (0.0375f, 0.089f, 0.2f, 0.208f));
    // Slot 1's touch area matches its cabinet picture, while slot 2's is given as fractions of the
    // slot's size.
    EXPECT_EQ (left.microTouch->getBounds(), left.cabinetPicture->getBounds());
    EXPECT_EQ (right.microTouch->getBounds(), at (0.265f, 0.084f, 0.7027f, 0.6394f));
    EXPECT_EQ (right.bypassOverlay->getBounds(), at (0.257f, 0.084f, 0.7027f, 0.6394f));
    EXPECT_EQ (right.easyMode->getBounds(), at (0.0f, 0.04f, 0.265f, 0.7f));
    EXPECT_EQ (left.highCutKnob->getBounds(), right.highCutKnob->getBounds());
    EXPECT_EQ (left.linkCutToggle->getBounds(), at (0.705375f, 0.935f, 0.09f, 0.05f));

    // Z-order: the overlays above the pictures and touch area, the meter on top.
    auto index = [&] (juce::Component& c) { return left.getIndexOfChildComponent (&c); };
    EXPECT_LT (index (*left.microTouch), index (*left.easyOverlay));
    EXPECT_LT (index (*left.easyOverlay), index (*left.bypassOverlay));
    EXPECT_LT (index (*left.swapToggle), index (*left.easyMode));
    // The meter must be the last child, which puts it on top.
    EXPECT_EQ (index (*left.meter), left.getNumChildComponents() - 1);
}

TEST (SlotEditor, CabinetIndexIsAnExactLookupOfTheDisplayNames)
{
    for (int i = 0; i < CabinetTable::numCabinets; ++i)
        EXPECT_EQ (SlotEditor::cabinetIndex (CabinetTable::displayName (i)), i);

    // The lookup is exact: a lowercased name and an empty string both return -1.
    EXPECT_EQ (SlotEditor::cabinetIndex (CabinetTable::displayName (3).toLowerCase()), -1);
    EXPECT_EQ (SlotEditor::cabinetIndex ({}), -1);
}

TEST (SlotEditor, AutomationOfEveryParameterFromAHostThreadOpensNoPage)
{
    GUI_TEST_NEEDS_DISPLAY();
    EditorRig rig;
    std::atomic<bool> automating { true };

    std::thread host ([&]
    {
        juce::Random random (5);
        auto& parameters = rig.processor->getParameters();

        while (automating)
        {
            // Everything but power, the last parameter.
            parameters[random.nextInt (parameters.size() - 1)]->setValueNotifyingHost (random.nextFloat());
            juce::Thread::sleep (1);
        }
    });

    const auto end = juce::Time::getMillisecondCounter() + 1500;
    // The messages are pumped for about 1.5 s, with a 3 s limit, while the automation runs.
    gui::pumpUntil ([&] { return juce::Time::getMillisecondCounter() > end; }, 3000);
    automating = false;
    host.join();
    gui::pumpPending();

    EXPECT_TRUE (rig.openedPages.isEmpty()) << rig.openedPages.size();
}

TEST (SlotEditor, SelectCabinetFallsBackOnTheSlotsDefaultForACabinetTheLibraryLacks)
{
    EditorRig rig;
    rig.stopTimer();

    struct Case { int slot, index, expectedId; };

    // Slot 1 given cabinet2 shows id 24, and slot 2 given cabinet1 shows id 19. For the missing
    // cabinet, each slot falls back to its own default: 19 for slot 1 and 24 for slot 2.
    for (const auto& c : { Case { 1, EditorRig::cabinet2, 24 }, Case { 1, EditorRig::missingCabinet, 19 },
                           Case { 2, EditorRig::cabinet1, 19 }, Case { 2, EditorRig::missingCabinet, 24 } })
    {
        rig.slot (c.slot).selectCabinet (c.index);
        EXPECT_EQ (rig.slot (c.slot).cabinetPicker->comboBox.getSelectedId(), c.expectedId) << c.slot << " " << c.index;
        EXPECT_EQ (rig.slot (c.slot).currentCabinetId, c.expectedId);
    }

    EXPECT_TRUE (rig.openedPages.isEmpty());
}

TEST (SlotEditor, TheAimStripTouchAreaAndAngleSliderMoveTheMicrophoneAndReloadTheSlot)
{
    GUI_TEST_NEEDS_DISPLAY();
    EditorRig rig;
    rig.stopTimer();
    auto& slot = rig.slot (1);
    const auto xId = EditorRig::slotId (ID::micAimX, 1), angleId = EditorRig::slotId (ID::micDegree, 1);

    // A click on the aim strip's right end: step 6.
    auto& aim = *slot.aimJoystick;
    // A click 2 pixels inside the aim strip's right end selects the highest step, x 6.
    rig.mouse.click (aim, { (float) aim.getWidth() - 2.0f, aim.getHeight() * 0.5f });
    EXPECT_TRUE (gui::pumpUntil ([&] { return rig.rawInt (xId) == 6; }));
    gui::pumpPending();
    EXPECT_EQ (rig.slotResponse (0), rig.expectedResponse (EditorRig::cabinet1, 0, 6, 0, 0));

    // A double-click on the touch area picks the centre, applied by the next tick.
    auto& touch = *slot.microTouch;
    rig.mouse.doubleClick (touch, touch.getLocalBounds().toFloat().getCentre());
    // The double-click alone does not change x. The position is applied by the tick, which this
    // test calls itself because the timer is stopped.
    EXPECT_EQ (rig.rawInt (xId), 6);
    rig.editor->timerCallback();
    EXPECT_TRUE (gui::pumpUntil ([&] { return rig.rawInt (xId) == 0; }));

    // A click at the angle slider's right end: the third angle.
    auto& angle = *slot.micDegreeSlider->slider;
    // A click at the angle slider's right end selects the highest angle, 2.
    rig.mouse.click (angle, { (float) angle.getWidth() - 1.0f, angle.getHeight() * 0.5f });
    EXPECT_TRUE (gui::pumpUntil ([&] { return rig.rawInt (angleId) == 2; }));
    gui::pumpPending();
    EXPECT_EQ (rig.slotResponse (0), rig.expectedResponse (EditorRig::cabinet1, 0, 0, 0, 2));
    EXPECT_EQ (slot.microphonePicture->angle, 2);
    EXPECT_EQ (slot.microphonePicture->positionX, 0);
}

TEST (SlotEditor, AutomatedSourcesAreShownNotLoadedAndTheQueueKeepsDraining)
{
    GUI_TEST_NEEDS_DISPLAY();
    EditorRig rig;
    auto& engine = *rig.processor->dspMain;

    // The engine follows loaded slots by itself.
    rig.slot (1).reloadImpulse();
    rig.slot (2).reloadImpulse();

    // The engine stays busy throughout: an editor that loaded anything itself would wait
    // for it on the message thread, and no message would be handled any more.
    std::atomic<bool> held { false }, release { false };
    std::thread holder ([&]
    {
        // The engine stays inside withExportCopy until release is set, or for at most 120 s. held
        // tells the test when the engine is busy.
        engine.withExportCopy ([&] (const juce::AudioBuffer<float>&, juce::dsp::Gain<float>&)
        {
            held = true;
            const auto end = juce::Time::getMillisecondCounter() + 120000;

            while (! release && juce::Time::getMillisecondCounter() < end)
                juce::Thread::sleep (1);
        });
    });

    while (! held)
        juce::Thread::sleep (1);

    // A host automating every source parameter of both slots about once a millisecond.
    std::atomic<bool> automating { true };
    std::atomic<int> changes { 0 };
    std::thread host ([&]
    {
        juce::Random random (9);

        while (automating)
        {
            for (const auto& id : DSPmain::sourceParameterIds())
            {
                // Every source parameter of both slots is set to a random value on each pass, and
                // changes counts the updates.
                rig.parameter (id).setValueNotifyingHost (random.nextFloat());
                ++changes;
            }

            juce::Thread::sleep (1);
        }
    });

    // Each message posted is handled while the changes keep coming.
    for (int round = 0; round < 10; ++round)
    {
        const auto changesBefore = changes.load();
        auto handled = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([handled] { *handled = true; });
        // Each of the 10 rounds needs the posted message to be handled and at least 50 more host
        // changes to arrive, with a 30 s limit. This shows the message thread is not blocked.
        EXPECT_TRUE (gui::pumpUntil ([&] { return *handled && changes.load() > changesBefore + 50; }, 30000)) << round;
    }

    automating = false;
    host.join();
    // The host is stopped before the engine is released, so the final checks see settled parameter
    // values.
    release = true;
    holder.join();

    // Once the host stops, each slot shows what its parameters hold.
    for (int n = 1; n <= 2; ++n)
    {
        auto& slot = rig.slot (n);
        EXPECT_TRUE (gui::pumpUntil ([&]
        {
            // The pickers must show each parameter's integer value plus 1, and the picture must
            // match the position parameters.
            return slot.microphonePicture->positionX == rig.rawInt (EditorRig::slotId (ID::micAimX, n))
                && slot.microphonePicture->positionZ == rig.rawInt (EditorRig::slotId (ID::micAimZ, n))
                && slot.microphonePicture->angle == rig.rawInt (EditorRig::slotId (ID::micDegree, n))
                && slot.cabinetPicker->comboBox.getSelectedId() == rig.rawInt (EditorRig::slotId (ID::cabinets, n)) + 1
                && slot.microphonePicker->comboBox.getSelectedId() == rig.rawInt (EditorRig::slotId (ID::microphones, n)) + 1;
        })) << n;
    }

    EXPECT_TRUE (rig.openedPages.isEmpty());
}
