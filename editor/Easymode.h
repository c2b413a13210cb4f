#pragma once

#include "LinearSlider.h"
#include "ToggleButton.h"

#include <memory>

/** The simplified view of a slot: one vertical slider picking a preset microphone position
    ("easySlider"+N) and the slot's "swap"+N toggle, over the panel artwork; built hidden. */
class Easymode : public juce::Component
{
public:
    Easymode (juce::AudioProcessorValueTreeState* state, const juce::String& slot);
    ~Easymode() override;

    void resized() override;
    void visibilityChanged() override;

    std::unique_ptr<ToggleButton> swapToggle;
    std::unique_ptr<LinearSlider> easySlider;
    juce::Image backgroundImage;
    juce::ImageComponent background;
    juce::String slot;
    juce::AudioProcessorValueTreeState* valueTreeState;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Easymode)
};
