/*
 * Tests for the pictures and fonts embedded through BinaryData. expectedPictures builds the full
 * list of picture resource names with the pixel sizes they are stored at, and expands the button,
 * toggle, cabinet and microphone families from small tables. Most tests decode each entry with
 * decode, which looks the resource up and hands its bytes to JUCE's image loader, then check its
 * size and alpha. One test runs the check the other way and finds any embedded picture that the
 * list lacks. Fonts are loaded into typefaces and measured. The last test checks that a
 * DecodeAhead scope leaves one shared, held copy of each named picture, with the same pixels as a
 * decode on the test thread.
 */
#include <gtest/gtest.h>

#include <BinaryData.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "menu/EmbeddedResources.h"

#include <set>
#include <string>
#include <vector>

namespace
{
    // One expected picture: the BinaryData resource name and the width and height it must decode
    // to.
    struct Picture
    {
        std::string name;
        int width;
        int height;
    };

    // Every embedded picture with the pixel size it is stored at.
    std::vector<Picture> expectedPictures()
    {
        std::vector<Picture> pictures {
            { "editor_background_jpg", 2326, 989 },
            { "menu_background_png", 2326, 95 },
            { "info_about_png", 1092, 1350 },
            { "overlay_bypass_png", 785, 734 },
            { "overlay_easy_png", 671, 611 },
            { "easymode_panel_png", 293, 701 },
            { "knob_png", 162, 162 },
            { "thumb_mic_angle_png", 52, 52 },
            { "thumb_mix_png", 46, 76 },
            { "thumb_phase_png", 41, 41 },
            { "thumb_vertical_png", 121, 74 },
            { "aim_marker_png", 56, 56 },
            { "joystick_knob_png", 96, 104 },
            { "export_closed_png", 226, 128 },
            { "export_open_png", 226, 128 },
            { "badge_buy_png", 38, 19 },
            { "badge_buy_highlight_png", 38, 19 },
            { "meter_led_green_png", 23, 23 },
            { "meter_led_orange_png", 23, 23 },
            { "meter_led_red_png", 23, 23 },
        };

        // Each button gives two entries named "menu_<button>_<state>_png" with the same size, so
        // 13 buttons make 26 pictures; for example "menu_power_highlight_png" is 22×22.
        const Picture menuButtons[] {
            { "power", 22, 22 }, { "logo", 41, 41 }, { "info", 16, 41 }, { "manuals", 51, 41 },
            { "load", 40, 41 }, { "presets", 40, 41 }, { "previous", 26, 41 }, { "next", 26, 41 },
            { "save", 41, 41 }, { "delete", 32, 41 }, { "memory_a", 34, 33 }, { "copy", 35, 33 },
            { "memory_b", 24, 33 },
        };

        for (const auto& b : menuButtons)
            for (const char* state : { "normal", "highlight" })
                pictures.push_back ({ "menu_" + b.name + "_" + state + "_png", b.width, b.height });

        // Six toggles with an off and an on picture each make 12 entries, such as
        // "toggle_bypass_on_png" at 135×40.
        const Picture toggles[] {
            { "bypass", 135, 40 }, { "wowfx", 138, 71 }, { "magic", 138, 71 },
            { "linkcut", 49, 33 }, { "swap", 143, 52 }, { "listen", 95, 49 },
        };

        for (const auto& t : toggles)
            for (const char* state : { "off", "on" })
                pictures.push_back ({ "toggle_" + t.name + "_" + state + "_png", t.width, t.height });

        // Four groups times two slots make 8 cabinet pictures, all 685×617; for example
        // "cabinet_212_slot2_png".
        for (const char* group : { "112", "210", "212", "412" })
            for (const char* slot : { "1", "2" })
                pictures.push_back ({ std::string ("cabinet_") + group + "_slot" + slot + "_png", 685, 617 });

        // 12 microphones × 2 slots × 3 angles make 72 entries. The width depends only on the slot
        // (684 for slot 1, 677 for slot 2) and the height is always 616, so
        // "mic_57_slot2_angle0_png" is 677×616.
        for (const char* mic : { "57", "421m", "421v", "441", "545d", "906", "fh", "184", "160", "122", "87", "vr2" })
            for (const auto& [slot, width] : { std::pair { "1", 684 }, std::pair { "2", 677 } })
                for (const char* angle : { "0", "1", "2" })
                    pictures.push_back ({ std::string ("mic_") + mic + "_slot" + slot + "_angle" + angle + "_png",
                                          width, 616 });

        // 20 + 26 + 12 + 8 + 72 = 138 pictures in all.
        return pictures;
    }

