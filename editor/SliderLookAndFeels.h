#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/** The slider look-and-feels: each draws its slider with one embedded picture, either a
    thumb that slides along a track (the track is part of the background artwork) or a knob
    that turns. The three drawings live in the bases below; the named classes pick the
    picture and the slider rectangle. */

/** Draws a linear slider as its thumb at half the picture's stored size, centred on the
    value's position along the axis; sliders of the other orientation fall back to V4. */
class ThumbLookAndFeel : public juce::LookAndFeel_V4
{
public:
    enum class Axis { horizontal, vertical };

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

    juce::Image image;

protected:
    ThumbLookAndFeel (const char* resourceName, Axis, std::optional<juce::Rectangle<int>> sliderBounds);

private:
    Axis axis;
    std::optional<juce::Rectangle<int>> layout;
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

class MicDegreeSliderLookAndFeel : public ThumbLookAndFeel
{
public:
    MicDegreeSliderLookAndFeel();
};

class MixSliderLookAndFeel : public ThumbLookAndFeel
{
public:
    MixSliderLookAndFeel();
};

class PhaseSliderLookAndFeel : public ThumbLookAndFeel
{
public:
    PhaseSliderLookAndFeel();
};

class VerticalSliderLookAndFeel : public ThumbLookAndFeel
{
public:
    VerticalSliderLookAndFeel();
};

/** The aim control's hidden X slider: its thumb is the aim marker. */
class AimJoystickXLookAndFeel : public ThumbLookAndFeel
{
public:
    AimJoystickXLookAndFeel();
};

/** The aim control's hidden Z slider. */
class AimJoystickZLookAndFeel : public ThumbLookAndFeel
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
