#pragma once

#include "ChoicePickerLookAndFeel.h"

/** The cabinet picker's list: available cabinets grey, missing ones light grey with a
    BUY badge at the right end of their row (orange while highlighted). */
class ComboButtonCabLookAndFeel : public ChoicePickerLookAndFeel
{
public:
    /** cabinetAvailable: the catalogue's 35 flags; not owned, may be null (all available). */
    explicit ComboButtonCabLookAndFeel (const juce::Array<bool>* cabinetAvailable);

    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    /** False only for a cabinet display name whose archive the library lacks. */
    bool isAvailable (const juce::String& text) const;

    /** Where the badge of an unavailable entry goes inside its row. */
    static juce::Rectangle<int> badgeArea (juce::Rectangle<int> row, bool isHighlighted);

    const juce::Array<bool>* cabinetAvailable;
    juce::Image badgeImage;
    juce::Image highlightedBadgeImage;
    juce::String availableColour { "FF808080" };
    juce::String unavailableColour { "FFC5C5C5" };

    juce::Colour entryColour (const juce::String& text) override;

protected:
    void drawEntryExtras (juce::Graphics&, juce::Rectangle<int> area, const juce::String& text, bool isHighlighted,
                          juce::Rectangle<int>& textArea) override;
};
