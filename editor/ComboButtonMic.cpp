/*
 * Builds one slot's microphone picker. It gives the look-and-feel the three unowned pointers
 * before attaching it to the box, lists the parameter's value strings from item ID 1, and binds
 * them with a PickerBinding. Whether a row is hidden is asked of the look-and-feel, so the answer
 * follows the slot's current cabinet.
 */
#include "ComboButtonMic.h"

#include "ChoicePickerParameter.h"
#include "engine/PluginAudioProcessor.h"

ComboButtonMic::ComboButtonMic (PluginAudioProcessor& processor, juce::AudioProcessorValueTreeState&,
                                const juce::String& parameterId, const int* currentCabinetId,
                                const juce::Array<juce::Array<bool>>* microphoneAvailable,
                                const juce::Array<bool>* cabinetInDefaultArchive)
{
    // Set before the look-and-feel is attached below, so any drawing already reads these tables.
    lookAndFeel.currentCabinetId = currentCabinetId;
    lookAndFeel.microphoneAvailable = microphoneAvailable;
    lookAndFeel.cabinetInDefaultArchive = cabinetInDefaultArchive;

    preparePickerBox (comboBox, lookAndFeel, *this);

    // Rows that take no space in the list are out of reach of keys and the wheel too.
    comboBox.isHiddenRow = [this] (int itemId)
    {
        // Item ID, then index, then text, then a lookup against the current cabinet; the same ID
        // can be hidden for one cabinet and listed for another.
        return lookAndFeel.isHidden (comboBox.getItemText (comboBox.indexOfItemId (itemId)));
    };

    if (auto* parameter = findPickerParameter (processor, parameterId))
    {
        comboBox.addItemList (parameter->getAllValueStrings(), 1);
        binding = std::make_unique<PickerBinding> (*parameter, comboBox);
    }

    // Opaque black replaces the transparent text colour from preparePickerBox.
    comboBox.setColour (juce::ComboBox::textColourId, juce::Colour::fromString ("FF000000"));
    addAndMakeVisible (comboBox);
}

ComboButtonMic::~ComboButtonMic()
{
    // The look-and-feel member dies before the box, so it is detached before destruction proceeds.
    comboBox.hidePopup();

    if (&comboBox.getLookAndFeel() == &lookAndFeel)
        comboBox.setLookAndFeel (nullptr);

    binding.reset();
}

void ComboButtonMic::resized()
{
    comboBox.setBoundsRelative (0.0f, 0.0f, 1.0f, 1.0f);
}

void ComboButtonMic::comboBoxChanged (juce::ComboBox*)
{
}
