/*
 * Tests when the editor's value bubbles appear and disappear. A mouse drag on a slot knob, a
 * centre knob or the mix slider must raise that control's bubble until mouse-up. A wheel step must
 * show the formatted value and then let the bubble go on its own timer. Changes not made by hand
 * must never raise a bubble: host automation, a preset load, an A/B switch or a restore from
 * another thread. Such a whole-state change must also take down bubbles already up at the first
 * editor tick that notices it. EditorRig supplies simulated mouse events, and the gui helpers pump
 * the message loop.
 */
#include "EditorTestRig.h"

#include "menu/PresetManager.h"

#include <thread>

namespace ID = ParameterSet::ID;

namespace
{
    bool anyBubble (PluginAudioProcessorEditor& editor)
    {
        // True if any of the four bubble flags is set: the centre knob bubble, the mix bubble, or
        // either slot editor's.
        return editor.knobBubbleVisible || editor.mixBubbleVisible || editor.slotEditor1->bubbleVisible
               || editor.slotEditor2->bubbleVisible;
    }

    /** Parameter values that differ from a new instance's for knobs of both slots and the centre. */
    const std::vector<std::pair<juce::String, float>> changedValues {
        { ParameterSet::slotId (ID::pan, 1), -25.0f },    { ParameterSet::slotId (ID::offset, 1), 30.0f },
        { ParameterSet::slotId (ID::slotVolume, 2), 20.0f }, { ParameterSet::slotId (ID::lowcut, 2), 70.0f },
        { ID::bass, 80.0f },                               { ID::volume, 10.0f },
        { ID::mix, 30.0f },
    };

    // True only once the new values have reached both the processor, through rawInt, and the
    // sliders on screen. Values are compared as ints, so -25.0f must read as -25.
    bool showsChangedValues (EditorRig& rig)
    {
        for (const auto& [id, value] : changedValues)
            if (rig.rawInt (id) != (int) value)
                return false;

        auto& editor = *rig.editor;
        // These literals repeat changedValues; a change to one list has to be made in the other.
        return (int) editor.slotEditor1->panKnob->slider->getValue() == -25
               && (int) editor.slotEditor1->offsetKnob->slider->getValue() == 30
               && (int) editor.slotEditor2->volumeKnob->slider->getValue() == 20
               && (int) editor.slotEditor2->lowCutKnob->slider->getValue() == 70
               && (int) editor.bassKnob->slider->getValue() == 80
               && (int) editor.volumeKnob->slider->getValue() == 10
               && (int) editor.mixSlider->slider->getValue() == 30;
    }
}

TEST (ValueBubbles, ADragShowsTheBubbleUntilItsEnd)
{
    GUI_TEST_NEEDS_DISPLAY();
    EditorRig rig;
    auto& editor = *rig.editor;

    // Pairs a slider with the flag of the bubble that this slider should raise.
    struct Case { juce::Slider* slider; std::function<bool()> visible; };

    for (const auto& c : { Case { editor.slotEditor1->panKnob->slider.get(), [&] { return editor.slotEditor1->bubbleVisible; } },
                           Case { editor.slotEditor2->lowCutKnob->slider.get(), [&] { return editor.slotEditor2->bubbleVisible; } },
                           Case { editor.trebleKnob->slider.get(), [&] { return editor.knobBubbleVisible; } },
                           Case { editor.mixSlider->slider.get(), [&] { return editor.mixBubbleVisible; } } })
    {
        SCOPED_TRACE (c.slider->getName());
        const auto centre = c.slider->getLocalBounds().toFloat().getCentre();
        const auto before = c.slider->getValue();

        rig.mouse.down (*c.slider, centre);
        rig.mouse.dragTo (*c.slider, centre.translated (-20, -20));
        EXPECT_NE (c.slider->getValue(), before);
        EXPECT_TRUE (c.visible());

        rig.mouse.up (*c.slider, centre.translated (-20, -20));
        // After mouse-up no bubble may remain anywhere, not just the one that was raised.
        EXPECT_FALSE (anyBubble (editor));
    }
}

