/*
 * Tests the plug-in editor through EditorRig: its size and child order, value bubbles, the voicing
 * toggles, what each timer tick does, re-syncing after a restore, and the export picker. Most
 * tests stop the editor's timer and call timerCallback directly, so each tick happens exactly
 * where the test puts it. Parameter changes made with rig.automate reach the controls through the
 * message loop, so the tests pump it until the controls show the new value before checking
 * anything. SaveOnChange acts like a host that saves the moment a parameter changes, and
 * ScriptedDialogs stands in for the dialogs the export opens.
 */
#include "EditorTestRig.h"

#include "menu/PresetManager.h"

namespace ID = ParameterSet::ID;

namespace
{
    // Meters show their level by how many LEDs are visible, so this count is what gets compared
    // with PluginAudioProcessor::meterSegments.
    int litLeds (const Meter& meter)
    {
        int lit = 0;

        for (const auto& led : meter.leds)
            lit += led.isVisible() ? 1 : 0;

        return lit;
    }

    /** Saves the processor's state when a parameter changes, as a host may do at any moment. */
    struct SaveOnChange : juce::AudioProcessorValueTreeState::Listener
    {
        // The listener is added here and removed in the destructor, so the tree never calls back
        // into an object that has been destroyed.
        SaveOnChange (PluginAudioProcessor& p, const juce::String& id) : processor (p), parameterId (id)
        {
            processor.parameterTree.addParameterListener (parameterId, this);
        }

        ~SaveOnChange() override { processor.parameterTree.removeParameterListener (parameterId, this); }

        // The saved block is thrown away. What matters is that getStateInformation runs inside the
        // parameter change, on the thread making that change.
        void parameterChanged (const juce::String&, float) override
        {
            juce::MemoryBlock block;
            processor.getStateInformation (block);
        }

        PluginAudioProcessor& processor;
        juce::String parameterId;
    };
}

TEST (Editor, HasTheArtworksSizeAndPlacesEveryControlInsideOneContentComponent)
{
    EditorRig rig;
    auto& editor = *rig.editor;

    // The height is the 47-pixel menu strip plus the 494-pixel background below it: 47 + 494 =
    // 541.
    EXPECT_EQ (editor.getWidth(), 1163);
    EXPECT_EQ (editor.getHeight(), 541);
    EXPECT_FALSE (editor.isResizable());
    EXPECT_EQ (editor.resizableCorner, nullptr);

    // Every control hangs off the single content component, so the editor itself has exactly one
    // child.
    ASSERT_EQ (editor.getNumChildComponents(), 1);
    EXPECT_EQ (editor.getChildComponent (0), editor.content.get());
    EXPECT_EQ (editor.content->getBounds(), editor.getLocalBounds());
    EXPECT_EQ (editor.menuStrip->getBounds(), juce::Rectangle<int> (0, 0, 1163, 47));
    EXPECT_EQ (editor.background.getBounds(), juce::Rectangle<int> (0, 47, 1163, 494));

    // Children paint in index order, so later entries draw over earlier ones. The menu strip comes
    // last, which puts it above everything else.
    const std::vector<juce::Component*> backToFront {
        &editor.background, editor.slotEditor1.get(), editor.slotEditor2.get(), editor.bassKnob.get(),
        editor.midKnob.get(), editor.trebleKnob.get(), editor.freqKnob.get(), editor.gainKnob.get(),
        editor.volumeKnob.get(), editor.listenButton.get(), editor.mixSlider.get(), editor.magicButton.get(),
        editor.wowfxButton.get(), editor.exportPicker.get(), editor.outputMeter1.get(), editor.outputMeter2.get(),
        editor.menuStrip.get()
    };

    ASSERT_EQ (editor.content->getNumChildComponents(), (int) backToFront.size());

    for (size_t i = 0; i < backToFront.size(); ++i)
        EXPECT_EQ (editor.content->getChildComponent ((int) i), backToFront[i]) << i;

    EXPECT_EQ (editor.slotEditor1->getBounds(), juce::Rectangle<int> (6, 60, 483, 476));
    EXPECT_EQ (editor.slotEditor2->getBounds(), juce::Rectangle<int> (671, 60, 483, 476));
    EXPECT_EQ (editor.volumeKnob->getBounds(), juce::Rectangle<int> (549, 273, 63, 70));
    EXPECT_EQ (editor.exportPicker->getBounds(), juce::Rectangle<int> (527, 492, 93, 38));
    EXPECT_EQ (editor.outputMeter2->getBounds(), juce::Rectangle<int> (493, 471, 171, 14));
}

