/*
 * Builds the export picker. The box lists the export parameter's value strings from item ID 1 and
 * is tied to the parameter by a ComboBoxParameterAttachment. The box hides the row whose text is
 * the look-and-feel's idle text. paint shows closed or open artwork depending on whether the list
 * is open.
 */
#include "ComboButtonExp.h"

#include "ChoicePickerParameter.h"
#include "engine/PluginAudioProcessor.h"
#include "menu/EmbeddedResources.h"

ComboButtonExp::ComboButtonExp (PluginAudioProcessor& processor, juce::AudioProcessorValueTreeState&,
                                const juce::String& parameterId, int initialItemId)
    : closedImage (tolvermarch::EmbeddedResources::image ("export_closed_png")),
      openImage (tolvermarch::EmbeddedResources::image ("export_open_png"))
{
    preparePickerBox (comboBox, lookAndFeel, *this);

    // One key press must never start an export: keys and the wheel leave the target alone,
    // and the idle entry can only be chosen by code.
    comboBox.keysMoveSelection = false;
    comboBox.isHiddenRow = [this] (int itemId)
    {
        return comboBox.getItemText (comboBox.indexOfItemId (itemId)) == ComboButtonExpLookAndFeel::idleText;
    };

    if (auto* parameter = findPickerParameter (processor, parameterId))
    {
        comboBox.addItemList (parameter->getAllValueStrings(), 1);
        // Called only after the items exist, since the predicate looks up each item ID's text.
        comboBox.refreshHiddenRows();
        attachment = std::make_unique<juce::ComboBoxParameterAttachment> (*parameter, comboBox, nullptr);
    }

    addAndMakeVisible (comboBox);
    // Selected after the attachment is made, with the notification sent asynchronously.
    comboBox.setSelectedId (initialItemId, juce::sendNotificationAsync);
}

ComboButtonExp::~ComboButtonExp()
{
    // lookAndFeel is declared after comboBox and so is destroyed first; detaching it here keeps
    // the box from pointing at a destroyed look-and-feel.
    comboBox.hidePopup();

    if (&comboBox.getLookAndFeel() == &lookAndFeel)
        comboBox.setLookAndFeel (nullptr);

    attachment.reset();
}

void ComboButtonExp::paint (juce::Graphics& g)
{
    const auto& image = comboBox.isPopupActive() ? openImage : closedImage;

    if (image.isValid())
        g.drawImage (image, -4, -5, image.getWidth() / 2, image.getHeight() / 2, 0, 0, image.getWidth(),
                     image.getHeight());
}

void ComboButtonExp::resized()
{
    // This sets the width to the component's full width; the next line keeps that width and
    // replaces x, y and height. For a 100 x 40 component, this gives 11, 14, 100 x 21.
    comboBox.setBoundsRelative (0.0f, 0.0f, 1.0f, 1.0f);
    // Only the strip over the button face is clickable.
    comboBox.setBounds (boxX, boxY, comboBox.getWidth(), boxHeight);
}

// preparePickerBox registers this as a listener, but it reacts to nothing itself.
void ComboButtonExp::comboBoxChanged (juce::ComboBox*)
{
}
