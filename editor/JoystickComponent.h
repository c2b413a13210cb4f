#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The joystick knob in the middle of the arrow joystick. Pushing it toward an edge
    sets a direction that the editor's timer turns into one microphone step per second
    tick while it is held; with ctrl held at the press it asks for the centre. */
class JoystickComponent : public juce::Component
{
public:
    enum Direction
    {
        none = 0,
        up = 1,
        left = 2,
        right = 3,
        down = 4,
        centre = 5
    };

    JoystickComponent();
    ~JoystickComponent() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** Sets the direction and the knob's displacement for a mouse position in this component. */
    void directionAt (int x, int y);

    juce::Image knobImage;
    int direction = none;
    float knobOffsetX = 0.0f;
    float knobOffsetY = 0.0f;
    bool ctrlHeld = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JoystickComponent)
};