TEST (Editor, BubblesShowTheValueAboveTheControl)
{
    EditorRig rig;
    auto& editor = *rig.editor;

    // format 0 is the volume's read-out.
    struct Case { const char* id; float value; const char* text; KnobSlider* knob; int format; juce::Point<int> offset; };

    // A bubble's top-left corner is the knob's position plus one of these offsets. Tone knobs and
    // the volume knob use different offsets.
    const juce::Point<int> tone { 1, -13 }, volume { 7, -14 };

    // These values show each knob's scale. Bass 50 reads 0.0dB and 49 reads -0.1dB. Mid and treble
    // run from -5dB to +5dB. Freq runs from 2000hz to 4000hz. Gain 35 reads -3.5dB. Volume 0, 50
    // and 100 read -50, 0 and +6 dB.
    for (const auto& c : { Case { ID::bass, 50, "0.0dB", editor.bassKnob.get(), 1, tone },
                           Case { ID::bass, 49, "-0.1dB", editor.bassKnob.get(), 1, tone },
                           Case { ID::mid, 100, "5.0dB", editor.midKnob.get(), 1, tone },
                           Case { ID::treble, 0, "-5.0dB", editor.trebleKnob.get(), 1, tone },
                           Case { ID::freq, 0, "2000hz", editor.freqKnob.get(), 2, tone },
                           Case { ID::freq, 100, "4000hz", editor.freqKnob.get(), 2, tone },
                           Case { ID::gain, 35, "-3.5dB", editor.gainKnob.get(), 3, tone },
                           Case { ID::gain, 0, "-0.0dB", editor.gainKnob.get(), 3, tone },
                           Case { ID::volume, 50, "0.00dB", editor.volumeKnob.get(), 0, volume },
                           Case { ID::volume, 0, "-50.00dB", editor.volumeKnob.get(), 0, volume },
                           Case { ID::volume, 100, "6.00dB", editor.volumeKnob.get(), 0, volume } })
    {
        rig.automate (c.id, c.value);
        // The slider picks up the automated value asynchronously. Comparing as int ignores
        // rounding in the conversion.
        gui::pumpUntil ([&] { return (int) c.knob->slider->getValue() == (int) c.value; });

        if (c.format == 0)
            editor.showVolumeValue (*c.knob);
        else
            editor.showKnobValue (*c.knob, c.format);

        EXPECT_EQ (editor.bubbleText, c.text) << c.id << " " << c.value;
        EXPECT_TRUE (editor.knobBubbleVisible);
        EXPECT_EQ (juce::Point<int> (editor.bubbleX, editor.bubbleY), c.knob->getPosition() + c.offset) << c.id;
    }

    rig.automate (ID::mix, 30.0f);
    gui::pumpUntil ([&] { return (int) editor.mixSlider->slider->getValue() == 30; });
    editor.showMixValue (*editor.mixSlider);
    // The mix value is slot 2's share, and slot 1 gets the rest: 30 gives 100 - 30 = 70 for S1.
    EXPECT_EQ (editor.bubbleText, "S1:70% S2:30%");
    EXPECT_TRUE (editor.mixBubbleVisible);
    EXPECT_EQ (juce::Point<int> (editor.bubbleX, editor.bubbleY), editor.mixSlider->getPosition() + juce::Point<int> (57, 30));

    if (gui::haveDisplay())
    {
        // The 80-pixel outline of the mix read-out, then a drag end clears both bubbles.
        const auto drawn = changedPixels (editor, [&] { editor.mixBubbleVisible = ! editor.mixBubbleVisible; },
                                          { editor.bubbleX, editor.bubbleY, 80, 15 });
        // No changed pixel outside the 80x15 box means toggling the bubble repaints nothing else.
        // More than 150 changed pixels inside means the outline and text were actually drawn.
        EXPECT_EQ (drawn.outside, 0);
        EXPECT_GT (drawn.inside, 150);

        const auto centre = editor.bassKnob->slider->getLocalBounds().toFloat().getCentre();
        // A short drag on another knob ends with the mouse released, and that release clears both
        // bubbles.
        rig.mouse.drag (*editor.bassKnob->slider, centre, centre.translated (0, -4), 2);
        EXPECT_FALSE (editor.knobBubbleVisible);
        EXPECT_FALSE (editor.mixBubbleVisible);
    }

    // One bubble at a time: they share the text and the place.
    editor.showMixValue (*editor.mixSlider);
    // Showing a knob bubble after the mix bubble hides the mix bubble, because only one bubble
    // shows at a time.
    editor.showKnobValue (*editor.gainKnob, 3);
    EXPECT_TRUE (editor.knobBubbleVisible);
    EXPECT_FALSE (editor.mixBubbleVisible);
}

