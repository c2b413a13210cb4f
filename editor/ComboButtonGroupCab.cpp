#include "ComboButtonGroupCab.h"

#include "ChoicePickerParameter.h"
#include "engine/CabinetTable.h"
#include "engine/PluginAudioProcessor.h"

class ComboButtonGroupCab::Binding : private juce::ComboBox::Listener
{
public:
    Binding (juce::RangedAudioParameter& parameter, juce::ComboBox& boxToBind)
        : box (boxToBind),
          attachment (parameter, [this] (float value) { select (value); }, nullptr)
    {
        attachment.sendInitialUpdate();
        // Added after the picker: heard before the owner's onChange.
        box.addListener (this);
    }

    ~Binding() override { box.removeListener (this); }

private:
    void select (float value)
    {
        const auto id = juce::roundToInt (value) + 1;

        if (box.getSelectedId() == id || box.indexOfItemId (id) < 0)
            return;

        const juce::ScopedValueSetter<bool> following (followingParameter, true);
        box.setSelectedId (id, juce::sendNotificationSync);
    }

    void comboBoxChanged (juce::ComboBox*) override
    {
        const auto id = box.getSelectedId();

        if (followingParameter || id == 0)
            return;

        attachment.setValueAsCompleteGesture ((float) (id - 1));
    }

    juce::ComboBox& box;
    juce::ParameterAttachment attachment;
    bool followingParameter = false;
};

ComboButtonGroupCab::ComboButtonGroupCab (PluginAudioProcessor& processor, juce::AudioProcessorValueTreeState&,
                                          const juce::String& parameterId, const juce::Array<bool>* cabinetAvailable)
    : lookAndFeel (cabinetAvailable)
{
    preparePickerBox (comboBox, lookAndFeel, *this);
    comboBox.setColour (juce::ComboBox::textColourId, juce::Colour::fromString ("FF000000"));

    if (auto* parameter = findPickerParameter (processor, parameterId))
    {
        auto names = parameter->getAllValueStrings();
        names.sort (true);

        for (const auto& name : names)
        {
            auto& group = name.startsWith ("1") ? menu1x12 : name.startsWith ("2") ? menu2x12 : menu4x12;
            group.addItem (CabinetTable::indexFromDisplayName (name) + 1, name, true, false);
        }

        auto* root = comboBox.getRootMenu();
        root->addSubMenu ("1x12 cabs", menu1x12);
        root->addSubMenu ("2x10 & 2x12 cabs", menu2x12);
        root->addSubMenu ("4x12 cabs", menu4x12);

        binding = std::make_unique<Binding> (*parameter, comboBox);
    }

    addAndMakeVisible (comboBox);
}

ComboButtonGroupCab::~ComboButtonGroupCab()
{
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
