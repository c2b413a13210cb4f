/*
 * Turns a drag on the knob into a direction (up, left, right, down, centre or none) and draws the
 * knob shifted 6 pixels that way. The direction is kept in a public field that other code reads.
 * Releasing the mouse clears it. Ctrl held at the press makes every later drag of that press
 * report centre.
 */
#include "JoystickComponent.h"

JoystickComponent::JoystickComponent() = default;

JoystickComponent::~JoystickComponent() = default;

void JoystickComponent::mouseDown (const juce::MouseEvent&)
{
    // The last known keys, not the event's: ctrl pressed just before the click counts.
    ctrlHeld = juce::ModifierKeys::currentModifiers.isCtrlDown();
}

void JoystickComponent::mouseDrag (const juce::MouseEvent& e)
{
    // Only a drag sets a direction: a press that never moves leaves it none, even with ctrl held.
    directionAt (e.x, e.y);
}

void JoystickComponent::mouseUp (const juce::MouseEvent&)
{
    // Clearing the direction here stops anything reading it from acting after the knob is let go.
    direction = none;
    knobOffsetX = 0.0f;
    knobOffsetY = 0.0f;
    repaint();
}

void JoystickComponent::directionAt (int x, int y)
{
    const auto across = [] (int v) { return 12 <= v && v <= 32; };

    struct Push
    {
        int direction;
        float dx, dy;
    };

    // The edge bands cannot overlap because each needs the other coordinate in 12..32. For
    // example, (20, 5) is up with dy -6, while a corner such as (5, 5) is none. Ctrl wins over any
    // position.
    const auto push = ctrlHeld                    ? Push { centre, 0.0f, 0.0f }
                      : y <= 10 && across (x)     ? Push { up, 0.0f, -6.0f }
                      : x <= 10 && across (y)     ? Push { left, -6.0f, 0.0f }
                      : x >= 34 && across (y)     ? Push { right, 6.0f, 0.0f }
                      : y >= 34 && across (x)     ? Push { down, 0.0f, 6.0f }
                                                  : Push { none, 0.0f, 0.0f };

    direction = push.direction;
    knobOffsetX = push.dx;
    knobOffsetY = push.dy;
    repaint();
}

void JoystickComponent::paint (juce::Graphics& g)
{
    if (! knobImage.isValid())
        return;

    // Drawn at a third of its stored size, 6 pixels further toward the direction pushed.
    const auto knobX = (int) ((float) (knobImage.getWidth() / 16) + knobOffsetX);
    // For example, a 96-pixel image is drawn 32 by 32 at (6, 6), or at (6, 0) when pushed up.
    const auto knobY = (int) ((float) (knobImage.getHeight() / 16) + knobOffsetY);
    g.drawImage (knobImage, knobX, knobY, knobImage.getWidth() / 3, knobImage.getHeight() / 3, 0, 0,
                 knobImage.getWidth(), knobImage.getHeight());
}
