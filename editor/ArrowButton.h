#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** One arrow of the arrow joystick: an orange triangle pointing right (turned into
    place by the joystick) that shows only under the mouse or while pressed. The slot
    editor reacts to its shape button's state changes. */
class ArrowButton : public juce::Component
{
public:
    ArrowButton();
    ~ArrowButton() override;

    void resized() override;

    juce::ShapeButton shapeButton;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArrowButton)
};
