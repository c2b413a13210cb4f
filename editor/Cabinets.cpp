/*
 * Maps each of the eight group-and-side keys to its embedded picture name. showGroup then looks up
 * the shown group under this slot's side and puts the result into a single ImageComponent that
 * fills the component.
 */
#include "Cabinets.h"

#include "../menu/EmbeddedResources.h"

Cabinets::Cabinets (const juce::String& slotSuffix)
    : slot (slotSuffix)
{
    // Example: group "412" and side "2" give the key "412_S2" and the name
    // "cabinet_412_slot2_png".
    for (const juce::String group : { "112", "210", "212", "412" })
    {
        for (const juce::String side : { "1", "2" })
            resourcesByKey[group + "_S" + side] = pictureName (group, side);
    }

    addChildComponent (picture);
}

Cabinets::~Cabinets() = default;

juce::String Cabinets::pictureName (const juce::String& group, const juce::String& slot)
{
    return "cabinet_" + group + "_slot" + slot + "_png";
}

void Cabinets::resized()
{
    picture.setBoundsRelative (0.0f, 0.0f, 1.0f, 1.0f);
}

void Cabinets::showGroup (const juce::String& group)
{
    if (group == "Empty")
    {
        picture.setVisible (false);
        return;
    }

    // A slot other than "1" or "2", or an unknown group, finds nothing. The picture is then shown
    // with an empty image.
    const auto found = resourcesByKey.find (group + "_S" + slot);
    // Decoded when first shown: a slot shows one of the eight.
    picture.setImage (found != resourcesByKey.end() ? tolvermarch::EmbeddedResources::image (found->second) : juce::Image(),
                      juce::RectanglePlacement::centred);
    picture.setVisible (true);
}
