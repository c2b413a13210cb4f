#include "PluginAudioProcessorEditor.h"

#include "ParameterFollower.h"
#include "ParameterStep.h"
#include "ValueBubble.h"
#include "../engine/CabinetTable.h"
#include "../engine/ParameterSet.h"
#include "../engine/PluginAudioProcessor.h"
#include "../menu/EmbeddedResources.h"
#include "../menu/MessageThreadStart.h"
#include "../menu/PresetManager.h"

#include <cmath>

namespace ID = ParameterSet::ID;

namespace
{
    // Editors open in this process; the decoded artwork is let go when the last one closes.
    std::atomic<int> openEditors { 0 };
}

PluginAudioProcessorEditor::PluginAudioProcessorEditor (PluginAudioProcessor& p, juce::AudioProcessorValueTreeState& state)
    : juce::AudioProcessorEditor (static_cast<juce::AudioProcessor&> (p)),
      processor (p),
      valueTreeState (state),
      exportChoice (state, ID::exportTarget)
{
    ++openEditors;

    // The largest pictures of the first paint decode on other threads while the controls are built.
    const tolvermarch::EmbeddedResources::DecodeAhead decodeAhead (firstPaintPictures());

    slotEditor1 = std::make_unique<SlotEditor> (processor, state, "1");
    slotEditor2 = std::make_unique<SlotEditor> (processor, state, "2");
    bassKnob = std::make_unique<KnobSlider> (state, ID::bass, 1);
    midKnob = std::make_unique<KnobSlider> (state, ID::mid, 1);
    trebleKnob = std::make_unique<KnobSlider> (state, ID::treble, 1);
    freqKnob = std::make_unique<KnobSlider> (state, ID::freq, 1);
    gainKnob = std::make_unique<KnobSlider> (state, ID::gain, 1);
    volumeKnob = std::make_unique<KnobSlider> (state, ID::volume, 3);
    mixSlider = std::make_unique<LinearSlider> (state, ID::mix, 2);
    listenButton = std::make_unique<ToggleButton> (state, ID::listen, 6);
    wowfxButton = std::make_unique<ToggleButton> (state, ID::wowfx, 2);
    magicButton = std::make_unique<ToggleButton> (state, ID::magic, 3);
    exportPicker = std::make_unique<ComboButtonExp> (processor, state, ID::exportTarget, exportIdleItemId);
    outputMeter1 = std::make_unique<Meter>();
    outputMeter2 = std::make_unique<Meter>();
    impulseExport = std::make_unique<ImpulseExport> (processor, exportPicker->comboBox);

    exportPicker->comboBox.onChange = [this]
    {
        // Only the user's own choice exports: automation, a preset, an A/B switch or a
        // restore moving "export" opens no dialog, and the picker returns to rest. That
        // return is asynchronous: this may run inside the attachment's own update, which
        // would not pass the selection on to the parameter.
        if (exportChoice.consume())
            exportImpulse();
        else if (exportPicker->comboBox.getSelectedId() != exportIdleItemId)
            exportPicker->comboBox.setSelectedId (exportIdleItemId, juce::sendNotificationAsync);
    };

    backgroundImage = tolvermarch::EmbeddedResources::image ("editor_background_jpg");
    background.setImage (backgroundImage, juce::RectanglePlacement::stretchToFit);

    content = std::make_unique<juce::Component>();

    for (auto* child : std::initializer_list<juce::Component*> {
             &background, slotEditor1.get(), slotEditor2.get(), bassKnob.get(), midKnob.get(), trebleKnob.get(),
             freqKnob.get(), gainKnob.get(), volumeKnob.get(), listenButton.get(), mixSlider.get(), magicButton.get(),
             wowfxButton.get(), exportPicker.get(), outputMeter1.get(), outputMeter2.get() })
        content->addAndMakeVisible (child);

    menuStrip = std::make_unique<tolvermarch::MenuComponent> (*processor.presetManager);
    content->addAndMakeVisible (*menuStrip);

    addAndMakeVisible (*content);

    editorWidth = backgroundImage.getWidth() / 2;
    editorHeight = backgroundImage.getHeight() / 2 + menuStrip->getHeight();
    content->setBounds (0, 0, editorWidth, editorHeight);
    setSize (editorWidth, editorHeight);

    for (auto* knob : { bassKnob.get(), midKnob.get(), trebleKnob.get() })
        bubbleGesture.wire (*knob->slider, [this, knob] { showKnobValue (*knob, 1); });

    bubbleGesture.wire (*freqKnob->slider, [this] { showKnobValue (*freqKnob, 2); });
    bubbleGesture.wire (*gainKnob->slider, [this] { showKnobValue (*gainKnob, 3); });
    bubbleGesture.wire (*volumeKnob->slider, [this] { showVolumeValue (*volumeKnob); });
    bubbleGesture.wire (*mixSlider->slider, [this] { showMixValue (*mixSlider); });

    // The layout flag may have been consumed by an earlier editor: start from the layout as it is.
    updateStereoToggles();

    setResizable (false, false);

    // What acts on the controls' values, and the timer, start once the controls have them.
    tolvermarch::whenOnMessageThread (*this, &PluginAudioProcessorEditor::startOnMessageThread);
}

