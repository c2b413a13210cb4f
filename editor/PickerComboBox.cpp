#include "PickerComboBox.h"

PickerComboBox::PickerComboBox()
    : juce::ComboBox (juce::String())
{
}

void PickerComboBox::refreshHiddenRows()
{
    if (isHiddenRow == nullptr)
        return;

    juce::Array<int> ids;

    for (juce::PopupMenu::MenuItemIterator iterator (*getRootMenu(), true); iterator.next();)
        if (const auto id = iterator.getItem().itemID; id != 0)
            ids.add (id);

    for (auto id : ids)
        setItemEnabled (id, ! isHiddenRow (id));
}

bool PickerComboBox::keyPressed (const juce::KeyPress& key)
{
    const auto moves = key == juce::KeyPress::upKey || key == juce::KeyPress::downKey
                       || key == juce::KeyPress::leftKey || key == juce::KeyPress::rightKey;

    if (moves && ! keysMoveSelection)
        return false;

    refreshHiddenRows();
    return juce::ComboBox::keyPressed (key);
}

void PickerComboBox::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! keysMoveSelection)
    {
        juce::Component::mouseWheelMove (e, wheel);
        return;
    }

    refreshHiddenRows();
    juce::ComboBox::mouseWheelMove (e, wheel);
}

void PickerComboBox::showPopup()
{
    refreshHiddenRows();

    if (isHiddenRow == nullptr)
    {
        juce::ComboBox::showPopup();
    }
    else
    {
        // A popup row is at least one pixel high, so a run of hidden rows would leave a gap:
        // the list opens on a copy without them. The box's own items stay as they are (the
        // attachments count positions in them) and are back before the list can answer.
        auto& items = *getRootMenu();
        const auto allItems = items;
        juce::PopupMenu shown;

        for (juce::PopupMenu::MenuItemIterator iterator (allItems); iterator.next();)
            if (const auto& item = iterator.getItem(); item.itemID == 0 || ! isHiddenRow (item.itemID))
                shown.addItem (item);

        items = shown;
        juce::ComboBox::showPopup();
        items = allItems;
    }

    // A picker may draw its face from the list's state.
    if (auto* parent = getParentComponent())
        parent->repaint();
}
