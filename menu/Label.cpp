#include "Label.h"

#include "EmbeddedResources.h"

namespace tolvermarch
{
LabelLookAndFeel::LabelLookAndFeel()
{
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff000000));
}

juce::Font LabelLookAndFeel::getTypeface()
{
    // EmbeddedResources makes the typeface once per process.
    if (auto face = EmbeddedResources::typeface (EmbeddedResources::segmentFont))
        return juce::Font (face).withHorizontalScale (horizontalScale);

    return {};
}

juce::Font LabelLookAndFeel::getPopupMenuFont()
{
    return getTypeface().withHeight (fontHeight);
}

juce::Font LabelLookAndFeel::getLabelFont (juce::Label&)
{
    return getTypeface().withHeight (fontHeight);
}

Label::Label()
{
    setLookAndFeel (&labelLookAndFeel);

    innerLabel.setEditable (false, true, false);
    innerLabel.addListener (this);
    setTransform (juce::AffineTransform::scale (0.5f));
    innerLabel.setColour (juce::Label::textColourId, juce::Colour (textColour));
    innerLabel.onEditorShow = [this]
    {
        if (auto* editor = innerLabel.getCurrentTextEditor())
        {
            editor->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (fieldColour));
            editor->setColour (juce::TextEditor::highlightColourId, juce::Colour (fieldColour));
        }
    };

    addAndMakeVisible (innerLabel);
}

Label::~Label()
{
    setLookAndFeel (nullptr);
}

juce::String Label::formatNumber (int number, bool factory)
{
    const int n = factory ? number : number + 1;
    return (n < 10 ? "0" : "") + juce::String (n) + ".";
}

void Label::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (fieldColour));
}

void Label::paintOverChildren (juce::Graphics& g)
{
    g.setFont (LabelLookAndFeel::getTypeface().withHeight (LabelLookAndFeel::fontHeight));
    g.setColour (juce::Colour (textColour));

    const int x = juce::roundToInt (getWidth() * 0.015);
    g.drawFittedText (formatNumber (presetNumber, isFactory), x, 0, getWidth() - x, getHeight(),
                      juce::Justification::centredLeft, 1, 0.0f);
}

void Label::resized()
{
    // The inner label keeps the full width: its left 8 % is the prefix's room.
    innerLabel.setBounds (juce::roundToInt (getWidth() * 0.08), 0, getWidth(), getHeight());
}

void Label::labelTextChanged (juce::Label*)
{
    labelText = innerLabel.getText();
    listeners.call ([number = presetNumber, text = labelText] (Listener& l) { l.labelTextChanged (number, text); });
}

void Label::editorShown (juce::Label*, juce::TextEditor& editor)
{
    editor.setInputRestrictions (maxNameLength, allowedCharacters);
}
}