TEST (ValueBubbles, AWheelStepShowsTheNewValueThenTheBubbleGoesByItself)
{
    GUI_TEST_NEEDS_DISPLAY();
    EditorRig rig;
    auto& editor = *rig.editor;
    auto& slot = *editor.slotEditor2;

    struct Case { juce::Slider* slider; std::function<bool()> visible; std::function<juce::String()> expectedText; };

    for (const auto& c : { Case { slot.panKnob->slider.get(), [&] { return slot.bubbleVisible; },
                                  [&] { const auto v = (int) slot.panKnob->slider->getValue();
                                        // Expected pan text: -5 gives "L5", 0 gives "0" and 7
                                        // gives "R7".
                                        return v < 0 ? "L" + juce::String (-v) : (v == 0 ? juce::String ("0") : "R" + juce::String (v)); } },
                           Case { editor.mixSlider->slider.get(), [&] { return editor.mixBubbleVisible; },
                                  [&] { const auto v = (int) editor.mixSlider->slider->getValue();
                                        // Expected mix text: a value of 30 gives "S1:70% S2:30%".
                                        return "S1:" + juce::String (100 - v) + "% S2:" + juce::String (v) + "%"; } } })
    {
        SCOPED_TRACE (c.slider->getName());
        const auto before = c.slider->getValue();

        rig.mouse.wheel (*c.slider, c.slider->getLocalBounds().toFloat().getCentre(), 0.5f);
        // ASSERT rather than EXPECT, because the text check below means nothing if the wheel step
        // did not change the value.
        ASSERT_NE (c.slider->getValue(), before);
        EXPECT_TRUE (c.visible());
        // The mix bubble's text is held by the editor, while a slot knob's text is held by its
        // slot editor.
        const auto& text = c.slider == editor.mixSlider->slider.get() ? editor.bubbleText : slot.bubbleText;
        EXPECT_EQ (text, c.expectedText());

        // No mouse-up is sent: the bubble must hide on its own timer, which pumpUntil waits for.
        EXPECT_TRUE (gui::pumpUntil ([&] { return ! c.visible(); }));
    }
}

namespace
{
    // A named way of delivering a whole state; apply receives the rig and the state blob to
    // deliver.
    struct StateChange
    {
        const char* name;
        std::function<void (EditorRig&, const juce::MemoryBlock&)> apply;
    };

    /** The ways a whole state reaches the editor from elsewhere: a preset, an A/B switch, a host's restore. */
    std::vector<StateChange> stateChanges()
    {
        return {
            { "preset load", [] (EditorRig& rig, const juce::MemoryBlock& state)
              {
                  // Loading a preset goes through a real file, so the blob is first written under
                  // the rig's data root.
                  const auto file = rig.dataRoot.root.getChildFile ("Changed.preset");
                  ASSERT_TRUE (file.replaceWithData (state.getData(), state.getSize()));
                  ASSERT_TRUE (rig.processor->presetManager->loadPresetFile (file));
              } },
            { "A/B switch", [] (EditorRig& rig, const juce::MemoryBlock& state)
              {
                  auto& presets = *rig.processor->presetManager;
                  // other is 0 when 1 is active and 1 when 0 is active. The state is stored in the
                  // inactive memory, and switching to it applies it.
                  const auto other = 1 - presets.activeMemory;
                  (other == 0 ? presets.memoryA : presets.memoryB) = state;
                  presets.switchToMemory (other);
              } },
            { "restore from a host thread", [] (EditorRig& rig, const juce::MemoryBlock& state)
              {
                  // setStateInformation runs on another thread, which is joined at once. The
                  // message loop is not pumped meanwhile, so the editor only learns of the change
                  // on a later pass.
                  std::thread host ([&] { rig.processor->setStateInformation (state.getData(), (int) state.getSize()); });
                  host.join();
              } },
        };
    }
}

