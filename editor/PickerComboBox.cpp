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
    juce::ComboBox::showPopup();

    // A picker may draw its face from the list's state.
    if (auto* parent = getParentComponent())
        parent->repaint();
}
