#include "PictureOverlay.h"

#include "../menu/EmbeddedResources.h"

PictureOverlay::PictureOverlay (const juce::String& slotSuffix, const char* resourceName)
    : overlayImage (tolvermarch::EmbeddedResources::image (resourceName)),
      slot (slotSuffix)
{
    overlayView.setImage (overlayImage, juce::RectanglePlacement::centred);
    addAndMakeVisible (overlayView);
}

PictureOverlay::~PictureOverlay() = default;

void PictureOverlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour::fromString ("FFE5E5E5"));
}

void PictureOverlay::resized()
{
    overlayView.setBoundsRelative (0.0f, 0.0f, 1.0f, 1.0f);
}
