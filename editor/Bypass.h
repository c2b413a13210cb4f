#pragma once

#include "PictureOverlay.h"

/** Covers a bypassed slot's pictures. */
class Bypass : public PictureOverlay
{
public:
    explicit Bypass (const juce::String& slotSuffix) : PictureOverlay (slotSuffix, "overlay_bypass_png") {}
};