void PluginAudioProcessorEditor::startOnMessageThread()
{
    // Values the controls were given off the message thread are shown before anything acts on them.
    ParameterFollower::showPendingChanges();

    // The two voicing modes exclude each other. Wired only now: a value the toggles were
    // given when the editor opened is shown as it is. The other toggle is switched off from
    // the message loop: this may run inside the notification of the first parameter's
    // change, and changing the second there would take its lock inside the first's.
    const auto exclude = [this] (ToggleButton& toggle, ToggleButton& other)
    {
        toggle.button->onStateChange = [&toggle, &other, safe = SafePointer<PluginAudioProcessorEditor> (this)]
        {
            if (! toggle.button->getToggleState())
                return;

            juce::MessageManager::callAsync ([safe, &toggle, &other]
            {
                if (safe != nullptr && toggle.button->getToggleState())
                    other.button->setToggleState (false, juce::sendNotification);
            });
        };
    };

    exclude (*wowfxButton, *magicButton);
    exclude (*magicButton, *wowfxButton);

    startTimer (128);
}

PluginAudioProcessorEditor::~PluginAudioProcessorEditor()
{
    stopTimer();
    content.reset();
    menuStrip.reset();
    bubbleText = {};
    impulseExport.reset();
    outputMeter2.reset();
    outputMeter1.reset();
    exportPicker.reset();
    magicButton.reset();
    wowfxButton.reset();
    listenButton.reset();
    mixSlider.reset();
    volumeKnob.reset();
    gainKnob.reset();
    freqKnob.reset();
    trebleKnob.reset();
    midKnob.reset();
    bassKnob.reset();
    slotEditor2.reset();
    slotEditor1.reset();

    background.setImage ({});
    backgroundImage = {};

    if (--openEditors == 0)
        tolvermarch::EmbeddedResources::releaseUnusedImages();
}

juce::StringArray PluginAudioProcessorEditor::firstPaintPictures() const
{
    juce::StringArray names { "editor_background_jpg", "menu_background_png" };

    for (const juce::String slot : { "1", "2" })
    {
        const auto n = slot.getIntValue();
        const auto cabinet = ParameterSet::readInt (valueTreeState, ParameterSet::slotId (ID::cabinets, n));

        // What the slot editors will show; a wrong guess only decodes a picture early.
        if (cabinet >= 0 && cabinet < CabinetTable::numCabinets)
            names.add (Cabinets::pictureName (processor.catalogue.cabinetFolderNames[cabinet].substring (0, 3), slot));

        names.add (Microphones::pictureName (
            CabinetTable::microphoneName (ParameterSet::readInt (valueTreeState, ParameterSet::slotId (ID::microphones, n))),
            ParameterSet::readInt (valueTreeState, ParameterSet::slotId (ID::micDegree, n)), slot));
    }

    return names;
}

