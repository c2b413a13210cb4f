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

    /** Decodes large pictures on other threads while the message thread builds what needs
        them: image() waits for a picture still being decoded instead of decoding it again.
        Made and destroyed on the message thread; every decode has ended, and its picture is
        in the image cache, once the object is gone, so no thread outlives it. */
    class DecodeAhead
    {
    public:
        explicit DecodeAhead (const juce::StringArray& resourceNames);
        ~DecodeAhead();

    private:
        juce::StringArray names;

        JUCE_DECLARE_NON_COPYABLE (DecodeAhead)
    };

    /** The typeface made from an embedded font, made once per process; null when there is none. */
    static juce::Typeface::Ptr typeface (const juce::String& resourceName);

    static constexpr const char* segmentFont = "font_dseg14_classic_regular_ttf";
    static constexpr const char* boldFont = "font_dejavu_sans_condensed_bold_ttf";
};

} // namespace tolvermarch
