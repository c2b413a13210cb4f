#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/** The slider look-and-feels: each draws its slider with one embedded picture, either a
    thumb that slides along a track (the track is part of the background artwork) or a knob
    that turns. The three drawings live in the bases below; the named classes pick the
    picture and the slider rectangle. */

/** Draws a horizontal slider as its thumb at half the picture's stored size, centred on
    the value's position; other styles fall back to V4. */
class HorizontalThumbLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

    juce::Image image;

protected:
    HorizontalThumbLookAndFeel (const char* resourceName, std::optional<juce::Rectangle<int>> sliderBounds);

private:
    std::optional<juce::Rectangle<int>> layout;
};

/** The same with the axes exchanged, for vertical sliders. */
class VerticalThumbLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

    juce::Image image;

protected:
    VerticalThumbLookAndFeel (const char* resourceName, juce::Rectangle<int> sliderBounds);

private:
    juce::Rectangle<int> layout;
};

/** Turns the knob picture by up to 117 degrees either side of straight up, drawn larger
    than the slider rectangle. The picture is resampled once to the knob's diameter. */
class TurningKnobLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

    /** Turn of the picture, in radians clockwise, for a position 0..1 in the range. */
    static float knobAngle (float sliderPosProportional);

    juce::Image image;

protected:
    explicit TurningKnobLookAndFeel (juce::Rectangle<int> sliderBounds);

private:
    juce::Rectangle<int> layout;
};

class MicDegreeSliderLookAndFeel : public HorizontalThumbLookAndFeel
{
public:
    MicDegreeSliderLookAndFeel();
};

class MixSliderLookAndFeel : public HorizontalThumbLookAndFeel
{
public:
    MixSliderLookAndFeel();
};

class PhaseSliderLookAndFeel : public HorizontalThumbLookAndFeel
{
public:
    PhaseSliderLookAndFeel();
};

class VerticalSliderLookAndFeel : public VerticalThumbLookAndFeel
{
public:
    VerticalSliderLookAndFeel();
};

/** The aim control's hidden X slider: its thumb is the aim marker. */
class AimJoystickXLookAndFeel : public HorizontalThumbLookAndFeel
{
public:
    AimJoystickXLookAndFeel();
};

/** The aim control's hidden Z slider. */
class AimJoystickZLookAndFeel : public VerticalThumbLookAndFeel
{
public:
    AimJoystickZLookAndFeel();
};

class SmallKnobSliderLookAndFeel : public TurningKnobLookAndFeel
{
public:
    SmallKnobSliderLookAndFeel();
};

class RegularKnobSliderLookAndFeel : public TurningKnobLookAndFeel
{
public:
    RegularKnobSliderLookAndFeel();
};

class BigKnobSliderLookAndFeel : public TurningKnobLookAndFeel
{
public:
    BigKnobSliderLookAndFeel();
};
