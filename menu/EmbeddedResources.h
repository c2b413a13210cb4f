#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tolvermarch
{

/** Pictures and fonts compiled into the program, by resource name
    (a file's name with its dot as an underscore: "knob_png"). */
struct EmbeddedResources
{
    /** The decoded picture, decoded once and shared; a null image when there is none. */
    static juce::Image image (const juce::String& resourceName);

    /** Lets go of the decoded pictures that nothing else holds (the last editor has closed). */
    static void releaseUnusedImages();

    /** The decoded pictures held now. */
    static juce::Array<juce::Image> heldImages();

    /** The typeface made from an embedded font, made once per process; null when there is none. */
    static juce::Typeface::Ptr typeface (const juce::String& resourceName);

    static constexpr const char* segmentFont = "font_dseg14_classic_regular_ttf";
    static constexpr const char* boldFont = "font_dejavu_sans_condensed_bold_ttf";
};

} // namespace tolvermarch
