/*
 * Builds one slot's cabinet picker. The parameter's value strings are sorted and split by their
 * first character into three sub-menus on the box's root menu. Each item ID is the cabinet's
 * CabinetTable index plus one, independent of sort order. A PickerBinding then ties the box to the
 * parameter.
 */
#include "ComboButtonGroupCab.h"

#include "ChoicePickerParameter.h"
#include "engine/CabinetTable.h"
#include "engine/PluginAudioProcessor.h"

ComboButtonGroupCab::ComboButtonGroupCab (PluginAudioProcessor& processor, juce::AudioProcessorValueTreeState&,
                                          const juce::String& parameterId, const juce::Array<bool>* cabinetAvailable)
    : lookAndFeel (cabinetAvailable)
{
    preparePickerBox (comboBox, lookAndFeel, *this);
    // Replaces the transparent text colour set by preparePickerBox with opaque black.
    comboBox.setColour (juce::ComboBox::textColourId, juce::Colour::fromString ("FF000000"));

    if (auto* parameter = findPickerParameter (processor, parameterId))
    {
        auto names = parameter->getAllValueStrings();
        names.sort (true);

        for (const auto& name : names)
        {
            // Names starting "1" go to menu1x12 and names starting "2" go to menu2x12; every other
            // name goes to menu4x12.
            auto& group = name.startsWith ("1") ? menu1x12 : name.startsWith ("2") ? menu2x12 : menu4x12;
            group.addItem (CabinetTable::indexFromDisplayName (name) + 1, name, true, false);
        }

        auto* root = comboBox.getRootMenu();
        root->addSubMenu ("1x12 cabs", menu1x12);
        root->addSubMenu ("2x10 & 2x12 cabs", menu2x12);
        root->addSubMenu ("4x12 cabs", menu4x12);

        // Made after the menus are filled.
        binding = std::make_unique<PickerBinding> (*parameter, comboBox);
    }

    addAndMakeVisible (comboBox);
}

ComboButtonGroupCab::~ComboButtonGroupCab()
{
    // The look-and-feel member is destroyed before the box, so it is detached first.
    comboBox.hidePopup();

    if (&comboBox.getLookAndFeel() == &lookAndFeel)
        comboBox.setLookAndFeel (nullptr);

    binding.reset();
}

void ComboButtonGroupCab::resized()
{
    comboBox.setBoundsRelative (0.0f, 0.0f, 1.0f, 1.0f);
}

void ComboButtonGroupCab::comboBoxChanged (juce::ComboBox*)
{
}