TEST (Editor, ReadOutsCoverNoOtherControl)
{
    EditorRig rig;
    auto& editor = *rig.editor;

    // Every other control of the same parent, in that parent's coordinates.
    auto othersOf = [] (juce::Component& control, std::initializer_list<juce::Component*> skipped)
    {
        std::vector<juce::Component*> others;

        // Sibling bounds are in the parent's coordinates, the same space as bubbleX and bubbleY,
        // so the rectangles can be compared directly.
        for (auto* child : control.getParentComponent()->getChildren())
            if (child != &control && child->isVisible()
                && std::find (skipped.begin(), skipped.end(), child) == skipped.end())
                others.push_back (child);

        return others;
    };

    // Each overlap gets its own failure, naming the control that was covered and where it sits.
    auto expectClear = [] (juce::Rectangle<int> bubble, const std::vector<juce::Component*>& others, const juce::String& what)
    {
        for (auto* other : others)
            EXPECT_FALSE (bubble.intersects (other->getBounds())) << what << " covers " << other->getName()
                                                                   << " at " << other->getBounds().toString();
    };

    // These large areas sit behind the controls, so any bubble overlaps them. They are left out of
    // the check.
    const std::initializer_list<juce::Component*> behind { &editor.background, editor.slotEditor1.get(),
                                                           editor.slotEditor2.get(), editor.menuStrip.get() };

    // Values from elsewhere show no bubble: the value is set, then its read-out shown as a user's move would.
    for (auto [id, knob] : { std::pair { ID::bass, editor.bassKnob.get() }, { ID::mid, editor.midKnob.get() },
                             { ID::treble, editor.trebleKnob.get() }, { ID::freq, editor.freqKnob.get() },
                             { ID::gain, editor.gainKnob.get() }, { ID::volume, editor.volumeKnob.get() } })
    {
        rig.automate (id, 10.0f);
        ASSERT_TRUE (gui::pumpUntil ([&] { return (int) knob->slider->getValue() == 10; }));

        // The format numbers match the previous test: 2 for freq, 3 for gain, 1 for the other tone
        // knobs. Volume has its own read-out.
        if (knob == editor.volumeKnob.get())
            editor.showVolumeValue (*knob);
        else
            editor.showKnobValue (*knob, knob == editor.freqKnob.get() ? 2 : (knob == editor.gainKnob.get() ? 3 : 1));

        ASSERT_TRUE (editor.knobBubbleVisible);
        // Knob bubbles are checked as 50x15 boxes, and the mix bubble as 80x15.
        expectClear ({ editor.bubbleX, editor.bubbleY, 50, 15 }, othersOf (*knob, behind), id);

        if (gui::haveDisplay() && (knob == editor.bassKnob.get() || knob == editor.volumeKnob.get()))
            gui::savePng (gui::snapshot (editor), gui::pictureFolder().getChildFile (juce::String ("editor-read-out-") + id + ".png"));
    }

    rig.automate (ID::mix, 30.0f);
    ASSERT_TRUE (gui::pumpUntil ([&] { return (int) editor.mixSlider->slider->getValue() == 30; }));
    editor.showMixValue (*editor.mixSlider);
    ASSERT_TRUE (editor.mixBubbleVisible);
    expectClear ({ editor.bubbleX, editor.bubbleY, 80, 15 }, othersOf (*editor.mixSlider, behind), "mix");

    if (gui::haveDisplay())
        gui::savePng (gui::snapshot (editor), gui::pictureFolder().getChildFile ("editor-mix-read-out.png"));

    for (auto* slot : { editor.slotEditor1.get(), editor.slotEditor2.get() })
        for (auto [kind, knob] : { std::pair { 1, slot->volumeKnob.get() }, { 2, slot->panKnob.get() },
                                   { 3, slot->offsetKnob.get() }, { 4, slot->lowCutKnob.get() },
                                   { 5, slot->highCutKnob.get() } })
        {
            // The slot editors have their own bubble, with kinds 1 to 5 for their five knobs. No
            // value is set first, so each read-out shows whatever the knob holds. Nothing is
            // skipped, because a slot's knobs have no background sibling.
            slot->showKnobValue (*knob, kind);
            expectClear ({ slot->bubbleX, slot->bubbleY, 50, 15 }, othersOf (*knob, {}), knob->slider->getName());
        }

    if (gui::haveDisplay())
        gui::savePng (gui::snapshot (editor), gui::pictureFolder().getChildFile ("editor-slot-read-outs.png"));
}

