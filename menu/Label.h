#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tolvermarch
{
/** Gives the seven-segment face to labels and popup menus, and paints menus on black. */
class LabelLookAndFeel : public juce::LookAndFeel_V4
{
public:
    LabelLookAndFeel();

    juce::Font getPopupMenuFont() override;
    juce::Font getLabelFont (juce::Label&) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    /** Lays text out in the segment face one character cell after another: a space takes a
        whole empty cell and a point gets room of its own after its digit. Left to the face,
        both shrink to a sliver once the face is narrowed. Baseline at 0, from x = 0. */
    static juce::GlyphArrangement segmentGlyphs (const juce::String& text, const juce::Font& font);

    /** Draws segmentGlyphs of the text in the area with the given justification. */
    static void drawSegmentText (juce::Graphics&, const juce::String& text, const juce::Font& font,
                                 juce::Rectangle<int> area, juce::Justification);

    /** A font on the embedded segment face, at JUCE's default height. */
    static juce::Font getTypeface();

    static constexpr float fontHeight = 30.0f;

    // The embedded face's digits are wide: narrowed, "00." fits the room the
    // label leaves before the name, and a 20-character name fits the field.
    static constexpr float horizontalScale = 0.6f;
};

/** The preset display of the menu strip: a red number prefix such as "07." and the
    preset's name on a dark field. A double-click lets the user type a new name; the
    label then tells its listeners. It knows nothing of presets: its owner writes
    presetNumber, labelText and isFactory. */
class Label : public juce::Component,
              public juce::Label::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void labelTextChanged (int number, juce::String newText) = 0;
    };

    Label();
    ~Label() override;

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    void labelTextChanged (juce::Label*) override;
    void editorShown (juce::Label*, juce::TextEditor&) override;

    /** "00." for the first Factory preset, "01." for the first of any other folder. */
    static juce::String formatNumber (int number, bool isFactory);

    /** What a typed name may hold: letters and digits, at most maxNameLength of them. */
    static constexpr const char* allowedCharacters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890";
    static constexpr int maxNameLength = 20;

    juce::ListenerList<Listener> listeners;
    int presetNumber = 0;
    juce::String labelText;
    juce::Label innerLabel;
    LabelLookAndFeel labelLookAndFeel;
    bool isFactory = false;

    static constexpr juce::uint32 fieldColour = 0xff0e0e0e;
    static constexpr juce::uint32 textColour = 0xffff0000;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Label)
};
}
