#include "ControlTestRig.h"
#include "EditorTestRig.h"

#include "menu/EmbeddedResources.h"

#include <BinaryData.h>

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

namespace
{
    /** Embedded pictures whose names start with a prefix that are decoded now. */
    int decodedPictures (const juce::String& prefix)
    {
        int decoded = 0;

        for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        {
            const juce::String name (BinaryData::namedResourceList[i]);
            if (name.startsWith (prefix) && tolvermarch::EmbeddedResources::isHeld (name))
                ++decoded;
        }

        return decoded;
    }

    /** Every embedded picture, decoded now, as the editor once did while it was built. */
    std::vector<juce::Image> decodeEveryPicture()
    {
        std::vector<juce::Image> pictures;

        for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        {
            const juce::String name (BinaryData::namedResourceList[i]);

            if (name.endsWith ("_png") || name.endsWith ("_jpg"))
                pictures.push_back (tolvermarch::EmbeddedResources::image (name));
        }

        return pictures;
    }
}

TEST (EditorLayout, DrawsTheSameWhetherPicturesWereDecodedAheadOrOnFirstUse)
{
    GUI_TEST_NEEDS_DISPLAY();
    namespace ID = ParameterSet::ID;

    // Nothing decoded that nothing holds: what the editor draws now it decodes itself.
    tolvermarch::EmbeddedResources::releaseUnusedImages();
    EditorRig rig;
    rig.stopTimer();
    juce::MemoryBlock atRest;
    rig.processor->getStateInformation (atRest);

    // At rest, then with pictures first needed after the opening: another microphone and
    // angle in slot 1, the simplified view in slot 1 and the bypass overlay in slot 2.
    auto shots = [&]
    {
        std::vector<juce::Image> taken { gui::snapshot (*rig.editor) };

        for (const auto& [id, value] : { std::pair<juce::String, float> { EditorRig::slotId (ID::microphones, 1), 4.0f },
                                         { EditorRig::slotId (ID::micDegree, 1), 2.0f },
                                         { EditorRig::slotId (ID::micAimX, 1), -3.0f },
                                         { EditorRig::slotId (ID::swap, 1), 1.0f },
                                         { EditorRig::slotId (ID::bypass, 2), 1.0f } })
            rig.automate (id, value);

        EXPECT_TRUE (gui::pumpUntil ([&]
        {
            auto& slot1 = rig.slot (1);
            return slot1.microphonePicture->microphoneName == CabinetTable::microphoneName (4) && slot1.microphonePicture->angle == 2
                   && slot1.easyMode->isVisible() && rig.slot (2).bypassOverlay->isVisible();
        }));
        gui::pumpPending();
        taken.push_back (gui::snapshot (*rig.editor));
        return taken;
    };

    // Of the microphone and cabinet renderings, only the one each slot shows is decoded.
    EXPECT_EQ (decodedPictures ("mic_"), 2);
    EXPECT_EQ (decodedPictures ("cabinet_"), 2);
    const auto onFirstUse = shots();

    rig.closeEditor();
    rig.processor->setStateInformation (atRest.getData(), (int) atRest.getSize());
    const auto everyPicture = decodeEveryPicture();
    rig.openEditor();
    rig.stopTimer();
    const auto ahead = shots();

    ASSERT_EQ (onFirstUse.size(), ahead.size());

    for (size_t i = 0; i < ahead.size(); ++i)
    {
        EXPECT_TRUE (pixels::sameImage (onFirstUse[i], ahead[i])) << "snapshot " << i;

        if (! pixels::sameImage (onFirstUse[i], ahead[i]))
        {
            gui::savePng (onFirstUse[i], gui::pictureFolder().getChildFile ("editor-first-use-" + juce::String (i) + ".png"));
            gui::savePng (ahead[i], gui::pictureFolder().getChildFile ("editor-decoded-ahead-" + juce::String (i) + ".png"));
        }
    }
}