    // Returns an invalid Image when the name is not a resource or its bytes do not decode, so
    // callers test isValid or alpha instead of catching a failure.
    juce::Image decode (const std::string& resourceName)
    {
        int size = 0;

        if (auto* data = BinaryData::getNamedResource (resourceName.c_str(), size))
            return juce::ImageFileFormat::loadFrom (data, (size_t) size);

        return {};
    }

    bool isPictureFile (const juce::String& fileName)
    {
        // The check ignores case, so ".PNG" also counts. Fonts and any other files are left out of
        // the picture checks.
        return fileName.endsWithIgnoreCase (".png") || fileName.endsWithIgnoreCase (".jpg");
    }

    // Returns nullptr for an unknown name, so a test can assert on the pointer before it measures
    // anything.
    juce::Typeface::Ptr loadFont (const char* resourceName)
    {
        int size = 0;
        auto* data = BinaryData::getNamedResource (resourceName, size);

        if (data == nullptr)
            return nullptr;

        return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
    }
}

// Because ASSERT_TRUE returns from the whole test, the first picture that fails to decode ends the
// run. The trace names that picture.
TEST (Resources, EveryPictureDecodesAtItsStoredSize)
{
    for (const auto& picture : expectedPictures())
    {
        SCOPED_TRACE (picture.name);
        const auto image = decode (picture.name);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), picture.width);
        EXPECT_EQ (image.getHeight(), picture.height);
    }
}

// Resource names end in "_png" rather than ".png", so the extension is read from each resource's
// original filename.
TEST (Resources, EveryEmbeddedPictureHasAnExpectedSize)
{
    std::set<std::string> expected;

    for (const auto& picture : expectedPictures())
        expected.insert (picture.name);

    int pictureCount = 0;

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const auto* name = BinaryData::namedResourceList[i];

        if (! isPictureFile (BinaryData::getNamedResourceOriginalFilename (name)))
            continue;

        ++pictureCount;
        // An embedded picture that is not in the list fails here.
        EXPECT_EQ (expected.count (name), 1u) << name << " is embedded but has no expected size";
    }

    // Every embedded picture was found in the set, so an equal count means no listed name is
    // missing from the embedded resources. A duplicate entry in expectedPictures would collapse in
    // the set and would not be seen here.
    EXPECT_EQ (pictureCount, (int) expected.size());
}

TEST (Resources, SlotPicturesAreTransparentAroundTheirSubject)
{
    // The cabinet lies over the editor's stage and the microphone over the cabinet: both need a clear ground.
    for (const auto& picture : expectedPictures())
    {
        // rfind with position 0 is a starts-with test, so only cabinet and microphone pictures are
        // checked.
        if (picture.name.rfind ("cabinet_", 0) != 0 && picture.name.rfind ("mic_", 0) != 0)
            continue;

        SCOPED_TRACE (picture.name);
        const auto image = decode (picture.name);
        ASSERT_TRUE (image.hasAlphaChannel());
        // Only the two top corners are sampled; both must be fully transparent.
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (image.getWidth() - 1, 0).getAlpha(), 0);
    }
}

TEST (Resources, ControlPicturesCarryAlpha)
{
    for (const auto& picture : expectedPictures())
    {
        // These three are exempt. The JPEG format cannot carry alpha at all.
        const bool opaqueGround = picture.name == "editor_background_jpg" || picture.name == "menu_background_png"
                               || picture.name == "info_about_png";

        if (! opaqueGround)
        {
            SCOPED_TRACE (picture.name);
            EXPECT_TRUE (decode (picture.name).hasAlphaChannel());
        }
    }
}

