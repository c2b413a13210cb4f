/*
 * A grey panel that shows one embedded picture over its whole area. The picture is decoded only
 * the first time the panel becomes visible.
 */
#include "PictureOverlay.h"

#include "../menu/EmbeddedResources.h"

PictureOverlay::PictureOverlay (const juce::String& slotSuffix, const char* resourceName)
    : slot (slotSuffix),
      resource (resourceName)
{
    addAndMakeVisible (overlayView);
}

PictureOverlay::~PictureOverlay() = default;

void PictureOverlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour::fromString ("FFE5E5E5"));
}

void PictureOverlay::visibilityChanged()
{
    // Built hidden, and many sessions never show it: decoded when first shown.
    if (isVisible() && overlayImage.isNull())
    {
        // Decoded once: later hides and shows keep the same image.
        overlayImage = tolvermarch::EmbeddedResources::image (resource);
        overlayView.setImage (overlayImage, juce::RectanglePlacement::centred);
    }
}

void PictureOverlay::resized()
{
    // The view covers the whole panel; centred placement keeps the picture's proportions inside
    // it.
    overlayView.setBoundsRelative (0.0f, 0.0f, 1.0f, 1.0f);
}
