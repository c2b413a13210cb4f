#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A panel that lays one picture, scaled to fit, over a light grey fill; built hidden.
    Bypass and EasyOverlay differ only in the picture. */
class PictureOverlay : public juce::Component
{
public:
    ~PictureOverlay() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void visibilityChanged() override;

    juce::Image overlayImage;
    juce::ImageComponent overlayView;
    juce::String slot;

protected:
    PictureOverlay (const juce::String& slot, const char* resourceName);

private:
    const char* resource;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PictureOverlay)
};
