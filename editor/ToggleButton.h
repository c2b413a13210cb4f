#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

/** Changes nothing of V4: the button draws through V4's image-button drawing, and owning
    its look-and-feel keeps it from taking whatever its parent happens to use. */
class ToggleButtonLookAndFeel : public juce::LookAndFeel_V4
{
};

/** An on/off picture button bound to a boolean parameter; the kind picks the pictures
    (1 bypass, 2 wowfx, 3 magic, 4 linkcut, 5 swap, anything else listen). */
class ToggleButton : public juce::Component,
                     public juce::Button::Listener
{
public:
    ToggleButton (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, int kind);
    ~ToggleButton() override;

    void resized() override;
    void buttonClicked (juce::Button*) override;

    /** Off and on pictures of this object's kind; the identifier is not consulted. */
    juce::Image normalImage (const juce::String& parameterId) const;
    juce::Image downImage (const juce::String& parameterId) const;

    std::unique_ptr<juce::ImageButton> button;
    juce::AudioProcessorValueTreeState& valueTreeState;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attachment;
    std::array<juce::Image, 12> kindImages;
    ToggleButtonLookAndFeel lookAndFeel;
    int kind;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToggleButton)
};
