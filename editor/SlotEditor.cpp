#include "SlotEditor.h"

#include "ParameterStep.h"
#include "ValueBubble.h"
#include "../engine/CabinetTable.h"
#include "../engine/MicPositionCode.h"
#include "../engine/ParameterSet.h"
#include "../engine/PluginAudioProcessor.h"
#include "../menu/WebLinks.h"

namespace ID = ParameterSet::ID;

namespace
{
    constexpr int numCabinets = CabinetTable::numCabinets;
    constexpr int numMicrophones = CabinetTable::numMicrophones;

    struct Bounds { float x, y, w, h; };

    // Slot "1" is the mirror image of slot "2"; the knob row is the same in both.
    struct SlotLayout
    {
        Bounds bypass, cabinetPicker, microphonePicker, cabinetPicture, microphonePicture,
               aim, arrows, angle, meter, phase, swap, easy;
    };

    constexpr SlotLayout leftSlot {
        { 0.007f, 0.02f, 0.164f, 0.064f }, { 0.182f, 0.034f, 0.427f, 0.04f }, { 0.615f, 0.034f, 0.115f, 0.04f },
        { 0.025f, 0.084f, 0.71f, 0.6394f }, { 0.025f, 0.084f, 0.71f, 0.6394f },
        { 0.761f, 0.089f, 0.2f, 0.208f }, { 0.765f, 0.335f, 0.2f, 0.208f }, { 0.766f, 0.59f, 0.192f, 0.065f },
        { 0.171f, 0.737f, 0.43f, 0.034f }, { 0.019f, 0.732f, 0.1f, 0.05f }, { 0.783f, 0.65f, 0.164f, 0.064f },
        { 0.735f, 0.04f, 0.265f, 0.7f } };

    constexpr SlotLayout rightSlot {
        { 0.828f, 0.0199f, 0.164f, 0.064f }, { 0.262f, 0.034f, 0.427f, 0.04f }, { 0.695f, 0.034f, 0.115f, 0.04f },
        { 0.257f, 0.084f, 0.7027f, 0.6394f }, { 0.265f, 0.084f, 0.7027f, 0.6394f },
        { 0.0375f, 0.089f, 0.2f, 0.208f }, { 0.039f, 0.336f, 0.2f, 0.208f }, { 0.038f, 0.59f, 0.192f, 0.065f },
        { 0.393f, 0.738f, 0.43f, 0.034f }, { 0.839f, 0.732f, 0.1f, 0.05f }, { 0.05f, 0.65f, 0.164f, 0.064f },
        { 0.0f, 0.04f, 0.265f, 0.7f } };

    void place (juce::Component& child, const Bounds& b)
    {
        child.setBoundsRelative (b.x, b.y, b.w, b.h);
    }

    // Easy value -> (X, angle); the same positions in both slots.
    constexpr int easyPositions[11][2] { { 5, 0 }, { 4, 1 }, { 4, 0 }, { 3, 2 }, { 3, 1 }, { 3, 0 },
                                         { 2, 1 }, { 2, 0 }, { 1, 2 }, { 1, 1 }, { 1, 0 } };

    int truncated (double value) { return (int) value; }
}