TEST (ValueBubbles, ChangesThatAreNotTheUsersHandShowNone)
{
    GUI_TEST_NEEDS_DISPLAY();

    auto sources = stateChanges();
    // Automation is placed first and ignores the blob, setting each changed parameter from a
    // non-message thread.
    sources.insert (sources.begin(), { "automation from a host thread", [] (EditorRig& rig, const juce::MemoryBlock&)
    {
        std::thread host ([&]
        {
            for (const auto& [id, value] : changedValues)
                rig.automate (id, value);
        });
        host.join();
    } });

    for (const auto& source : sources)
    {
        SCOPED_TRACE (source.name);
        // A fresh rig for each source, so nothing left over from one source affects the next.
        EditorRig rig;
        auto& editor = *rig.editor;

        // A knob moved by hand before, as a user does before choosing a preset.
        const auto& knob = *editor.slotEditor1->panKnob->slider;
        rig.mouse.drag (*editor.slotEditor1->panKnob->slider, knob.getLocalBounds().toFloat().getCentre(),
                        knob.getLocalBounds().toFloat().getCentre().translated (0, -10), 2);
        ASSERT_FALSE (anyBubble (editor));

        // stateWith builds a state blob from the processor with changedValues applied.
        const auto state = stateWith (*rig.processor, changedValues);
        source.apply (rig, state);

        // Watch every pass of the message loop until the values are shown and the tick after
        // a restore has run: no bubble may appear at any moment.
        bool seen = false;
        // seen accumulates across every pass. Waiting ends only when the values are shown and
        // stateSyncPending has cleared, so the tick after a restore has run.
        EXPECT_TRUE (gui::pumpUntil ([&]
        {
            seen = seen || anyBubble (editor);
            return showsChangedValues (rig) && ! rig.processor->stateSyncPending.load();
        }));
        // Runs whatever is still queued, so a bubble raised by a late message would be caught by
        // the check below.
        gui::pumpPending();
        EXPECT_FALSE (seen || anyBubble (editor));

        // A snapshot for each source; createLegalFileName strips characters such as the '/' in
        // "A/B switch".
        gui::savePng (gui::snapshot (editor), gui::pictureFolder().getChildFile (juce::File::createLegalFileName (
                                                  "editor-after-" + juce::String (source.name).replace (" ", "-") + ".png")));
    }
}

TEST (ValueBubbles, APresetLoadAnABSwitchOrARestoreTakesEveryBubbleDownWhenTheEditorNotices)
{
    GUI_TEST_NEEDS_DISPLAY();

    const auto changes = stateChanges();

    for (const auto& change : changes)
    {
        SCOPED_TRACE (change.name);
        EditorRig rig;
        // The test makes the ticks. From the wheel steps to the tick that notices the change
        // the message loop does not run, so no bubble can go by its own timer meanwhile,
        // however slow the machine.
        rig.stopTimer();
        auto& editor = *rig.editor;
        const auto state = stateWith (*rig.processor, changedValues);

        // One wheel step on a knob of each slot and of the centre.
        for (auto* knob : { editor.slotEditor1->volumeKnob.get(), editor.slotEditor2->panKnob.get(), editor.volumeKnob.get() })
            rig.mouse.wheel (*knob->slider, knob->slider->getLocalBounds().toFloat().getCentre(), 0.5f);

        const auto allUp = [&]
        {
            return editor.slotEditor1->bubbleVisible && editor.slotEditor2->bubbleVisible && editor.knobBubbleVisible;
        };
        ASSERT_TRUE (allUp());

        // A tick with nothing restored leaves them to their moment.
        editor.timerCallback();
        ASSERT_TRUE (allUp());

        change.apply (rig, state);
        // A single tick after the change must clear every bubble at once.
        editor.timerCallback();
        EXPECT_FALSE (anyBubble (editor));

        // None comes back while the new values reach the knobs.
        bool seen = false;
        EXPECT_TRUE (gui::pumpUntil ([&]
        {
            seen = seen || anyBubble (editor);
            // Unlike the previous test, this wait does not include stateSyncPending; it ends once
            // the values are shown.
            return showsChangedValues (rig);
        }));
        EXPECT_FALSE (seen);
    }
}
