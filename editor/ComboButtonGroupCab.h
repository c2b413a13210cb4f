#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "ComboButtonCabLookAndFeel.h"
#include "PickerBinding.h"
#include "PickerComboBox.h"

class PluginAudioProcessor;

/** The cabinet picker of one slot: the 35 cabinets sorted by name in three sub-menus
    by size, bound to "cabinets"N through the item ID (cabinet index + 1). */
class ComboButtonGroupCab : public juce::Component,
                            public juce::ComboBox::Listener
{
public:
    /** cabinetAvailable: the catalogue's 35 flags, not owned. */
    ComboButtonGroupCab (PluginAudioProcessor& processor, juce::AudioProcessorValueTreeState& state,
                         const juce::String& parameterId, const juce::Array<bool>* cabinetAvailable);
    ~ComboButtonGroupCab() override;

    void resized() override;
    void comboBoxChanged (juce::ComboBox*) override;

    PickerComboBox comboBox;
    std::unique_ptr<PickerBinding> binding;
    ComboButtonCabLookAndFeel lookAndFeel;
    juce::PopupMenu menu1x12, menu2x12, menu4x12;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComboButtonGroupCab)
};
