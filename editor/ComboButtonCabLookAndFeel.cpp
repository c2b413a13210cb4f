/*
 * Styles the cabinet picker's list on top of the shared picker look. A row whose text names a
 * cabinet flagged false in the availability array gets the unavailable colour, a badge image at
 * its right end, and text cut short before the badge. isAvailable turns row text into a cabinet
 * index through CabinetTable and reads the flags, which this class only points at. entryColour and
 * drawEntryExtras both ask isAvailable, and badgeArea places the badge.
 */
#include "ComboButtonCabLookAndFeel.h"

#include "engine/CabinetTable.h"
#include "menu/EmbeddedResources.h"

namespace
{
    // The badge's width with its margins, kept free at the right of every row.
    constexpr int badgeSpace = 36;
}

// Both badge images are decoded once here; one that fails to load stays invalid, and its badge is
// then skipped.
ComboButtonCabLookAndFeel::ComboButtonCabLookAndFeel (const juce::Array<bool>* available)
    : cabinetAvailable (available),
      badgeImage (tolvermarch::EmbeddedResources::image ("badge_buy_png")),
      highlightedBadgeImage (tolvermarch::EmbeddedResources::image ("badge_buy_highlight_png"))
{
}

void ComboButtonCabLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator,
                                                           int standardMenuItemHeight, int& idealWidth,
                                                           int& idealHeight)
{
    juce::LookAndFeel_V4::getIdealPopupMenuItemSize (text, isSeparator, standardMenuItemHeight, idealWidth,
                                                     idealHeight);

    // Room for the badge, so it sits inside the row instead of past the list's edge.
    if (! isSeparator)
        idealWidth += badgeSpace;
}

bool ComboButtonCabLookAndFeel::isAvailable (const juce::String& text) const
{
    const auto index = CabinetTable::indexFromDisplayName (text);

    // Text that names no cabinet (index below 0), a null flags pointer, or an index past the
    // flags' end all count as available, so such rows get the plain colour and no badge.
    if (index < 0 || cabinetAvailable == nullptr || ! juce::isPositiveAndBelow (index, cabinetAvailable->size()))
        return true;

    return (*cabinetAvailable)[index];
}

juce::Rectangle<int> ComboButtonCabLookAndFeel::badgeArea (juce::Rectangle<int> row, bool isHighlighted)
{
    // One pixel larger all round while highlighted, as the orange badge is drawn.
    const auto width = isHighlighted ? 30 : 28;
    const auto height = isHighlighted ? 14 : 12;
    const auto right = row.getRight() - (isHighlighted ? 4 : 5);
    // Centred vertically: a row at y 0, 20 high, with right edge 200 gives x 167, y 4, 28 x 12;
    // highlighted, it gives x 166, y 3, 30 x 14.
    return { right - width, row.getY() + (row.getHeight() - height) / 2, width, height };
}

juce::Colour ComboButtonCabLookAndFeel::entryColour (const juce::String& text)
{
    return juce::Colour::fromString (isAvailable (text) ? availableColour : unavailableColour);
}

void ComboButtonCabLookAndFeel::drawEntryExtras (juce::Graphics& g, juce::Rectangle<int> area,
                                                 const juce::String& text, bool isHighlighted,
                                                 juce::Rectangle<int>& textArea)
{
    if (isAvailable (text))
        return;

    const auto& image = isHighlighted ? highlightedBadgeImage : badgeImage;
    const auto badge = badgeArea (area, isHighlighted);

    if (image.isValid())
        g.drawImage (image, badge.getX(), badge.getY(), badge.getWidth(), badge.getHeight(), 0, 0, image.getWidth(),
                     image.getHeight());

    // jmin only ever narrows the text area, so the text stops badgeSpace short of the row's end
    // whether or not the image was drawn.
    textArea.setRight (juce::jmin (textArea.getRight(), area.getRight() - badgeSpace));
}
