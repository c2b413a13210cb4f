/*
 * Builds an on/off picture button over a boolean parameter. The constructor loads an off and an on
 * picture for each of six kinds into kindImages. It hands the button the pair its kind picks and
 * binds the button to the parameter when the state has one. Clicks toggle the button and reach the
 * parameter through the attachment.
 */
#include "ToggleButton.h"

#include "../menu/EmbeddedResources.h"

namespace
{
    // Picture names of kinds 1 to 6, in kindImages order.
    constexpr const char* kindNames[] { "bypass", "wowfx", "magic", "linkcut", "swap", "listen" };

    int pictureIndex (int kind)
    {
        // Kinds 1 to 5 map to pictures 0 to 4; any other kind, 0 or 7 say, falls to 5, the listen
        // pictures.
        return (kind >= 1 && kind <= 5) ? kind - 1 : 5;
    }
}

ToggleButton::ToggleButton (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, int buttonKind)
    : valueTreeState (state), kind (buttonKind)
{
    for (size_t i = 0; i < std::size (kindNames); ++i)
    {
        const juce::String name ("toggle_" + juce::String (kindNames[i]));
        // Off picture at even index 2i, on picture at 2i+1: linkcut, i = 3, fills entries 6 and 7.
        kindImages[2 * i] = tolvermarch::EmbeddedResources::image (name + "_off_png");
        kindImages[2 * i + 1] = tolvermarch::EmbeddedResources::image (name + "_on_png");
    }

    button = std::make_unique<juce::ImageButton> (parameterId + "_name");
    // This must come after the loading loop, since both pictures are read from kindImages. No
    // hover picture is given.
    button->setImages (true, true, true,
                       normalImage (parameterId), 1.0f, juce::Colours::transparentBlack,
                       {}, 1.0f, juce::Colours::transparentBlack,
                       downImage (parameterId), 1.0f, juce::Colours::transparentBlack,
                       0.0f);

    button->setLookAndFeel (&lookAndFeel);
    button->setColour (juce::TextButton::buttonColourId, juce::Colour::fromString ("FFEDE7E9"));
    button->setColour (juce::TextButton::buttonOnColourId, juce::Colour::fromString ("FF82E400"));
    button->setColour (juce::TextButton::textColourOffId, juce::Colour::fromString ("FFB1B1B1"));
    button->setColour (juce::TextButton::textColourOnId, juce::Colour::fromString ("FF047970"));

    button->setClickingTogglesState (true);
    button->setButtonText ({});
    button->addListener (this);

    // An unknown identifier leaves the button unbound rather than tripping JUCE's assertion.
    if (state.getParameter (parameterId) != nullptr)
        attachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, parameterId, *button);

    addAndMakeVisible (*button);
}

ToggleButton::~ToggleButton()
{
    // The look-and-feel member dies before the button: the button lets go of it first.
    button->setLookAndFeel (nullptr);
    button->removeListener (this);
    // The attachment refers to the button, so it is released before the button.
    attachment.reset();
    button.reset();
}

void ToggleButton::resized()
{
    button->setBoundsRelative (0.0f, 0.0f, 1.0f, 1.0f);
}

// The attachment already writes each click to the parameter; nothing more is done here.
void ToggleButton::buttonClicked (juce::Button*)
{
}

juce::Image ToggleButton::normalImage (const juce::String&) const
{
    // For kind 4 this reads entry 6, and downImage reads entry 7.
    return kindImages[(size_t) (2 * pictureIndex (kind))];
}

juce::Image ToggleButton::downImage (const juce::String&) const
{
    return kindImages[(size_t) (2 * pictureIndex (kind) + 1)];
}