void PluginAudioProcessorEditor::resized()
{
    const auto width = content->getWidth();
    const auto height = content->getHeight();
    const auto menuHeight = juce::jmin (height, menuStrip->getHeight());

    background.setBounds (0, menuHeight, width, height - menuHeight);

    struct Placement { juce::Component* child; float x, y, w, h; };

    for (const auto& p : { Placement { slotEditor1.get(), 0.005f, 0.11f, 0.415f, 0.88f },
                           Placement { slotEditor2.get(), 0.577f, 0.11f, 0.415f, 0.88f },
                           Placement { bassKnob.get(), 0.424f, 0.19f, 0.045f, 0.12f },
                           Placement { midKnob.get(), 0.477f, 0.24f, 0.045f, 0.12f },
                           Placement { trebleKnob.get(), 0.529f, 0.19f, 0.045f, 0.12f },
                           Placement { freqKnob.get(), 0.424f, 0.361f, 0.045f, 0.12f },
                           Placement { gainKnob.get(), 0.529f, 0.361f, 0.045f, 0.12f },
                           Placement { volumeKnob.get(), 0.472f, 0.505f, 0.054f, 0.13f },
                           Placement { listenButton.get(), 0.471f, 0.41f, 0.055f, 0.055f },
                           Placement { mixSlider.get(), 0.418f, 0.735f, 0.161f, 0.06f },
                           Placement { wowfxButton.get(), 0.419f, 0.645f, 0.075f, 0.075f },
                           Placement { magicButton.get(), 0.499f, 0.645f, 0.075f, 0.075f },
                           Placement { exportPicker.get(), 0.453f, 0.91f, 0.08f, 0.07f },
                           Placement { outputMeter1.get(), 0.424f, 0.837f, 0.147f, 0.026f },
                           Placement { outputMeter2.get(), 0.424f, 0.87f, 0.147f, 0.026f } })
        p.child->setBoundsRelative (p.x, p.y, p.w, p.h);
}

void PluginAudioProcessorEditor::showKnobValue (KnobSlider& knob, int format)
{
    bubbleX = knob.getX() + 1;
    bubbleY = knob.getY() - 13;

    const auto v = (int) knob.slider->getValue();

    switch (format)
    {
        case 1:
            if (v == 50)
                bubbleText = "0.0dB";
            else if (v > 50)
                bubbleText = juce::String ((v - 50) * 0.1, 1) + "dB";
            else
                bubbleText = "-" + juce::String ((50 - v) * 0.1, 1) + "dB";
            break;
        case 2:
            bubbleText = juce::String ((v + 100) * 20) + "hz";
            break;
        case 3:
            bubbleText = "-" + juce::String (v * 0.1, 1) + "dB";
            break;
        default:
            break;
    }

    showBubble (false);
}

void PluginAudioProcessorEditor::showVolumeValue (KnobSlider& knob)
{
    bubbleX = knob.getX() + 7;
    bubbleY = knob.getY() - 14;

    const auto v = (int) knob.slider->getValue();
    bubbleText = v == 50 ? juce::String ("0.00dB") : juce::String (PluginAudioProcessor::volumeDecibels (v), 2) + "dB";

    showBubble (false);
}

void PluginAudioProcessorEditor::showMixValue (LinearSlider& slider)
{
    // Above the slider the toggles leave no room: the bubble sits under the track instead.
    bubbleX = slider.getX() + 57;
    bubbleY = slider.getY() + 30;

    const auto v = (int) slider.slider->getValue();
    bubbleText = "S1:" + juce::String (100 - v) + "% S2:" + juce::String (v) + "%";

    showBubble (true);
}

