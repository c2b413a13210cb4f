#include "InfoWindow.h"

#include "EmbeddedResources.h"

InfoWindow::InfoWindow (const juce::String& title)
    : juce::DocumentWindow (title, juce::Colour (0xff000000),
                            juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, true)
{
    setUsingNativeTitleBar (true);

    const auto image = tolvermarch::EmbeddedResources::image ("info_about_png");
    picture.setImage (image, juce::RectanglePlacement::centred);
    picture.setSize ((int) ((float) image.getWidth() * 0.4f), (int) ((float) image.getHeight() * 0.4f));
    setContentNonOwned (&picture, true);
}

InfoWindow::~InfoWindow()
{
    clearContentComponent();
}

juce::String InfoWindow::versionText()
{
    return JucePlugin_VersionString;
}

void InfoWindow::paintOverChildren (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xffd3d3d3));
    g.setFont (juce::Font ((float) juce::roundToInt (getHeight() * 0.025)));
    g.drawText (versionText(), versionPosition.x, versionPosition.y, versionBoxSize, versionBoxSize,
                juce::Justification::centredLeft, true);
}

void InfoWindow::closeButtonPressed()
{
    // The owner deletes the window from here: the callback runs from a copy, so
    // nothing it captured goes with the window while it still runs.
    if (auto callback = onClose)
        callback();
}
