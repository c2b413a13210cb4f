#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Draws the aim joystick's hidden X slider as the aim marker sliding along a horizontal track. */
class AimJoystickXLookAndFeel : public juce::LookAndFeel_V4
{
public:
    AimJoystickXLookAndFeel();
    ~AimJoystickXLookAndFeel() override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

    juce::Image image;
};

/** Draws the aim joystick's hidden Z slider as the aim marker sliding along a vertical track. */
class AimJoystickZLookAndFeel : public juce::LookAndFeel_V4
{
public:
    AimJoystickZLookAndFeel();
    ~AimJoystickZLookAndFeel() override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

    juce::Image image;
};
