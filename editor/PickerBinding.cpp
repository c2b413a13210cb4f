/*
 * Ties a picker to a choice parameter. The follower pushes values in through select, and the box's
 * listener sends the user's choices back as one gesture. followingParameter keeps a followed value
 * from being sent back.
 */
#include "PickerBinding.h"

PickerBinding::PickerBinding (juce::RangedAudioParameter& parameter, juce::ComboBox& boxToBind)
    : box (boxToBind),
      follower (parameter, [this] (float value) { select (value); })
{
    follower.sendInitialUpdate();
    // Added after the picker: heard before the owner's onChange.
    box.addListener (this);
}

PickerBinding::~PickerBinding()
{
    box.removeListener (this);
}

void PickerBinding::select (float value)
{
    // Item IDs start at 1: value 2 selects ID 3, and a value with no matching item is ignored.
    const auto id = juce::roundToInt (value) + 1;

    if (box.getSelectedId() == id || box.indexOfItemId (id) < 0)
        return;

    const juce::ScopedValueSetter<bool> following (followingParameter, true);
    box.setSelectedId (id, juce::sendNotificationSync);
}

void PickerBinding::comboBoxChanged (juce::ComboBox*)
{
    const auto id = box.getSelectedId();

    // ID 0 means nothing is selected and maps to no value.
    if (followingParameter || id == 0)
        return;

    follower.setValueAsCompleteGesture ((float) (id - 1));
}
