#include "Cabinets.h"

#include "../menu/EmbeddedResources.h"

Cabinets::Cabinets (const juce::String& slotSuffix)
    : slot (slotSuffix)
{
    size_t i = 0;

    for (const juce::String group : { "112", "210", "212", "412" })
    {
        for (const juce::String side : { "1", "2" })
        {
            cabinetImages[i] = tolvermarch::EmbeddedResources::image ("cabinet_" + group + "_slot" + side + "_png");
            imagesByKey[group + "_S" + side] = cabinetImages[i];
            ++i;
        }
    }

    addChildComponent (picture);
}

Cabinets::~Cabinets() = default;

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

    picture.setImage (imagesByKey[group + "_S" + slot], juce::RectanglePlacement::centred);
    picture.setVisible (true);
}
