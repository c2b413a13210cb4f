#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Paints a value read-out: a grey outline with the text in black, kept clear of the
    outline so the text never fills the box to its edges. */
inline void paintValueBubble (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text)
{
    g.setColour (juce::Colours::grey);
    g.drawRoundedRectangle (area.toFloat(), 3.0f, 1.0f);
    g.setColour (juce::Colours::black);
    g.setFont (12.0f);
    g.drawFittedText (text, area.reduced (4, 0), juce::Justification::centred, 1, 0.0f);
}
