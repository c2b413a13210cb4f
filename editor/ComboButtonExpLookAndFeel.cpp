#include "ComboButtonExpLookAndFeel.h"

ComboButtonExpLookAndFeel::ComboButtonExpLookAndFeel() = default;

void ComboButtonExpLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator,
                                                           int standardMenuItemHeight, int& idealWidth,
                                                           int& idealHeight)
{
    juce::LookAndFeel_V4::getIdealPopupMenuItemSize (text, isSeparator, standardMenuItemHeight, idealWidth,
                                                     idealHeight);

    if (text == idleText)
        idealHeight = 0;
}

juce::Colour ComboButtonExpLookAndFeel::entryColour (const juce::String&)
{
    return juce::Colour::fromString (textColour);
}
