#include "ComboButtonMicLookAndFeel.h"

#include "engine/PluginAudioProcessor.h"

ComboButtonMicLookAndFeel::ComboButtonMicLookAndFeel() = default;

ComboButtonMicLookAndFeel::Entry ComboButtonMicLookAndFeel::lookUp (const juce::String& text) const
{
    Entry entry;

    if (currentCabinetId == nullptr || microphoneAvailable == nullptr || cabinetInDefaultArchive == nullptr)
        return entry;

    // A picker with nothing selected (-1) or a text that names no microphone reads nothing.
    const auto cabinet = *currentCabinetId - 1;
    const auto microphone = PluginAudioProcessor::microphoneIndex (text);

    if (! juce::isPositiveAndBelow (cabinet, juce::jmin (microphoneAvailable->size(), cabinetInDefaultArchive->size()))
        || ! juce::isPositiveAndBelow (microphone, (*microphoneAvailable)[cabinet].size()))
        return entry;

    entry.known = true;
    entry.cabinetId = cabinet + 1;
    entry.microphone = microphone;
    entry.available = (*microphoneAvailable)[cabinet][microphone];
    entry.inDefaultArchive = (*cabinetInDefaultArchive)[cabinet];
    return entry;
}

bool ComboButtonMicLookAndFeel::isHidden (const juce::String& text) const
{
    const auto entry = lookUp (text);

    if (! entry.known || entry.available)
        return false;

    if (! entry.inDefaultArchive)
        return true;

    // Served from "DEFAULT.cab": these stay out of the list even there.
    const auto m = entry.microphone;
    return (entry.cabinetId == 19 && m == 10)
           || (entry.cabinetId == 24 && (m == 1 || m == 4 || m == 5 || m == 9 || m == 10 || m == 11));
}

void ComboButtonMicLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int, int&,
                                                           int& idealHeight)
{
    // Everything else stays as the popup menu proposed it (80 x 16).
    if (isSeparator || isHidden (text))
        idealHeight = 0;
}

juce::Colour ComboButtonMicLookAndFeel::entryColour (const juce::String& text)
{
    // Listed but missing only happens for cabinets served from "DEFAULT.cab".
    const auto entry = lookUp (text);
    return juce::Colour::fromString (entry.known && ! entry.available ? unavailableColour : availableColour);
}
