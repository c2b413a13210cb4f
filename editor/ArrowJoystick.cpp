/*
 * Builds the four arrows and the knob picture as children. Every arrow is given the same small
 * relative size. Up, left and down are turned about their top-left corner by a transform and moved
 * into place, so their bounds stay at the origin. Only the right arrow is placed by its bounds.
 */
#include "ArrowJoystick.h"

#include "menu/EmbeddedResources.h"

namespace
{
    /** An arrow turned about its top-left corner and carried into place; the right arrow needs neither. */
    std::unique_ptr<ArrowButton> makeArrow (juce::Component& parent, float angle, float dx, float dy)
    {
        auto arrow = std::make_unique<ArrowButton>();

        if (angle != 0.0f)
            arrow->setTransform (juce::AffineTransform::rotation (angle).translated (dx, dy));

        parent.addAndMakeVisible (*arrow);
        return arrow;
    }
}

// The state and identifiers are not used here.
ArrowJoystick::ArrowJoystick (juce::AudioProcessorValueTreeState&, const juce::String&, const juce::String&)
{
    const auto halfPi = juce::MathConstants<float>::halfPi;
    const auto pi = juce::MathConstants<float>::pi;

    // A rotation of -π/2 maps (x, y) to (y, -x), which would put the arrow above the component.
    // The translation (38, 23) brings it back inside.
    upArrow = makeArrow (*this, -halfPi, 38.0f, 23.0f);
    leftArrow = makeArrow (*this, pi, 22.0f, 58.0f);
    rightArrow = makeArrow (*this, 0.0f, 0.0f, 0.0f);
    downArrow = makeArrow (*this, halfPi, 56.0f, 74.0f);

    knob = std::make_unique<JoystickComponent>();
    knob->knobImage = tolvermarch::EmbeddedResources::image ("joystick_knob_png");
    addAndMakeVisible (*knob);
}

ArrowJoystick::~ArrowJoystick()
{
    knob.reset();
    downArrow.reset();
    rightArrow.reset();
    leftArrow.reset();
    upArrow.reset();
}

void ArrowJoystick::resized()
{
    // Up, left and down all sit at (0, 0). Their transforms, set in the constructor, decide where
    // they appear, so changing these origins moves them away from the knob.
    upArrow->setBoundsRelative (0.0f, 0.0f, 0.18f, 0.18f);
    leftArrow->setBoundsRelative (0.0f, 0.0f, 0.18f, 0.18f);
    rightArrow->setBoundsRelative (0.75f, 0.4f, 0.18f, 0.18f);
    downArrow->setBoundsRelative (0.0f, 0.0f, 0.18f, 0.18f);
    knob->setBoundsRelative (0.26f, 0.26f, 0.46f, 0.46f);
}