void PluginAudioProcessorEditor::showBubble (bool mix)
{
    // The two bubbles share one text and place: showing both would draw the text twice, offset.
    knobBubbleVisible = ! mix;
    mixBubbleVisible = mix;
    repaint();
}

void PluginAudioProcessorEditor::hideBubbles()
{
    knobBubbleVisible = false;
    mixBubbleVisible = false;
    repaint();
}

void PluginAudioProcessorEditor::paintOverChildren (juce::Graphics& g)
{
    auto drawBubble = [&] (int width) { paintValueBubble (g, { bubbleX, bubbleY, width, 15 }, bubbleText); };

    if (knobBubbleVisible)
        drawBubble (50);

    if (mixBubbleVisible)
        drawBubble (80);
}

void PluginAudioProcessorEditor::updateStereoToggles()
{
    const auto stereo = processor.getTotalNumOutputChannels() == 2;
    magicButton->setEnabled (stereo);
    wowfxButton->setEnabled (stereo);
}

void PluginAudioProcessorEditor::timerCallback()
{
    SlotEditor* slots[] { slotEditor1.get(), slotEditor2.get() };

    for (auto* slot : slots)
    {
        slot->aimJoystick->markerStep = (int) slot->aimJoystick->xSlider->getValue();
        slot->aimJoystick->repaint();
    }

    auto& engine = *processor.dspMain;

    // Written by the audio thread and the bakes: a value one frame old is good enough.
    const auto read = [] (const std::atomic<float>& value) { return value.load (std::memory_order_relaxed); };
    const auto input = read (processor.inputLevel);

    for (int i = 0; i < 2; ++i)
    {
        auto level = -100.0f;

        if (input >= 0.001f)
        {
            const auto peak = read (engine.slotPeak[i]) * read (engine.slotBypassGain[i]) * read (engine.slotMixShare[i]) * input;

            if (peak > 0.0f)
                level = juce::jmax (20.0f * std::log10 (peak), -100.0f);
        }

        processor.slotLevelDb[i].store (level, std::memory_order_relaxed);
        slots[i]->meter->setLevel (PluginAudioProcessor::meterSegments (level));
    }

    outputMeter1->setLevel (PluginAudioProcessor::meterSegments (read (processor.outputLevelDb[0])));
    outputMeter2->setLevel (PluginAudioProcessor::meterSegments (read (processor.outputLevelDb[1])));

    if (tickCount % 2 == 0)
        for (auto* slot : slots)
            slot->stepMicPosition (slot->arrowJoystick->knob->direction);

    for (auto* slot : slots)
    {
        auto& touch = *slot->microTouch;

        if (touch.stepPending)
        {
            touch.stepPending = false;

            if (touch.requestedStep > -7)
                setParameterAsGesture (valueTreeState, ParameterSet::slotId (ID::micAimX, slot == slotEditor1.get() ? 1 : 2),
                                       (float) touch.requestedStep);
        }
    }

    // Cleared before the work: a prepare or restore landing meanwhile raises it again.
    if (processor.layoutChangePending.exchange (false))
        updateStereoToggles();

    if (processor.stateSyncPending.exchange (false))
    {
        // The cabinets the parameters hold now: the flag is also raised by saves and by
        // rejected restores, whose remembered cabinets are not what the user has.
        slotEditor1->selectCabinet (ParameterSet::readInt (valueTreeState, ParameterSet::slotId (ID::cabinets, 1)));
        slotEditor2->selectCabinet (ParameterSet::readInt (valueTreeState, ParameterSet::slotId (ID::cabinets, 2)));

        // A bubble still up would show a value from before the preset, switch or restore.
        bubbleGesture.cancel();
        slotEditor1->cancelBubble();
        slotEditor2->cancelBubble();
    }

    if (++tickCount == 10)
        tickCount = 0;
}

void PluginAudioProcessorEditor::exportImpulse()
{
    impulseExport->exportImpulse();
}