TEST (Editor, SwitchingOneVoicingModeOnSwitchesTheOtherOff)
{
    GUI_TEST_NEEDS_DISPLAY();
    EditorRig rig;
    auto& editor = *rig.editor;

    // Clicking one mode on leaves the other off.
    rig.mouse.click (*editor.wowfxButton->button);
    gui::pumpPending();
    EXPECT_EQ (rig.rawInt (ID::wowfx), 1);
    EXPECT_EQ (rig.rawInt (ID::magic), 0);

    rig.mouse.click (*editor.magicButton->button);
    EXPECT_TRUE (gui::pumpUntil ([&] { return rig.rawInt (ID::wowfx) == 0; }));
    EXPECT_EQ (rig.rawInt (ID::magic), 1);

    // Automation switching one on while the other is on: the other follows from the loop.
    rig.automate (ID::wowfx, 1.0f);
    EXPECT_TRUE (gui::pumpUntil ([&] { return rig.rawInt (ID::magic) == 0; }));
    EXPECT_EQ (rig.rawInt (ID::wowfx), 1);

    // Clicking magic twice turns it on and then off again. Turning one mode off never turns the
    // other one on, so both end at 0.
    rig.automate (ID::wowfx, 0.0f);
    rig.mouse.click (*editor.magicButton->button);
    rig.mouse.click (*editor.magicButton->button);
    gui::pumpPending();
    EXPECT_EQ (rig.rawInt (ID::magic), 0);
    EXPECT_EQ (rig.rawInt (ID::wowfx), 0);
}

TEST (Editor, TimerFeedsTheMetersFromTheLevels)
{
    EditorRig rig;
    rig.stopTimer();
    auto& editor = *rig.editor;
    auto& processor = *rig.processor;
    auto& engine = *processor.dspMain;

    // A preparation or bake that found the engine busy is left to its thread, which would
    // write the slots' peaks and shares over the ones set below.
    DSPmainTestAccess::holdWhenIdle (engine);

    // holdWhenIdle's lock was dropped at the end of its statement, so that call only waited until
    // the engine had nothing left to do.
    struct Case { float input, peak, bypassGain, mixShare, output; };

    // Worked cases. Input 0.0005 is below 0.001, so the slot level is -100. A bypass gain of 0
    // gives a product of 0, so also -100. Peak 0.5 gives about -6.02 dB. 0.8 * 0.9 * 0.5 = 0.36
    // gives about -8.87 dB. Peak 0.01 gives -40 dB. The second output meter is fed 30 dB below the
    // first.
    for (const auto& c : { Case { 0.0005f, 1.0f, 1.0f, 1.0f, -100.0f }, Case { 1.0f, 1.0f, 0.0f, 1.0f, -3.0f },
                           Case { 1.0f, 0.5f, 1.0f, 1.0f, -20.0f }, Case { 0.8f, 0.9f, 1.0f, 0.5f, 0.0f },
                           Case { 1.0f, 0.01f, 1.0f, 1.0f, -45.0f } })
    {
        processor.inputLevel = c.input;
        processor.outputLevelDb[0] = c.output;
        processor.outputLevelDb[1] = c.output - 30.0f;

        for (int i = 0; i < 2; ++i)
        {
            engine.slotPeak[i] = c.peak;
            engine.slotBypassGain[i] = c.bypassGain;
            engine.slotMixShare[i] = c.mixShare;
        }

        // The timer is stopped, so this single call is the only tick. It reads the levels set
        // above and drives every meter.
        editor.timerCallback();

        const auto p = c.peak * c.bypassGain * c.mixShare * c.input;
        const auto expected = c.input < 0.001f || p <= 0.0f ? -100.0f : juce::jmax (20.0f * std::log10 (p), -100.0f);

        EXPECT_FLOAT_EQ (processor.slotLevelDb[0], expected);
        EXPECT_EQ (litLeds (*editor.slotEditor1->meter), PluginAudioProcessor::meterSegments (expected));
        EXPECT_EQ (litLeds (*editor.slotEditor2->meter), PluginAudioProcessor::meterSegments (expected));
        EXPECT_EQ (litLeds (*editor.outputMeter1), PluginAudioProcessor::meterSegments (c.output));
        EXPECT_EQ (litLeds (*editor.outputMeter2), PluginAudioProcessor::meterSegments (c.output - 30.0f));
    }
}

