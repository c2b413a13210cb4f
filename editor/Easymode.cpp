#include "Easymode.h"

#include "../menu/EmbeddedResources.h"

Easymode::Easymode (juce::AudioProcessorValueTreeState* state, const juce::String& slotSuffix)
    : slot (slotSuffix),
      valueTreeState (state)
{
    jassert (state != nullptr);

    addAndMakeVisible (background);

    easySlider = std::make_unique<LinearSlider> (*state, "easySlider" + slot, 4);
    addAndMakeVisible (*easySlider);

    swapToggle = std::make_unique<ToggleButton> (*state, "swap" + slot, 5);
    addAndMakeVisible (*swapToggle);
}

Easymode::~Easymode() = default;

void Easymode::visibilityChanged()
{
    // Built hidden, and many sessions never show it: decoded when first shown.
    if (isVisible() && backgroundImage.isNull())
    {
        backgroundImage = tolvermarch::EmbeddedResources::image ("easymode_panel_png");
        background.setImage (backgroundImage, juce::RectanglePlacement::centred);
    }
}

void Easymode::resized()
{
    // The artwork overhangs the view on every side and is clipped by it.
    background.setBoundsRelative (-0.09f, -0.05f, 1.18f, 1.13f);
    easySlider->setBoundsRelative (0.2f, 0.15f, 0.6f, 0.71f);
    swapToggle->setBoundsRelative (0.2f, 0.875f, 0.6f, 0.1f);
}
