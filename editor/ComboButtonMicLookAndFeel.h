#pragma once

#include "ChoicePickerLookAndFeel.h"

/** The microphone picker's list for the slot's current cabinet: microphones its own
    archive lacks take no space; for a cabinet served from "DEFAULT.cab" the missing
    ones stay listed in light grey, apart from a few per cabinet. */
class ComboButtonMicLookAndFeel : public ChoicePickerLookAndFeel
{
public:
    ComboButtonMicLookAndFeel();

    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    /** True for a microphone entry that takes no space in the list for the current cabinet. */
    bool isHidden (const juce::String& text) const;

    // Not owned; set by the picker right after building this. Null reads as unknown.
    const int* currentCabinetId = nullptr;
    const juce::Array<juce::Array<bool>>* microphoneAvailable = nullptr;
    const juce::Array<bool>* cabinetInDefaultArchive = nullptr;

    juce::String availableColour { "FF808080" };
    juce::String unavailableColour { "FFC5C5C5" };

    juce::Colour entryColour (const juce::String& text) override;

private:
    struct Entry
    {
        bool known = false; // cabinet and microphone both inside the catalogue's tables
        int cabinetId = 0, microphone = -1;
        bool available = true, inDefaultArchive = false;
    };

    Entry lookUp (const juce::String& text) const;
};
