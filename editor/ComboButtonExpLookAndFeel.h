#pragma once

#include "ChoicePickerLookAndFeel.h"

/** The export picker's list: grey targets; the idle "DEFAULT" entry gets no height, and the
    box leaves it out of the list it opens. */
class ComboButtonExpLookAndFeel : public ChoicePickerLookAndFeel
{
public:
    ComboButtonExpLookAndFeel();

    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    juce::String textColour { "FF808080" };

    static constexpr const char* idleText = "DEFAULT";

    juce::Colour entryColour (const juce::String& text) override;
};