TEST (Resources, FontsLoadAsTypefaces)
{
    for (const char* name : { "font_dseg14_classic_regular_ttf", "font_dejavu_sans_condensed_bold_ttf" })
    {
        SCOPED_TRACE (name);
        auto typeface = loadFont (name);
        ASSERT_NE (typeface, nullptr);
        // A positive width shows that the typeface has real glyph metrics and is not an empty
        // face.
        EXPECT_GT (typeface->getStringWidth ("Preset 01"), 0.0f);
    }
}

TEST (Resources, SegmentFontDrawsEveryCharacterAPresetNameMayHave)
{
    auto typeface = loadFont ("font_dseg14_classic_regular_ttf");
    ASSERT_NE (typeface, nullptr);

    // A character the face lacks falls back to a narrow placeholder; present ones share the digit cell.
    const auto cell = typeface->getStringWidth ("8");
    const juce::String allowed ("ABCDEFGHIJKLMNOPQRSTUVXYZabcdefghijklmnopqrstuvxyz1234567890");

    for (auto character : allowed)
    {
        const auto text = juce::String::charToString (character);
        SCOPED_TRACE (text.toStdString());
        juce::Path outline;
        typeface->getOutlineForGlyph ((int) character, outline);
        EXPECT_FALSE (outline.isEmpty());
        // EXPECT_FLOAT_EQ allows only a few ULPs of difference, so each glyph's advance must match
        // the "8" cell exactly.
        EXPECT_FLOAT_EQ (typeface->getStringWidth (text), cell);
    }
}

TEST (Resources, PicturesDecodedAheadAreTheSharedCopy)
{
    using tolvermarch::EmbeddedResources;
    // Cached pictures are released first, so whatever isHeld reports afterwards comes from the
    // DecodeAhead below.
    EmbeddedResources::releaseUnusedImages();

    // The lambda checks that a picture is already held before it fetches it, so the image call
    // cannot be the thing that decodes it.
    const auto cached = [] (const char* name)
    {
        EXPECT_TRUE (EmbeddedResources::isHeld (name));
        return EmbeddedResources::image (name);
    };

    juce::Image askedFor;

    {
        // "no_such_png" is not a resource; the scope must accept a name it cannot decode. The
        // bypass overlay is asked for while the scope lives, and it must have its stored 785×734
        // size.
        const EmbeddedResources::DecodeAhead ahead ({ "editor_background_jpg", "overlay_bypass_png", "no_such_png" });
        askedFor = EmbeddedResources::image ("overlay_bypass_png");
        EXPECT_EQ (askedFor.getBounds(), juce::Rectangle<int> (785, 734));
    }

    // One copy, whether asked for while the decode ran or not asked for at all.
    EXPECT_EQ (cached ("overlay_bypass_png").getPixelData(), askedFor.getPixelData());
    const auto background = cached ("editor_background_jpg");
    ASSERT_TRUE (background.isValid());
    EXPECT_EQ (EmbeddedResources::image ("editor_background_jpg").getPixelData(), background.getPixelData());

    // The same pixels as a decode on this thread.
    int size = 0;
    // This is a reference decode on the test thread, made with the same loader that decode uses.
    const auto* data = BinaryData::getNamedResource ("editor_background_jpg", size);
    const auto here = juce::ImageFileFormat::loadFrom (data, (size_t) size);
    ASSERT_EQ (here.getBounds(), background.getBounds());

    // Every 7th pixel in each direction is compared. ASSERT_EQ stops at the first mismatch and
    // reports its x and y.
    for (int y = 0; y < here.getHeight(); y += 7)
        for (int x = 0; x < here.getWidth(); x += 7)
            ASSERT_EQ (here.getPixelAt (x, y), background.getPixelAt (x, y)) << x << ", " << y;
}