SlotEditor::SlotEditor (PluginAudioProcessor& p, juce::AudioProcessorValueTreeState& state, const juce::String& slotSuffix)
    : processor (p),
      valueTreeState (state),
      slot (slotSuffix),
      cabinetChoice (state, ParameterSet::slotId (ID::cabinets, slotSuffix == "1" ? 1 : 2)),
      microphoneChoice (state, ParameterSet::slotId (ID::microphones, slotSuffix == "1" ? 1 : 2)),
      swapChoice (state, ParameterSet::slotId (ID::swap, slotSuffix == "1" ? 1 : 2)),
      xChoice (state, ParameterSet::slotId (ID::micAimX, slotSuffix == "1" ? 1 : 2)),
      zChoice (state, ParameterSet::slotId (ID::micAimZ, slotSuffix == "1" ? 1 : 2)),
      angleChoice (state, ParameterSet::slotId (ID::micDegree, slotSuffix == "1" ? 1 : 2))
{
    auto& catalogue = processor.catalogue;

    bypassToggle = std::make_unique<ToggleButton> (state, slotParameter (ID::bypass), 1);
    addAndMakeVisible (*bypassToggle);

    cabinetPicker = std::make_unique<ComboButtonGroupCab> (processor, state, slotParameter (ID::cabinets),
                                                           &catalogue.cabinetAvailable);
    addAndMakeVisible (*cabinetPicker);

    microphonePicker = std::make_unique<ComboButtonMic> (processor, state, slotParameter (ID::microphones),
                                                         &currentCabinetId, &catalogue.microphoneAvailable,
                                                         &catalogue.cabinetInDefaultArchive);
    addAndMakeVisible (*microphonePicker);

    cabinetPicture = std::make_unique<Cabinets> (slot);
    addAndMakeVisible (*cabinetPicture);

    microphonePicture = std::make_unique<Microphones> (slot);
    addAndMakeVisible (*microphonePicture);

    microTouch = std::make_unique<MicroTouch> (state, slot);
    addAndMakeVisible (*microTouch);

    easyOverlay = std::make_unique<EasyOverlay> (slot);
    addChildComponent (*easyOverlay);

    bypassOverlay = std::make_unique<Bypass> (slot);
    addChildComponent (*bypassOverlay);

    aimJoystick = std::make_unique<AimJoystick> (state, slotParameter (ID::micAimX), slotParameter (ID::micAimZ));
    addAndMakeVisible (*aimJoystick);

    arrowJoystick = std::make_unique<ArrowJoystick> (state, slotParameter (ID::micAimX), slotParameter (ID::micAimZ));
    addAndMakeVisible (*arrowJoystick);

    micDegreeSlider = std::make_unique<LinearSlider> (state, slotParameter (ID::micDegree), 1);
    addAndMakeVisible (*micDegreeSlider);

    using KnobMember = std::pair<std::unique_ptr<KnobSlider>*, const char*>;

    for (auto [knob, baseName] : { KnobMember { &volumeKnob, ID::slotVolume }, KnobMember { &panKnob, ID::pan },
                                   KnobMember { &offsetKnob, ID::offset }, KnobMember { &lowCutKnob, ID::lowcut },
                                   KnobMember { &highCutKnob, ID::highcut } })
    {
        *knob = std::make_unique<KnobSlider> (state, slotParameter (baseName), 2);
        addAndMakeVisible (**knob);
    }

    linkCutToggle = std::make_unique<ToggleButton> (state, slotParameter (ID::linkcut), 4);
    addAndMakeVisible (*linkCutToggle);

    phaseSlider = std::make_unique<LinearSlider> (state, slotParameter (ID::phase), 3);
    addAndMakeVisible (*phaseSlider);

    swapToggle = std::make_unique<ToggleButton> (state, slotParameter (ID::swap), 5);
    addAndMakeVisible (*swapToggle);

    easyMode = std::make_unique<Easymode> (&state, slot);
    addChildComponent (*easyMode);

    meter = std::make_unique<Meter>();
    addAndMakeVisible (*meter);

    wireCallbacks();

    linkCutId = slotParameter (ID::linkcut);

    // From the parameters, not the controls: where JUCE's message thread is not the one
    // building the editor (a Linux VST3 host's first editor), the controls only take
    // their values later, from the message loop.
    lastSwapState = parameterInt (ID::swap) != 0;
    easyMode->setVisible (lastSwapState);
    easyOverlay->setVisible (lastSwapState);
    bypassOverlay->setVisible (parameterInt (ID::bypass) != 0);

    loadSelectionFromParameters();

    lastLowCut = parameterInt (ID::lowcut);
    lastHighCut = parameterInt (ID::highcut);
}

SlotEditor::~SlotEditor() = default;

juce::String SlotEditor::slotParameter (const char* baseName) const
{
    return juce::String (baseName) + slot;
}

int SlotEditor::parameterInt (const char* baseName) const
{
    // The parameter's own value: the tree's raw copy is only updated once its listener
    // has run, which may be after the control bound to the parameter has heard of it.
    if (auto* parameter = valueTreeState.getParameter (slotParameter (baseName)))
        return truncated (parameter->convertFrom0to1 (parameter->getValue()));

    return 0;
}

juce::Slider& SlotEditor::xSlider() const { return *aimJoystick->xSlider; }
juce::Slider& SlotEditor::zSlider() const { return *aimJoystick->zSlider; }

int SlotEditor::selectedCabinetId() const { return cabinetPicker->comboBox.getSelectedId(); }
int SlotEditor::selectedMicrophoneId() const { return microphonePicker->comboBox.getSelectedId(); }

