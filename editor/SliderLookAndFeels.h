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

/** Turns the knob picture by up to 117 degrees either side of straight up, centred on the
    slider rectangle and as large as the component allows around that centre, so nothing is
    drawn outside the component. The picture is resampled once per diameter. */
class TurningKnobLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

    /** Turn of the picture, in radians clockwise, for a position 0..1 in the range. */
    static float knobAngle (float sliderPosProportional);

    /** Diameter of the picture for a knob centred at (centreX, centreY) of a component this size. */
    static int knobDiameter (juce::Rectangle<int> componentBounds, float centreX, float centreY);

    juce::Image image;

protected:
    explicit TurningKnobLookAndFeel (juce::Rectangle<int> sliderBounds);

private:
    juce::Rectangle<int> layout;
    juce::Image resampled;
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
