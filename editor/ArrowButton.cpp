/*
 * Builds the arrow as a ShapeButton that fills the component. The triangle has equal sides, 10
 * tall and 8.660254 (10·√3/2) deep.
 */
#include "ArrowButton.h"

ArrowButton::ArrowButton()
    : shapeButton ("playButton", juce::Colour::fromString ("00F88F1C"), juce::Colour::fromString ("88F88F1C"),
                   juce::Colour::fromString ("FFF88F1C"))
{
    juce::Path triangle;
    triangle.addTriangle (0.0f, 0.0f, 0.0f, 10.0f, 8.660254f, 5.0f);

    shapeButton.setShape (triangle, false, true, true);
    shapeButton.setClickingTogglesState (false);
    addAndMakeVisible (shapeButton);
}

ArrowButton::~ArrowButton() = default;

void ArrowButton::resized()
{
    shapeButton.setBoundsRelative (0.0f, 0.0f, 1.0f, 1.0f);
}
