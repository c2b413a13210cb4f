#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What the three choice pickers' look-and-feels share: an invisible box, a label in
    the pickers' bold face, a white list with a thin frame, and entries drawn in the
    pickers' colours with a tick before the selected one. The variants choose the
    colours, the entry sizes and what else an entry carries. */
class ChoicePickerLookAndFeel : public juce::LookAndFeel_V4
{
public:
    ChoicePickerLookAndFeel();

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Label* createComboBoxTextBox (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    void drawPopupMenuBackgroundWithOptions (juce::Graphics&, int width, int height,
                                             const juce::PopupMenu::Options&) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColourToUse) override;

    /** The pickers' bold face at 14 pixels. */
    static juce::Font pickerFont();

    /** Text colour of an entry that is neither highlighted nor ticked. */
    virtual juce::Colour entryColour (const juce::String& text) = 0;

    juce::String tickedColour { "FFFF8A00" };

protected:
    /** Draws what else an entry carries; takes the space it needs from textArea. */
    virtual void drawEntryExtras (juce::Graphics&, juce::Rectangle<int> area, const juce::String& text,
                                  bool isHighlighted, juce::Rectangle<int>& textArea);
};
