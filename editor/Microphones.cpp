#include "Microphones.h"

#include "../menu/EmbeddedResources.h"

#include <cmath>

Microphones::Microphones (const juce::String& slotSuffix)
    : slot (slotSuffix)
{
    size_t i = 0;

    for (const char* name : { "57", "421M", "421V", "441", "545D", "906", "FH", "184", "160", "122", "87", "VR2" })
    {
        for (const char* side : { "1", "2" })
        {
            for (int angleIndex = 0; angleIndex < 3; ++angleIndex)
            {
                // Resource names carry the angle as the "micDegree" value, the keys as 1 to 3.
                const auto resource = "mic_" + juce::String (name).toLowerCase() + "_slot" + side
                                      + "_angle" + juce::String (angleIndex) + "_png";
                microphoneImages[i] = tolvermarch::EmbeddedResources::image (resource);
                imagesByKey["_" + juce::String (name) + "_S" + side + "_" + juce::String (angleIndex + 1)]
                    = microphoneImages[i];
                ++i;
            }
        }
    }

    addAndMakeVisible (picture);
}

Microphones::~Microphones() = default;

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
    picture.setImage (imagesByKey["_" + name + "_S" + slot + "_" + angleText], juce::RectanglePlacement::centred);
    placePicture();
}

void Microphones::placePicture()
{
    picture.setBoundsRelative ((float) positionX * 0.02f + xShift, std::abs ((float) positionZ * 0.05f), 1.0f, 1.0f);
}
