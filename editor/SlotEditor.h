#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "AimJoystick.h"
#include "ArrowJoystick.h"
#include "BubbleGesture.h"
#include "Bypass.h"
#include "Cabinets.h"
#include "ComboButtonGroupCab.h"
#include "ComboButtonMic.h"
#include "EasyOverlay.h"
#include "Easymode.h"
#include "KnobSlider.h"
#include "LinearSlider.h"
#include "Meter.h"
#include "MicroTouch.h"
#include "Microphones.h"
#include "ToggleButton.h"
#include "UserChoiceWatch.h"

class PluginAudioProcessor;

/** The panel that edits one impulse-response slot ("1" on the left, "2" on the right,
    laid out as its mirror image). It owns every control of the slot and turns their
    changes into pictures and reloads of the slot's response. It has no refresh timer: the
    editor's timer drives its meter and microphone stepping. */
class SlotEditor : public juce::Component
{
public:
    SlotEditor (PluginAudioProcessor& processor, juce::AudioProcessorValueTreeState& state, const juce::String& slot);
    ~SlotEditor() override;

    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    /** Index of a display name in the cabinet table, -1 for any other text. */
    static int cabinetIndex (const juce::String& displayName);

    void selectCabinet (int index);
    void stepMicPosition (int direction);
    void centreJoystick();

    void loadSelectionFromParameters();
    void updateMicrophone();
    /** Shows the pickers' microphone at the sliders' position without loading it. */
    void showMicrophone();
    void reloadImpulse();
    void applyEasySlider();
    void cabinetChanged();
    void microphoneChanged();
    void showKnobValue (KnobSlider& knob, int kind);
    /** Takes the value bubble down now: the knobs' values came from a preset, an A/B switch or a restore. */
    void cancelBubble();
    void linkCut (juce::Slider& source, juce::Slider& other, int lastSource, int lastOther);

    std::unique_ptr<ToggleButton> bypassToggle;
    std::unique_ptr<AimJoystick> aimJoystick;
    std::unique_ptr<ArrowJoystick> arrowJoystick;
    std::unique_ptr<Meter> meter;
    std::unique_ptr<ComboButtonGroupCab> cabinetPicker;
    PluginAudioProcessor& processor;
    juce::AudioProcessorValueTreeState& valueTreeState;
    juce::String slot;
    std::unique_ptr<Bypass> bypassOverlay;
    std::unique_ptr<EasyOverlay> easyOverlay;
    std::unique_ptr<Cabinets> cabinetPicture;
    std::unique_ptr<Microphones> microphonePicture;
    std::unique_ptr<MicroTouch> microTouch;
    std::unique_ptr<ComboButtonMic> microphonePicker;
    std::unique_ptr<LinearSlider> micDegreeSlider;
    std::unique_ptr<KnobSlider> volumeKnob;
    std::unique_ptr<KnobSlider> panKnob;
    std::unique_ptr<KnobSlider> offsetKnob;
    std::unique_ptr<KnobSlider> lowCutKnob;
    std::unique_ptr<KnobSlider> highCutKnob;
    std::unique_ptr<ToggleButton> linkCutToggle;
    std::unique_ptr<LinearSlider> phaseSlider;
    std::unique_ptr<ToggleButton> swapToggle;
    std::unique_ptr<Easymode> easyMode;
    juce::String cabinetFolder;
    juce::String microphoneName;
    juce::String linkCutId { "linkcut0" };
    int lastLowCut = 50;
    int lastHighCut = 50;
    int draggedCut = 0;
    int currentCabinetId = -1;
    int currentMicrophoneId = -1;
    int bubbleX = 0;
    int bubbleY = 0;
    juce::String bubbleText;
    bool bubbleVisible = false;

private:
    juce::String slotParameter (const char* baseName) const;
    int parameterInt (const char* baseName) const;
    juce::Slider& xSlider() const;
    juce::Slider& zSlider() const;
    int selectedCabinetId() const;
    int selectedMicrophoneId() const;
    bool cabinetAvailable (int cabinetId) const;
    bool microphoneAvailable (int cabinetId, int microphoneId) const;
    void selectFirstAvailableMicrophone (int cabinetId);
    void openVendorPage();
    void swapStateChanged();
    void hideBubble();
    void wireCallbacks();

    // Which changes of the pickers, the swap toggle and the position the user made in this editor.
    UserChoiceWatch cabinetChoice, microphoneChoice, swapChoice, xChoice, zChoice, angleChoice;
    // Set while the slot editor selects in a picker itself: no such change is the user's.
    bool selectingInCode = false;
    // A microphone refusal selects again asynchronously; its change is not the user's either.
    int microphoneReselectId = 0;
    bool lastSwapState = false;
    bool easySliderDragged = false;
    // Keeps the value bubble to the user's own moves of the knobs.
    BubbleGesture bubbleGesture { [this] { hideBubble(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SlotEditor)
};
