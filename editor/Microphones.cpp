#include "Microphones.h"

#include "../menu/EmbeddedResources.h"

#include <cmath>

Microphones::Microphones (const juce::String& slotSuffix)
    : slot (slotSuffix)
{
    for (const char* name : { "57", "421M", "421V", "441", "545D", "906", "FH", "184", "160", "122", "87", "VR2" })
    {
        for (const char* side : { "1", "2" })
        {
            for (int angleIndex = 0; angleIndex < 3; ++angleIndex)
            {
                // Picture names carry the angle as the "micDegree" value, the keys as 1 to 3.
                resourcesByKey["_" + juce::String (name) + "_S" + side + "_" + juce::String (angleIndex + 1)]
                    = pictureName (name, angleIndex, side);
            }
        }
    }

    addAndMakeVisible (picture);
}

Microphones::~Microphones() = default;

juce::String Microphones::pictureName (const juce::String& name, int angle, const juce::String& slot)
{
    return "mic_" + name.toLowerCase() + "_slot" + slot + "_angle" + juce::String (juce::jlimit (0, 2, angle)) + "_png";
}

void Microphones::resized()
{
    placePicture();
}

void Microphones::showMicrophone (const juce::String& name, int newAngle, int x, int z)
{
    microphoneName = name;
    angle = newAngle;
    positionX = x;
    positionZ = z;

    // Moving away from the cabinet shifts the picture towards the middle of the editor.
    xShift = 0.06f * (float) (slot == "1" ? -z : z);

    const juce::String angleText (newAngle == 0 ? "1" : (newAngle == 1 ? "2" : "3"));
    const auto found = resourcesByKey.find ("_" + name + "_S" + slot + "_" + angleText);
    // Decoded when first shown: of the 72 renderings a slot shows one at a time.
    picture.setImage (found != resourcesByKey.end() ? tolvermarch::EmbeddedResources::image (found->second) : juce::Image(),
                      juce::RectanglePlacement::centred);
    placePicture();
}

void Microphones::placePicture()
{
    picture.setBoundsRelative ((float) positionX * 0.02f + xShift, std::abs ((float) positionZ * 0.05f), 1.0f, 1.0f);
}
