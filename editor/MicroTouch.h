#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** An invisible area over the microphone picture: dragging across it picks the lateral
    step under the mouse, a double-click the centre. The editor's timer applies the
    chosen step to the aim joystick's X slider on its next tick. */
class MicroTouch : public juce::Component
{
public:
    MicroTouch (juce::AudioProcessorValueTreeState& state, const juce::String& slot);
    ~MicroTouch() override;

    void mouseDrag (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    /** Chooses requestedStep for a horizontal position in this component. */
    void moveTo (int x);

    juce::AudioProcessorValueTreeState* valueTreeState;
    juce::String slot;
    int slot1Edges[12];
    int slot2Edges[12];
    int requestedStep = 0;
    bool stepPending = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MicroTouch)
};
