/*
 * Draws pickers and their popup menus in the embedded bold font at 14. The combo box leaves the
 * painting behind it to the picker's owner. The popup gets a frame, separators drawn as thin
 * lines, and items whose ticked colour overrides highlighting. drawPopupMenuItem lays out each row
 * in this order: background, the drawEntryExtras hook, inset, icon or tick, submenu arrow, text,
 * shortcut.
 */
#include "ChoicePickerLookAndFeel.h"

#include "menu/EmbeddedResources.h"

ChoicePickerLookAndFeel::ChoicePickerLookAndFeel() = default;

juce::Font ChoicePickerLookAndFeel::pickerFont()
{
    // Without the embedded typeface, JUCE's default bold font at the same height is used.
    if (auto face = tolvermarch::EmbeddedResources::typeface (tolvermarch::EmbeddedResources::boldFont))
        return juce::Font (face).withHeight (14.0f);

    return juce::Font (14.0f, juce::Font::bold);
}

void ChoicePickerLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                            juce::ComboBox& box)
{
    // Every colour has alpha 0: the picker's owner paints what lies behind the box.
    const auto corner = box.findParentComponentOfClass<juce::ChoicePropertyComponent>() != nullptr ? 0.0f : 3.0f;
    // The corner is 0 inside a ChoicePropertyComponent and 3 elsewhere.
    const auto bounds = juce::Rectangle<int> (0, 0, width, height).toFloat();

    g.setColour (juce::Colour::fromString ("00F4F4F4"));
    g.fillRoundedRectangle (bounds, corner);
    g.setColour (juce::Colour::fromString ("0000F4F4"));
    g.drawRoundedRectangle ({ 0.5f, 0.5f, juce::jmax (0.0f, (float) width - 1.0f), juce::jmax (0.0f, (float) height - 1.0f) },
                            corner, 1.0f);

    // This is integer division: a height of 25 gives m = 12.
    const auto m = (float) (height / 2);
    juce::Path arrow;
    // A chevron 14 px wide and 5 px tall. At width 120 its points sit at x = 93, 100 and 107.
    arrow.startNewSubPath ((float) width - 27.0f, m - 2.0f);
    arrow.lineTo ((float) width - 20.0f, m + 3.0f);
    arrow.lineTo ((float) width - 13.0f, m - 2.0f);
    g.setColour (juce::Colour::fromString ("00F4F4F4"));
    g.strokePath (arrow, juce::PathStrokeType (2.0f));
}

juce::Label* ChoicePickerLookAndFeel::createComboBoxTextBox (juce::ComboBox&)
{
    // The combo box owns the returned label.
    auto* label = new juce::Label (juce::String(), juce::String());
    // Clicks on the text must reach the box.
    label->setInterceptsMouseClicks (false, false);
    return label;
}

void ChoicePickerLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The text is inset by 1 px at the top and left, and stops 10 px short of the right edge.
    label.setBounds (1, 1, box.getWidth() - 10, box.getHeight() - 1);
    label.setFont (pickerFont());
}

void ChoicePickerLookAndFeel::drawPopupMenuBackgroundWithOptions (juce::Graphics& g, int width, int height,
                                                                  const juce::PopupMenu::Options&)
{
    // JUCE clears an opaque popup to white first; only the frame is drawn.
    g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha ((juce::uint8) 0x99));
    g.drawRect (0, 0, width, height, 1);
}

// A hook that draws nothing here. It receives the text area by reference, so it could take room
// from that area before the text is laid out; here it leaves it unchanged.
void ChoicePickerLookAndFeel::drawEntryExtras (juce::Graphics&, juce::Rectangle<int>, const juce::String&, bool,
                                               juce::Rectangle<int>&)
{
}

void ChoicePickerLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                                 bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                                 const juce::String& text, const juce::String& shortcutKeyText,
                                                 const juce::Drawable* icon, const juce::Colour*)
{
    if (isSeparator)
    {
        auto r = area.reduced (5, 0);
        // Example: a row 21 px high drops 10 px, so the 1 px line sits at the middle.
        r.removeFromTop (juce::roundToInt ((float) r.getHeight() * 0.5f - 0.5f));
        g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha ((juce::uint8) 0x4C));
        g.fillRect (r.removeFromTop (1));
        return;
    }

    auto r = area.reduced (1);
    juce::Colour colour;

    // The highlight fill needs an active item. A ticked item keeps the ticked colour even when
    // highlighted.
    if (isHighlighted && isActive)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);
        colour = isTicked ? juce::Colour::fromString (tickedColour)
                          : findColour (juce::PopupMenu::highlightedTextColourId);
    }
    else
    {
        colour = isTicked ? juce::Colour::fromString (tickedColour) : entryColour (text);
    }

    drawEntryExtras (g, area, text, isHighlighted, r);

    // The inset is min(5, width / 20): an 80 px row gets 4 px on each side.
    r.reduce (juce::jmin (5, area.getWidth() / 20), 0);

    auto font = pickerFont();
    // The font may take up to the row height divided by 1.1. A 22 px row leaves 20 after the 1 px
    // inset, and 18.2 allowed, so 14 stays. An 11 px row allows 8.2 and the font shrinks to that.
    const auto maxFontHeight = (float) r.getHeight() / 1.1f;

    if (font.getHeight() > maxFontHeight)
        font.setHeight (juce::jlimit (0.1f, 10000.0f, maxFontHeight));

    g.setFont (font);
    g.setColour (colour);

    if (icon != nullptr || isTicked)
    {
        // The icon or tick takes a square column as wide as the allowed font height. Only an icon
        // adds a further half-column gap.
        auto iconArea = r.removeFromLeft (juce::jmin (r.getWidth(), juce::roundToInt (maxFontHeight))).toFloat();

        if (icon != nullptr)
        {
            icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred
                                               | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
            r.removeFromLeft (juce::roundToInt (maxFontHeight * 0.5f));
        }
        else
        {
            const auto tick = getTickShape (1.0f);
            // The tick is scaled into its column narrowed by a fifth of its width on each side.
            g.fillPath (tick, tick.getTransformToScaleToFit (iconArea.reduced (iconArea.getWidth() / 5, 0), true));
        }
    }

    if (hasSubMenu)
    {
        // The arrow's size comes from a 17-pt font's ascent, not from the picker font.
        const auto arrowH = 0.6f * juce::Font (17.0f).getAscent();
        const auto x = (float) r.removeFromRight ((int) arrowH).getX();
        const auto halfH = (float) r.getCentreY();

        juce::Path path;
        path.startNewSubPath (x, halfH - arrowH * 0.5f);
        path.lineTo (x + arrowH * 0.6f, halfH);
        path.lineTo (x, halfH + arrowH * 0.5f);
        g.strokePath (path, juce::PathStrokeType (2.0f));
    }

    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        // The shortcut goes right-aligned in the same area as the text, at 75% height and 95%
        // width.
        auto smaller = font;
        smaller.setHeight (smaller.getHeight() * 0.75f);
        smaller.setHorizontalScale (0.95f);
        g.setFont (smaller);
        g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}