TEST (Editor, AHeldJoystickKnobStepsOnEveryOtherTick)
{
    EditorRig rig;
    rig.stopTimer();
    auto& editor = *rig.editor;
    const auto xId = EditorRig::slotId (ID::micAimX, 2);

    rig.automate (xId, 0.0f);
    // Holding the knob in direction 3 raises slot 2's x aim on the ticks where it steps.
    editor.slotEditor2->arrowJoystick->knob->direction = 3;
    std::vector<int> xs;

    for (int tick = 0; tick < 16; ++tick)
    {
        editor.timerCallback();
        gui::pumpPending();
        xs.push_back (rig.rawInt (xId));
    }

    // Ticks 0, 2, 4, ... step until the range ends at 6; the counter wraps after 9.
    EXPECT_EQ (xs, (std::vector<int> { 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 6, 6, 6, 6 }));
    // Sixteen ticks on a counter that takes the values 0 to 9 leave it at 16 - 10 = 6.
    EXPECT_EQ (editor.tickCount, 6);
    // Slot 1's aim stays at -1, and slot 2's aim joystick marker follows its new step.
    EXPECT_EQ (rig.rawInt (EditorRig::slotId (ID::micAimX, 1)), -1);
    EXPECT_EQ (editor.slotEditor2->aimJoystick->markerStep, 6);
}

TEST (Editor, TheTouchAreasStepIsAppliedOnTheNextTick)
{
    EditorRig rig;
    rig.stopTimer();
    auto& editor = *rig.editor;
    auto& touch = *editor.slotEditor1->microTouch;
    const auto xId = EditorRig::slotId (ID::micAimX, 1);

    for (const auto& [step, expected] : { std::pair { -6, -6 }, std::pair { 4, 4 }, std::pair { -7, 4 }, std::pair { -20, 4 } })
    {
        // A requested step waits in the touch area until the editor's next tick applies it.
        touch.requestedStep = step;
        touch.stepPending = true;
        editor.timerCallback();
        gui::pumpPending();

        EXPECT_FALSE (touch.stepPending);
        // -7 and -20 lie outside the -6 to 6 range, so they are dropped rather than clamped: x
        // stays at 4, not -6. stepPending is cleared even when a step is dropped.
        EXPECT_EQ (rig.rawInt (xId), expected) << step;
    }

    // The slot's impulse response follows too, built from cabinet1 with an x aim of 4.
    EXPECT_EQ (rig.slotResponse (0), rig.expectedResponse (EditorRig::cabinet1, 0, 4, 0, 0));
}

TEST (Editor, VoicingTogglesNeedAStereoOutput)
{
    EditorRig rig;
    rig.stopTimer();
    auto& editor = *rig.editor;
    EXPECT_TRUE (editor.wowfxButton->isEnabled());

    // One output channel, applied on the next tick, disables both toggles and uses up the
    // layout-change flag.
    rig.setOutputs (1);
    editor.timerCallback();
    EXPECT_FALSE (editor.wowfxButton->isEnabled());
    EXPECT_FALSE (editor.magicButton->isEnabled());
    EXPECT_FALSE (rig.processor->layoutChangePending.load());

    // An editor opened later on the mono output, the flag long consumed: disabled from the start.
    rig.closeEditor();
    // The new editor reads the current layout while it is built, so it starts disabled even though
    // no flag is left to apply.
    rig.openEditor();
    EXPECT_FALSE (rig.editor->wowfxButton->isEnabled());
    EXPECT_FALSE (rig.editor->magicButton->isEnabled());

    rig.stopTimer();
    // Back on stereo, the next tick enables both toggles again.
    rig.setOutputs (2);
    rig.editor->timerCallback();
    EXPECT_TRUE (rig.editor->wowfxButton->isEnabled());
    EXPECT_TRUE (rig.editor->magicButton->isEnabled());
}