bool SlotEditor::cabinetAvailable (int cabinetId) const
{
    return cabinetId >= 1 && cabinetId <= numCabinets && processor.catalogue.cabinetAvailable[cabinetId - 1];
}

bool SlotEditor::microphoneAvailable (int cabinetId, int microphoneId) const
{
    return cabinetId >= 1 && cabinetId <= numCabinets && microphoneId >= 1 && microphoneId <= numMicrophones
           && processor.catalogue.microphoneAvailable[cabinetId - 1][microphoneId - 1];
}

void SlotEditor::wireCallbacks()
{
    bubbleGesture.wire (*volumeKnob->slider, [this] { showKnobValue (*volumeKnob, 1); });
    bubbleGesture.wire (*panKnob->slider, [this] { showKnobValue (*panKnob, 2); });
    // The engine applies the offset while it reads a response.
    bubbleGesture.wire (*offsetKnob->slider, [this] { showKnobValue (*offsetKnob, 3); }, [this] { reloadImpulse(); });

    // Dragging one cut knob while the link is on moves the other by the same step.
    const auto wireCut = [this] (KnobSlider& cut, KnobSlider& other, int which, int format, int& last, int& otherLast)
    {
        cut.slider->onDragStart = [this, &cut, which, format]
        {
            draggedCut = which;
            bubbleGesture.begin (*cut.slider);
            showKnobValue (cut, format);
        };
        cut.slider->onValueChange = [this, &cut, &other, which, format, &last, &otherLast]
        {
            if (draggedCut == which)
            {
                if (valueTreeState.getRawParameterValue (linkCutId)->load() != 0.0f)
                    linkCut (*cut.slider, *other.slider, last, otherLast);

                showKnobValue (cut, format);
            }

            last = truncated (cut.slider->getValue());
        };
        cut.slider->onDragEnd = [this] { draggedCut = 0; bubbleGesture.end(); };
    };

    wireCut (*lowCutKnob, *highCutKnob, 1, 4, lastLowCut, lastHighCut);
    wireCut (*highCutKnob, *lowCutKnob, 2, 5, lastHighCut, lastLowCut);

    // One press moves one step; holding keeps stepping only through the joystick knob.
    // A click released before the pressed look was painted makes JUCE flash that look
    // after the release: that is no second press. Each arrow moves one position
    // parameter one step, up to its last position.
    struct ArrowMove
    {
        juce::ShapeButton* arrow;
        const char* parameter;
        int step, limit;
    };

    for (const auto move : { ArrowMove { &arrowJoystick->upArrow->shapeButton, ID::micAimZ, 1, 2 },
                             ArrowMove { &arrowJoystick->leftArrow->shapeButton, ID::micAimX, -1, -6 },
                             ArrowMove { &arrowJoystick->rightArrow->shapeButton, ID::micAimX, 1, 6 },
                             ArrowMove { &arrowJoystick->downArrow->shapeButton, ID::micAimZ, -1, -2 } })
    {
        move.arrow->onStateChange = [this, move]
        {
            if (move.arrow->getState() != juce::Button::buttonDown || ! move.arrow->isMouseButtonDown())
            {
                centreJoystick();
                return;
            }

            const auto& slider = move.parameter == ID::micAimX ? xSlider() : zSlider();

            const auto position = truncated (slider.getValue());

            if (move.step > 0 ? position < move.limit : position > move.limit)
                setParameterAsGesture (valueTreeState, slotParameter (move.parameter), (float) (position + move.step));
        };
    }

    bypassToggle->button->onClick = [this] { bypassOverlay->setVisible (parameterInt (ID::bypass) != 0); };

    cabinetPicker->comboBox.onChange = [this] { cabinetChanged(); };
    microphonePicker->comboBox.onChange = [this] { microphoneChanged(); };

    // A position the user chose here loads at once; one that follows its parameter
    // (automation, a restore, a control given its value) is the engine's to load.
    for (auto [slider, choice] : { std::pair { &micDegreeSlider->slider->onValueChange, &angleChoice },
                                   std::pair { &xSlider().onValueChange, &xChoice },
                                   std::pair { &zSlider().onValueChange, &zChoice } })
    {
        *slider = [this, choice = choice]
        {
            if (choice->consume())
                updateMicrophone();
            else
                showMicrophone();
        };
    }

    swapToggle->button->onStateChange = [this] { swapStateChanged(); };

    // Only the user's own move of the easy slider places the microphone: a preset, an A/B
    // switch, a restore or automation moving "easySlider" must leave the position it brings.
    auto& easySlider = *easyMode->easySlider->slider;
    easySlider.onDragStart = [this] { easySliderDragged = true; };
    easySlider.onDragEnd = [this] { easySliderDragged = false; };
    easySlider.onValueChange = [this]
    {
        if (easySliderDragged && easyMode->isVisible())
            applyEasySlider();
    };
}

