/*
 * Gives the seven-segment look to the preset label and to popup menus, and builds the editable
 * preset label itself. LabelLookAndFeel makes a narrowed font on the embedded face, lays text out
 * cell by cell in segmentGlyphs and places that layout in a rectangle with drawSegmentText.
 * drawLabel, drawPopupMenuItem and Label::paintOverChildren all draw through that path, and
 * getIdealPopupMenuItemSize widens menu rows by the room the cell layout takes beyond the face's
 * own measure. Label wraps an inner juce::Label that the user edits on double-click, draws the
 * number prefix over the inner label's left margin, and passes each edited name to its listeners
 * with the preset number.
 */
#include "Label.h"

#include "EmbeddedResources.h"

namespace tolvermarch
{
LabelLookAndFeel::LabelLookAndFeel()
{
    // Every popup menu drawn with this look and feel gets a black background.
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff000000));
}

juce::Font LabelLookAndFeel::getTypeface()
{
    // EmbeddedResources makes the typeface once per process.
    if (auto face = EmbeddedResources::typeface (EmbeddedResources::segmentFont))
        return juce::Font (face).withHorizontalScale (horizontalScale);

    // Without the embedded face, a default Font is returned: JUCE's default typeface, not
    // narrowed.
    return {};
}

juce::Font LabelLookAndFeel::getPopupMenuFont()
{
    return getTypeface().withHeight (fontHeight);
}

juce::Font LabelLookAndFeel::getLabelFont (juce::Label&)
{
    return getTypeface().withHeight (fontHeight);
}

juce::GlyphArrangement LabelLookAndFeel::segmentGlyphs (const juce::String& text, const juce::Font& font)
{
    // The face's "!" is its blank cell, as wide as a digit; its point has no advance and
    // sits on the edge of the cell before it, so it is given a round, unnarrowed dot and a
    // gap on either side.
    const auto pointFont = font.withHorizontalScale (1.0f);
    // The gap on each side of a point is a tenth of the font height. At height 30 it is 3 px, so a
    // point whose ink is 4 px wide moves the pen 3 + 4 + 3 = 10 px.
    const auto gap = font.getHeight() * 0.1f;
    juce::GlyphArrangement glyphs;
    float x = 0.0f;

    for (const auto c : text)
    {
        if (c == '.')
        {
            juce::GlyphArrangement point;
            point.addLineOfText (pointFont, ".", 0.0f, 0.0f);
            // The ink box is measured because the point glyph's origin need not match its ink.
            // Shifting by x + gap - ink.getX() puts the ink's left edge exactly one gap past the
            // previous cell.
            const auto ink = point.getBoundingBox (0, -1, false);
            point.moveRangeOfGlyphs (0, -1, x + gap - ink.getX(), 0.0f);
            glyphs.addGlyphArrangement (point);
            x += gap + ink.getWidth() + gap;
            continue;
        }

        // A space becomes "!", the blank cell, so it takes a full digit's width.
        const auto cell = juce::String::charToString (c == ' ' ? '!' : c);
        glyphs.addLineOfText (font, cell, x, 0.0f);
        // The pen moves by the cell's width in the narrowed font, so each cell starts where the
        // one before it ends.
        x += font.getStringWidthFloat (cell);
    }

    return glyphs;
}

void LabelLookAndFeel::drawSegmentText (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                                        juce::Rectangle<int> area, juce::Justification justification)
{
    auto glyphs = segmentGlyphs (text, font);

    // Empty text draws nothing, and no bounding box of zero glyphs is taken.
    if (glyphs.getNumGlyphs() == 0)
        return;

    // Placed by the font's line (ascent and descent), as drawn text is, not by the ink.
    const auto width = glyphs.getBoundingBox (0, -1, true).getRight();
    // The line box starts at -ascent because the glyphs have their baseline at 0. Justification
    // places the box in the area, and the glyphs are then moved so that their baseline lands at
    // the placed top plus the ascent.
    const auto line = juce::Rectangle<float> (0.0f, -font.getAscent(), width, font.getHeight());
    const auto placed = justification.appliedToRectangle (line, area.toFloat());
    glyphs.moveRangeOfGlyphs (0, -1, placed.getX(), placed.getY() + font.getAscent());

    // The saved state undoes the clip when this returns, so the caller's later drawing is not cut
    // to the area.
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (area);
    glyphs.draw (g);
}

void LabelLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    // While the editor is open it shows the text, so drawing the text here as well would show it
    // twice.
    if (label.isBeingEdited())
        return;

    // A disabled label draws its text at half alpha.
    const auto alpha = label.isEnabled() ? 1.0f : 0.5f;
    g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
    drawSegmentText (g, label.getText(), getLabelFont (label),
                     getLabelBorderSize (label).subtractedFrom (label.getLocalBounds()), label.getJustificationType());
}

void LabelLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                          bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                          const juce::String& text, const juce::String& shortcutKeyText,
                                          const juce::Drawable* icon, const juce::Colour* textColour)
{
    // The base draws the row without its text; the text goes where the base would put it.
    juce::LookAndFeel_V4::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu, {},
                                             shortcutKeyText, icon, textColour);

    if (isSeparator || text.isEmpty())
        return;

    // The text area follows the base's insets. For a 200 x 50 row: reduced by 1 to 198 x 48, then
    // by min(5, 10) = 5 on each side to 188 x 48.
    auto r = area.reduced (1);
    r.reduce (juce::jmin (5, area.getWidth() / 20), 0);

    auto font = getPopupMenuFont();
    // The font is capped at the row height over 1.3; a 48-px row gives about 36.9, so the 30-px
    // fontHeight stays as it is.
    const auto maxFontHeight = (float) r.getHeight() / 1.3f;

    if (font.getHeight() > maxFontHeight)
        font.setHeight (maxFontHeight);

    // Room on the left for the tick, one capped font height wide (37 px in the example above),
    // plus half that again when there is an icon.
    r.removeFromLeft (juce::roundToInt (maxFontHeight));

    if (icon != nullptr)
        r.removeFromLeft (juce::roundToInt (maxFontHeight * 0.5f));

    if (hasSubMenu)
        r.removeFromRight ((int) (0.6f * getPopupMenuFont().getAscent()));

    r.removeFromRight (3);

    const auto colour = textColour != nullptr ? *textColour : findColour (juce::PopupMenu::textColourId);
    // A highlighted, active row takes the menu's highlighted text colour. Otherwise the item's own
    // colour is used, or the menu text colour if it has none, at half alpha when the row is
    // inactive.
    g.setColour (isHighlighted && isActive ? findColour (juce::PopupMenu::highlightedTextColourId)
                                           : colour.withMultipliedAlpha (isActive ? 1.0f : 0.5f));
    drawSegmentText (g, text, font, r, juce::Justification::centredLeft);
}

void LabelLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator,
                                                  int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    juce::LookAndFeel_V4::getIdealPopupMenuItemSize (text, isSeparator, standardMenuItemHeight, idealWidth,
                                                     idealHeight);

    if (isSeparator)
        return;

    // The base measured the face's own spacing; the row holds the cells drawn.
    auto font = getPopupMenuFont();

    // The same cap of height over 1.3 as the drawn row, here taken from the standard item height:
    // with 50 the cap is about 38.5, so fontHeight 30 is kept.
    if (standardMenuItemHeight > 0 && font.getHeight() > (float) standardMenuItemHeight / 1.3f)
        font.setHeight ((float) standardMenuItemHeight / 1.3f);

    // The ideal width grows by the cell layout's right edge minus the face's own string width. For
    // example, 180 against 150 makes the row 30 px wider.
    idealWidth += juce::roundToInt (segmentGlyphs (text, font).getBoundingBox (0, -1, true).getRight())
                  - font.getStringWidth (text);
}

Label::Label()
{
    // The inner label is a child, so it draws through this look and feel's drawLabel unless it is
    // given one of its own.
    setLookAndFeel (&labelLookAndFeel);

    // Editing starts on a double-click only, and losing focus keeps the typed text rather than
    // discarding it.
    innerLabel.setEditable (false, true, false);
    innerLabel.addListener (this);
    // The whole label is drawn at half scale, so its bounds are given in the strip artwork's
    // double-size units.
    setTransform (juce::AffineTransform::scale (0.5f));
    innerLabel.setColour (juce::Label::textColourId, juce::Colour (textColour));
    innerLabel.onEditorShow = [this]
    {
        if (auto* editor = innerLabel.getCurrentTextEditor())
        {
            editor->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (fieldColour));
            editor->setColour (juce::TextEditor::highlightColourId, juce::Colour (fieldColour));
        }
    };

    addAndMakeVisible (innerLabel);
}

Label::~Label()
{
    // Detaches the member look and feel before that member is destroyed along with the label.
    setLookAndFeel (nullptr);
}

juce::String Label::formatNumber (int number, bool factory)
{
    // Factory numbers start at zero and every other bank's start at one. So (6, false) gives
    // "07.", (0, true) gives "00.", and (100, false) gives "101.", because only one digit is
    // padded.
    const int n = factory ? number : number + 1;
    return (n < 10 ? "0" : "") + juce::String (n) + ".";
}

void Label::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (fieldColour));
}

void Label::paintOverChildren (juce::Graphics& g)
{
    g.setColour (juce::Colour (textColour));

    // The prefix starts 1.5 % in from the left and is drawn over the inner label's left margin.
    const int x = juce::roundToInt (getWidth() * 0.015);
    LabelLookAndFeel::drawSegmentText (g, formatNumber (presetNumber, isFactory),
                                       LabelLookAndFeel::getTypeface().withHeight (LabelLookAndFeel::fontHeight),
                                       { x, 0, getWidth() - x, getHeight() }, juce::Justification::centredLeft);
}

void Label::resized()
{
    // The inner label keeps the full width: its left 8 % is the prefix's room.
    innerLabel.setBounds (juce::roundToInt (getWidth() * 0.08), 0, getWidth(), getHeight());
}

void Label::labelTextChanged (juce::Label*)
{
    // labelText is updated before the listeners are called, so any listener that reads it sees the
    // new name.
    labelText = innerLabel.getText();
    // The number and the text are copied into the lambda, so a listener that changes presetNumber
    // or labelText does not change what later listeners receive.
    listeners.call ([number = presetNumber, text = labelText] (Listener& l) { l.labelTextChanged (number, text); });
}

void Label::editorShown (juce::Label*, juce::TextEditor& editor)
{
    // The restriction is applied each time an editor opens: at most maxNameLength characters, all
    // taken from allowedCharacters.
    editor.setInputRestrictions (maxNameLength, allowedCharacters);
}
}
