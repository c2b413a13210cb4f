#pragma once

#include "PictureOverlay.h"

/** Covers a slot's pictures while its simplified view is shown. */
class EasyOverlay : public PictureOverlay
{
public:
    explicit EasyOverlay (const juce::String& slotSuffix) : PictureOverlay (slotSuffix, "overlay_easy_png") {}
};