int SlotEditor::cabinetIndex (const juce::String& displayName)
{
    return CabinetTable::indexFromDisplayName (displayName);
}

void SlotEditor::selectCabinet (int index)
{
    const auto id = cabinetAvailable (index + 1) ? index + 1 : (slot == "2" ? 24 : 19);

    {
        const juce::ScopedValueSetter<bool> inCode (selectingInCode, true);
        cabinetPicker->comboBox.setSelectedId (id, juce::sendNotificationSync);
    }

    // The cabinet may not have changed while the restored microphone is one it lacks.
    // Judged from the parameter: the picker may not have been given its value yet.
    if (cabinetAvailable (id) && ! microphoneAvailable (id, parameterInt (ID::microphones) + 1))
    {
        currentCabinetId = id;
        selectFirstAvailableMicrophone (currentCabinetId);
    }
}

void SlotEditor::selectFirstAvailableMicrophone (int cabinetId)
{
    int index = 0;

    while (index < numMicrophones - 1 && ! microphoneAvailable (cabinetId, index + 1))
        ++index;

    const juce::ScopedValueSetter<bool> inCode (selectingInCode, true);
    microphonePicker->comboBox.setSelectedId (index + 1, juce::sendNotificationSync);
}

void SlotEditor::openVendorPage()
{
    tolvermarch::BrowserLauncher::open (tolvermarch::WebLinks::current().libraryVendor());
}

void SlotEditor::cabinetChanged()
{
    const bool byUser = cabinetChoice.consume() && ! selectingInCode;
    const bool madeHere = byUser || selectingInCode;
    const auto id = selectedCabinetId();

    // Nothing selected: keep the accepted cabinet; neither the tables nor the engine see -1.
    if (id < 1 || id > numCabinets)
        return;

    if (cabinetAvailable (id))
    {
        currentCabinetId = id;
    }
    else if (! processor.stateSyncPending.load())
    {
        if (currentCabinetId >= 1 && currentCabinetId <= numCabinets)
        {
            const juce::ScopedValueSetter<bool> inCode (selectingInCode, true);
            cabinetPicker->comboBox.setSelectedId (currentCabinetId, juce::sendNotificationSync);
        }

        if (byUser)
            openVendorPage();
    }

    // The microphone must be one the cabinet has, so that picker, picture and sound agree.
    // Judged from the parameter, which the picker may not show yet; while a restored state
    // is taken up, the editor's timer judges cabinet and microphone together.
    if (! processor.stateSyncPending.load() && ! microphoneAvailable (currentCabinetId, parameterInt (ID::microphones) + 1))
        selectFirstAvailableMicrophone (currentCabinetId);

    const auto shownId = selectedCabinetId();
    cabinetFolder = shownId >= 1 && shownId <= numCabinets ? processor.catalogue.cabinetFolderNames[shownId - 1]
                                                           : juce::String();
    cabinetPicture->showGroup (cabinetFolder.substring (0, 3));

    // The engine reloads the slot for every change of its parameters; the user's own
    // choice is loaded here at once, every other change only shown.
    if (byUser)
        reloadImpulse();

    if (! madeHere)
        return;

    if (const auto index = cabinetIndex (cabinetPicker->comboBox.getText()); index >= 0)
        valueTreeState.getRawParameterValue (slotParameter (ID::cabinets))->store ((float) index);
}