TEST (Editor, AfterARestoreTheNextTickSelectsTheRestoredCabinets)
{
    EditorRig rig;
    rig.stopTimer();
    auto& editor = *rig.editor;
    auto& processor = *rig.processor;

    // A first tick clears anything still pending from setting up the rig. The visible bubble lets
    // the test check that a re-sync hides it.
    editor.timerCallback();
    editor.knobBubbleVisible = true;

    // Slot 2 takes slot 1's cabinet and a microphone that cabinet lacks.
    const auto restored = stateWith (processor, { { EditorRig::slotId (ID::cabinets, 2), (float) EditorRig::cabinet1 },
                                                  { EditorRig::slotId (ID::microphones, 2), 8.0f } });
    processor.setStateInformation (restored.getData(), (int) restored.getSize());
    gui::pumpPending();
    // The restore only raises a flag, and it is this tick that reselects the cabinets.
    editor.timerCallback();

    EXPECT_EQ (editor.slotEditor2->cabinetPicker->comboBox.getSelectedId(), EditorRig::cabinet1 + 1);
    // Microphone 8 does not exist for cabinet1, so the picker falls back to its first item. The
    // parameter becomes 0 and the picture shows "57". Combo box IDs are the index plus 1, because
    // JUCE reserves 0 for no selection.
    EXPECT_EQ (editor.slotEditor2->microphonePicker->comboBox.getSelectedId(), 1);
    EXPECT_EQ (rig.rawInt (EditorRig::slotId (ID::microphones, 2)), 0);
    EXPECT_EQ (editor.slotEditor2->microphonePicture->microphoneName, "57");
    EXPECT_FALSE (editor.knobBubbleVisible);
    // The tick lowers the sync flag once it has applied the restore.
    EXPECT_FALSE (processor.stateSyncPending.load());
}

TEST (Editor, ReSyncKeepsTheCabinetsTheParametersHoldNow)
{
    GUI_TEST_NEEDS_DISPLAY();
    EditorRig rig;
    rig.stopTimer();
    auto& editor = *rig.editor;
    auto& processor = *rig.processor;
    auto& picker = editor.slotEditor1->cabinetPicker->comboBox;

    // A host saves, then the user changes the cabinet before the next tick.
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    ASSERT_TRUE (rig.chooseCabinet (1, EditorRig::cabinet2));
    editor.timerCallback();
    EXPECT_EQ (picker.getSelectedId(), EditorRig::cabinet2 + 1);

    // A restore the processor refuses leaves the cabinets as they are.
    const char garbage[] = "not a state";
    // The processor refuses this restore, so the next tick finds nothing to re-sync and the
    // cabinet chosen by the user stays.
    processor.setStateInformation (garbage, (int) sizeof (garbage));
    editor.timerCallback();
    EXPECT_EQ (picker.getSelectedId(), EditorRig::cabinet2 + 1);
    EXPECT_EQ (rig.rawInt (EditorRig::slotId (ID::cabinets, 1)), EditorRig::cabinet2);
}

TEST (Editor, AStateSaveDuringTheReSyncIsNotLost)
{
    EditorRig rig;
    rig.stopTimer();
    auto& processor = *rig.processor;
    const auto cabinetId = EditorRig::slotId (ID::cabinets, 1);

    // The re-sync selects what the tree holds; selecting writes the parameter, and the
    // host saves right then, raising the flag again: that save must get its own re-sync.
    processor.parameterTree.getRawParameterValue (cabinetId)->store ((float) EditorRig::cabinet2);
    processor.stateSyncPending = true;
    SaveOnChange save (processor, cabinetId);

    // Selecting that item writes the parameter. The save listener then runs inside the tick and
    // raises stateSyncPending again.
    rig.editor->timerCallback();

    EXPECT_EQ (rig.editor->slotEditor1->cabinetPicker->comboBox.getSelectedId(), EditorRig::cabinet2 + 1);
    // The flag is still set afterwards, so the tick must clear it before selecting. Clearing it
    // afterwards would lose the save's request for its own re-sync.
    EXPECT_TRUE (processor.stateSyncPending.load());
}

