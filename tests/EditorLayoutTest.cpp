#include "EditorTestRig.h"

namespace
{
    const juce::File referencePicture()
    {
        return juce::File (BRIMVAULT_SOURCE_DIR).getChildFile ("tests/reference/editor-at-rest.png");
    }

    struct PictureDifference
    {
        int pixelsOff = 0;              // differing by more than the tolerance in any channel
        juce::Image map;                // those pixels in red over a faded copy
    };

    PictureDifference compare (const juce::Image& shot, const juce::Image& reference, int tolerance)
    {
        PictureDifference difference;
        difference.map = juce::Image (juce::Image::RGB, shot.getWidth(), shot.getHeight(), true);

        for (int y = 0; y < shot.getHeight(); ++y)
            for (int x = 0; x < shot.getWidth(); ++x)
            {
                const auto a = shot.getPixelAt (x, y), b = reference.getPixelAt (x, y);
                const auto off = std::abs (a.getRed() - b.getRed()) > tolerance
                                 || std::abs (a.getGreen() - b.getGreen()) > tolerance
                                 || std::abs (a.getBlue() - b.getBlue()) > tolerance;

                difference.pixelsOff += off ? 1 : 0;
                difference.map.setPixelAt (x, y, off ? juce::Colours::red : a.withMultipliedAlpha (0.3f));
            }

        return difference;
    }
}

// To accept a deliberate change of the layout or the artwork, regenerate the reference:
//   BRIMVAULT_UPDATE_REFERENCE=1 xvfb-run -a build/tests/BrimvaultTests --gtest_filter=EditorLayout.*
TEST (EditorLayout, EditorAtRestMatchesTheReferencePicture)
{
    EditorRig rig;
    rig.stopTimer();
    const auto shot = gui::snapshot (*rig.editor);

    if (juce::SystemStats::getEnvironmentVariable ("BRIMVAULT_UPDATE_REFERENCE", {}).isNotEmpty())
    {
        referencePicture().getParentDirectory().createDirectory();
        ASSERT_TRUE (gui::savePng (shot, referencePicture()));
        GTEST_SKIP() << "reference written to " << referencePicture().getFullPathName();
    }

    const auto reference = juce::ImageFileFormat::loadFrom (referencePicture());
    ASSERT_TRUE (reference.isValid()) << "no reference picture at " << referencePicture().getFullPathName();
    ASSERT_EQ (reference.getBounds(), shot.getBounds());

    // Antialiased edges and text may differ slightly between runs; a moved control or a
    // missing picture changes hundreds of pixels by far more.
    const auto difference = compare (shot, reference, 24);
    EXPECT_LE (difference.pixelsOff, 40) << "see " << gui::pictureFolder().getChildFile ("editor-layout-difference.png").getFullPathName();

    if (difference.pixelsOff > 40)
    {
        gui::savePng (shot, gui::pictureFolder().getChildFile ("editor-layout-now.png"));
        gui::savePng (difference.map, gui::pictureFolder().getChildFile ("editor-layout-difference.png"));
    }
}