void SlotEditor::microphoneChanged()
{
    const auto id = selectedMicrophoneId();
    const bool reselection = id == std::exchange (microphoneReselectId, 0);
    const bool byUser = microphoneChoice.consume() && ! selectingInCode && ! reselection;

    if (id < 1 || id > numMicrophones)
        return;

    // The cabinet the parameter holds, when the library has it: its picker may not have
    // caught up yet.
    const auto cabinetParameterId = parameterInt (ID::cabinets) + 1;
    const auto cabinetId = cabinetAvailable (cabinetParameterId) ? cabinetParameterId : currentCabinetId;

    if (microphoneAvailable (cabinetId, id))
    {
        currentMicrophoneId = id;
    }
    else if (! processor.stateSyncPending.load())
    {
        if (currentMicrophoneId != id && currentMicrophoneId >= 1 && currentMicrophoneId <= numMicrophones)
        {
            microphoneReselectId = currentMicrophoneId;
            microphonePicker->comboBox.setSelectedId (currentMicrophoneId, juce::sendNotificationAsync);
        }

        if (byUser)
            openVendorPage();
    }

    if (byUser)
        updateMicrophone();
    else
        showMicrophone();
}

void SlotEditor::loadSelectionFromParameters()
{
    // The parameters are the accepted choices: where JUCE's message thread is not the one
    // building the editor, the pickers and sliders only take their values later.
    const auto cabinet = parameterInt (ID::cabinets);
    currentCabinetId = cabinet + 1;
    cabinetFolder = cabinet >= 0 && cabinet < numCabinets ? processor.catalogue.cabinetFolderNames[cabinet]
                                                          : juce::String();
    cabinetPicture->showGroup (cabinetFolder.substring (0, 3));

    currentMicrophoneId = parameterInt (ID::microphones) + 1;
    microphoneName = juce::isPositiveAndBelow (currentMicrophoneId - 1, numMicrophones)
                         ? CabinetTable::microphoneName (currentMicrophoneId - 1)
                         : juce::String();
    microphonePicture->showMicrophone (microphoneName, parameterInt (ID::micDegree), parameterInt (ID::micAimX),
                                       parameterInt (ID::micAimZ));
}

void SlotEditor::showMicrophone()
{
    microphoneName = microphonePicker->comboBox.getText();
    microphonePicture->showMicrophone (microphoneName, truncated (micDegreeSlider->slider->getValue()),
                                       truncated (xSlider().getValue()), truncated (zSlider().getValue()));
}

void SlotEditor::updateMicrophone()
{
    showMicrophone();
    reloadImpulse();
}

void SlotEditor::reloadImpulse()
{
    const auto code = MicPositionCode::fromSteps (truncated (xSlider().getValue()),
                                                  truncated (zSlider().getValue()),
                                                  truncated (micDegreeSlider->slider->getValue()));

    // A picker with nothing selected falls back on the accepted choice.
    auto cabinetId = selectedCabinetId();
    auto microphoneId = selectedMicrophoneId();

    if (cabinetId < 1 || cabinetId > numCabinets)
        cabinetId = currentCabinetId;

    if (microphoneId < 1 || microphoneId > numMicrophones)
        microphoneId = currentMicrophoneId;

    if (cabinetId < 1 || cabinetId > numCabinets || microphoneId < 1 || microphoneId > numMicrophones)
        return;

    if (processor.dspMain != nullptr)
        processor.dspMain->loadImpulse (cabinetId - 1, microphoneId - 1, code, slot);
}

void SlotEditor::applyEasySlider()
{
    setParameterAsGesture (valueTreeState, slotParameter (ID::micAimZ), 0.0f);

    const auto easy = truncated (easyMode->easySlider->slider->getValue());

    if (easy < 0 || easy > 10)
        return;

    setParameterAsGesture (valueTreeState, slotParameter (ID::micAimX), (float) easyPositions[easy][0]);
    setParameterAsGesture (valueTreeState, slotParameter (ID::micDegree), (float) easyPositions[easy][1]);
}

void SlotEditor::swapStateChanged()
{
    // JUCE also calls this on hover and press; only a real change of the parameter counts,
    // whether or not the toggle has been given its value yet.
    const auto on = parameterInt (ID::swap) != 0;
    const bool byUser = swapChoice.consume();

    if (on == lastSwapState)
        return;

    lastSwapState = on;
    easyMode->setVisible (on);
    easyOverlay->setVisible (on);

    if (! byUser)
        return;

    if (on)
        applyEasySlider();
    else
        reloadImpulse();
}

