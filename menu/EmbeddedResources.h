#pragma once

#include <juce_graphics/juce_graphics.h>

#include <future>
#include <vector>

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

    /** Whether a picture is decoded, or being decoded, now. */
    static bool isHeld (const juce::String& resourceName);

    /** Decodes large pictures on other threads while the caller builds what needs them:
        image() waits for a picture still being decoded instead of decoding it again.
        Every decode has ended once the object is gone, so no thread outlives it. */
    class DecodeAhead
    {
    public:
        explicit DecodeAhead (const juce::StringArray& resourceNames);
        ~DecodeAhead();

    private:
        std::vector<std::future<void>> decodes;

        JUCE_DECLARE_NON_COPYABLE (DecodeAhead)
    };

    /** The typeface made from an embedded font, made once per process; null when there is none. */
    static juce::Typeface::Ptr typeface (const juce::String& resourceName);

    static constexpr const char* segmentFont = "font_dseg14_classic_regular_ttf";
    static constexpr const char* boldFont = "font_dejavu_sans_condensed_bold_ttf";
};

} // namespace tolvermarch
