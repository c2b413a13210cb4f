#include "ComboButtonExpLookAndFeel.h"

ComboButtonExpLookAndFeel::ComboButtonExpLookAndFeel() = default;

void ComboButtonExpLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool, int, int&,
                                                           int& idealHeight)
{
    // Everything else stays as the popup menu proposed it (80 x 16).
    if (text == idleText)
        idealHeight = 0;
}

juce::Colour ComboButtonExpLookAndFeel::entryColour (const juce::String&)
{
    return juce::Colour::fromString (textColour);
}
