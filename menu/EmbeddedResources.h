#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tolvermarch
{

/** Pictures and fonts compiled into the program, by resource name
    (a file's name with its dot as an underscore: "knob_png"). */
struct EmbeddedResources
{
    /** The decoded picture, shared through JUCE's image cache; a null image when there is none. */
    static juce::Image image (const juce::String& resourceName);

    /** The typeface made from an embedded font, made once per process; null when there is none. */
    static juce::Typeface::Ptr typeface (const juce::String& resourceName);

    static constexpr const char* segmentFont = "font_dseg14_classic_regular_ttf";
    static constexpr const char* boldFont = "font_dejavu_sans_condensed_bold_ttf";
};

} // namespace tolvermarch