void SlotEditor::stepMicPosition (int direction)
{
    const auto x = truncated (xSlider().getValue());
    const auto z = truncated (zSlider().getValue());
    const auto xId = slotParameter (ID::micAimX);
    const auto zId = slotParameter (ID::micAimZ);

    switch (direction)
    {
        case 1: if (z <= 1) setParameterAsGesture (valueTreeState, zId, (float) (z + 1)); break;
        case 2: if (x >= -5) setParameterAsGesture (valueTreeState, xId, (float) (x - 1)); break;
        case 3: if (x <= 5) setParameterAsGesture (valueTreeState, xId, (float) (x + 1)); break;
        case 4: if (z >= -1) setParameterAsGesture (valueTreeState, zId, (float) (z - 1)); break;
        case 5: setParameterAsGesture (valueTreeState, xId, 0.0f); break;
        default: break;
    }
}

void SlotEditor::centreJoystick()
{
    auto& knob = *arrowJoystick->knob;
    knob.direction = 0;
    knob.knobOffsetX = 0.0f;
    knob.knobOffsetY = 0.0f;
    knob.repaint();
}

void SlotEditor::linkCut (juce::Slider& source, juce::Slider& other, int lastSource, int lastOther)
{
    const auto d = truncated (source.getValue() - lastSource);
    const auto n = juce::jlimit (0, 100, lastOther - d);
    const auto otherId = &other == lowCutKnob->slider.get() ? slotParameter (ID::lowcut) : slotParameter (ID::highcut);

    setParameterAsGesture (valueTreeState, otherId, (float) n);
}

void SlotEditor::showKnobValue (KnobSlider& knob, int kind)
{
    bubbleX = knob.getX() + 4;
    bubbleY = knob.getY() - 19;

    const auto a = truncated (knob.slider->getValue());
    const auto x = (float) a;

    switch (kind)
    {
        case 1:
            bubbleText = a == 50 ? juce::String ("0.00dB")
                                 : juce::String (PluginAudioProcessor::volumeDecibels (a), 2) + "dB";
            break;
        case 2:
            bubbleText = a < 0 ? "L" + juce::String (-a) : (a == 0 ? juce::String ("0") : "R" + juce::String (a));
            break;
        case 3:
            // The delay the engine applies: whole samples at the library's 48 kHz.
            bubbleText = juce::String (DSPmain::offsetSamples (a) * 1000.0 / 48000.0, 2) + "ms";
            break;
        case 4:
            bubbleText = juce::String ((int) (20.0f * std::exp (x * std::log (250.0f) / 100.0f))) + "Hz";
            break;
        case 5:
            bubbleText = juce::String ((int) (500.0f * std::exp (x * std::log (40.0f) / 100.0f))) + "Hz";
            break;
        default:
            break;
    }

    bubbleVisible = true;
    repaint();
}

void SlotEditor::cancelBubble()
{
    bubbleGesture.cancel();
}

void SlotEditor::hideBubble()
{
    bubbleVisible = false;
    repaint();
}

void SlotEditor::paintOverChildren (juce::Graphics& g)
{
    if (! bubbleVisible)
        return;

    paintValueBubble (g, { bubbleX, bubbleY, 50, 15 }, bubbleText);
}

void SlotEditor::resized()
{
    const auto& layout = slot == "1" ? leftSlot : rightSlot;

    place (*bypassToggle, layout.bypass);
    place (*cabinetPicker, layout.cabinetPicker);
    place (*microphonePicker, layout.microphonePicker);
    place (*cabinetPicture, layout.cabinetPicture);
    place (*easyOverlay, layout.cabinetPicture);
    place (*bypassOverlay, layout.cabinetPicture);
    place (*microphonePicture, layout.microphonePicture);
    place (*microTouch, layout.microphonePicture);
    place (*aimJoystick, layout.aim);
    place (*arrowJoystick, layout.arrows);
    place (*micDegreeSlider, layout.angle);
    place (*meter, layout.meter);
    place (*phaseSlider, layout.phase);
    place (*swapToggle, layout.swap);
    place (*easyMode, layout.easy);

    place (*volumeKnob, { 0.09f, 0.83f, 0.12f, 0.12f });
    place (*panKnob, { 0.261f, 0.83f, 0.12f, 0.12f });
    place (*offsetKnob, { 0.432f, 0.83f, 0.12f, 0.12f });
    place (*lowCutKnob, { 0.603f, 0.83f, 0.12f, 0.12f });
    place (*linkCutToggle, { 0.705375f, 0.935f, 0.09f, 0.05f });
    place (*highCutKnob, { 0.774f, 0.83f, 0.12f, 0.12f });
}
