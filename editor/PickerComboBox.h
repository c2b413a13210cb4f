#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The combo box inside a choice picker. Rows it hides are left out of the list when it
    opens and are disabled whenever a key or the wheel moves the selection, so only code
    can select them; a picker can also keep keys and the wheel from changing its
    selection at all. */
class PickerComboBox : public juce::ComboBox
{
public:
    PickerComboBox();

    /** True for an item ID that the list hides; unset, nothing is hidden. */
    std::function<bool (int itemId)> isHiddenRow;

    /** False: arrow keys and the wheel leave the selection alone (the list still opens). */
    bool keysMoveSelection = true;

    bool keyPressed (const juce::KeyPress&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void showPopup() override;

    /** Enables every item that is not hidden and disables the hidden ones. */
    void refreshHiddenRows();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PickerComboBox)
};
