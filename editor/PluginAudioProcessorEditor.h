#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "BubbleGesture.h"
#include "ComboButtonExp.h"
#include "ImpulseExport.h"
#include "KnobSlider.h"
#include "LinearSlider.h"
#include "Meter.h"
#include "SlotEditor.h"
#include "ToggleButton.h"
#include "UserChoiceWatch.h"
#include "menu/MenuComponent.h"

class PluginAudioProcessor;

/** The plug-in's window: the menu strip on top, the two slot editors left and right, the
    global controls between them, all over one background picture. Its 128 ms timer is the
    only path from the processor's levels and change flags to the screen. */
class PluginAudioProcessorEditor : public juce::AudioProcessorEditor,
                                   public juce::Timer
{
public:
    PluginAudioProcessorEditor (PluginAudioProcessor& processor, juce::AudioProcessorValueTreeState& state);
    ~PluginAudioProcessorEditor() override;

    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    void showKnobValue (KnobSlider& knob, int format);
    void showVolumeValue (KnobSlider& knob);
    void showMixValue (LinearSlider& slider);

    void exportImpulse();

    PluginAudioProcessor& processor;
    juce::AudioProcessorValueTreeState& valueTreeState;
    juce::Image backgroundImage;
    juce::ImageComponent background;
    std::unique_ptr<SlotEditor> slotEditor1, slotEditor2;
    std::unique_ptr<KnobSlider> bassKnob, midKnob, trebleKnob, freqKnob, gainKnob;
    std::unique_ptr<KnobSlider> volumeKnob;
    std::unique_ptr<LinearSlider> mixSlider;
    std::unique_ptr<ToggleButton> listenButton, wowfxButton, magicButton;
    std::unique_ptr<ComboButtonExp> exportPicker;
    std::unique_ptr<Meter> outputMeter1, outputMeter2;
    int editorWidth = 0;
    int editorHeight = 0;
    // Asks for the file through tolvermarch::Dialogs and writes it.
    std::unique_ptr<ImpulseExport> impulseExport;
    int bubbleX = 0;
    int bubbleY = 0;
    juce::String bubbleText;
    bool knobBubbleVisible = false;
    bool mixBubbleVisible = false;
    int tickCount = 0;
    std::unique_ptr<tolvermarch::MenuComponent> menuStrip;
    std::unique_ptr<juce::Component> content;
    const int exportIdleItemId = ImpulseExport::exportIdleItemId;

private:
    /** What acts on the controls' values, and the timer: on the message thread, once the
        controls have been given their values. */
    void startOnMessageThread();
    void showBubble (bool mix);
    void hideBubbles();
    void updateStereoToggles();
    juce::StringArray firstPaintPictures() const;

    // Only the user's own choice in the export picker exports.
    UserChoiceWatch exportChoice;
    // Keeps the value bubbles to the user's own moves of the global controls.
    BubbleGesture bubbleGesture { [this] { hideBubbles(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginAudioProcessorEditor)
};