namespace
{
    /** Answers every save dialog with one file and records what was asked and told. */
    struct ScriptedDialogs : tolvermarch::Dialogs
    {
        // done runs before chooseFile returns, so the export writes its file while the picker's
        // change is still being handled.
        void chooseFile (const FileRequest& request, std::function<void (const juce::File&)> done) override
        {
            requests.push_back (request);
            done (answer);
        }

        void ask (const juce::String&, const juce::String&, const juce::String&, const juce::String&,
                  std::function<void (bool)> done) override
        {
            // Every question is declined, an overwrite question included.
            done (false);
        }

        // Only titles are kept, enough to prove that no message was shown.
        void tell (const juce::String& title, const juce::String&) override { told.add (title); }

        juce::File answer;
        std::vector<FileRequest> requests;
        juce::StringArray told;
    };
}

TEST (Editor, OnlyTheUsersChoiceInTheExportPickerExportsAndThePickerReturnsToRest)
{
    GUI_TEST_NEEDS_DISPLAY();
    EditorRig rig;
    ScriptedDialogs dialogs;
    // The replacement applies for the rest of this test. It is declared after dialogs, so it is
    // destroyed first.
    tolvermarch::Dialogs::ScopedReplacement replacement (dialogs);
    dialogs.answer = rig.dataRoot.root.getChildFile ("cab.wav");
    auto& picker = rig.editor->exportPicker->comboBox;

    // Both slots are reloaded before the export, as the user's path to the export does.
    rig.slot (1).reloadImpulse();
    rig.slot (2).reloadImpulse();

    ASSERT_TRUE (rig.choose (picker, "KEMPER"));
    ASSERT_EQ (dialogs.requests.size(), 1u);
    EXPECT_EQ (dialogs.requests[0].title, "Please save your IR");
    // The picker goes back to its idle item right away, while the parameter keeps the chosen
    // target, 13.
    EXPECT_EQ (picker.getSelectedId(), rig.editor->exportIdleItemId);
    EXPECT_EQ (rig.rawInt (ID::exportTarget), 13);

    juce::WavAudioFormat wav;
    {
        // The exported file is a 44.1 kHz, mono, 24-bit WAV.
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (dialogs.answer.createInputStream().release(), true));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->sampleRate, 44100.0);
        EXPECT_EQ (reader->numChannels, 1u);
        EXPECT_EQ (reader->bitsPerSample, 24u);
    }

    // The same target again exports again.
    dialogs.answer.deleteFile();
    // The picker is back on its idle item, so picking the same target again counts as a change and
    // exports again.
    ASSERT_TRUE (rig.choose (picker, "KEMPER"));
    EXPECT_EQ (dialogs.requests.size(), 2u);
    EXPECT_TRUE (dialogs.answer.existsAsFile());

    // Automation from the message thread and from a host thread, and a restore: no dialog.
    rig.automate (ID::exportTarget, 7.0f);
    // Automation from a thread other than the message thread must not open a dialog either.
    std::thread host ([&] { rig.automate (ID::exportTarget, 11.0f); });
    host.join();
    const auto restored = stateWith (*rig.processor, { { ID::exportTarget, 2.0f } });
    rig.processor->setStateInformation (restored.getData(), (int) restored.getSize());

    // An A/B switch onto a memory that holds a target.
    auto& presets = *rig.processor->presetManager;
    const auto memory = stateWith (*rig.processor, { { ID::exportTarget, 5.0f } });
    presets.memoryA = memory;
    presets.memoryB = memory;
    // Both memories hold the same state, so it does not matter which one is active.
    presets.switchToMemory (presets.activeMemory == 0 ? 1 : 0);

    // None of these changes sticks: the picker stays idle and the parameter ends back at 13.
    EXPECT_TRUE (gui::pumpUntil ([&] { return picker.getSelectedId() == rig.editor->exportIdleItemId
                                              && rig.rawInt (ID::exportTarget) == 13; }));
    // One more pump lets any late callback open a dialog before the count is checked.
    gui::pumpPending();
    EXPECT_EQ (dialogs.requests.size(), 2u);
    // No message was shown either, so nothing was reported as failed.
    EXPECT_TRUE (dialogs.told.isEmpty());
}
