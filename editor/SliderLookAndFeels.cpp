#include "SliderLookAndFeels.h"

#include "../menu/EmbeddedResources.h"

#include <algorithm>

namespace
{
    juce::Slider::SliderLayout layoutWithoutTextBox (juce::Rectangle<int> sliderBounds)
    {
        juce::Slider::SliderLayout layout;
        layout.sliderBounds = sliderBounds;
        layout.textBoxBounds = {};
        return layout;
    }

    juce::Image picture (const char* resourceName)
    {
        return tolvermarch::EmbeddedResources::image (resourceName);
    }
}

//==============================================================================
ThumbLookAndFeel::ThumbLookAndFeel (const char* resourceName, Axis thumbAxis,
                                    std::optional<juce::Rectangle<int>> sliderBounds)
    : image (picture (resourceName)), axis (thumbAxis), layout (sliderBounds)
{
}

void ThumbLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                         float sliderPos, float minSliderPos, float maxSliderPos,
                                         juce::Slider::SliderStyle style, juce::Slider& slider)
{
    const bool horizontal = axis == Axis::horizontal;

    if (horizontal ? ! slider.isHorizontal() : ! slider.isVertical())
    {
        juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos,
                                                style, slider);
        return;
    }

    // The artwork is stored at twice the size it is drawn.
    const int hw = image.getWidth() / 2;
    const int hh = image.getHeight() / 2;
    const auto left = horizontal ? (int) (sliderPos - (float) hw * 0.5f)
                                 : (int) ((float) x + (float) width * 0.5f - (float) hw * 0.5f);
    const auto top = horizontal ? (int) ((float) y + (float) height * 0.5f - (float) hh * 0.5f)
                                : (int) (sliderPos - (float) hh * 0.5f);
    g.drawImage (image, left, top, hw, hh, 0, 0, image.getWidth(), image.getHeight());
}

juce::Slider::SliderLayout ThumbLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    if (! layout.has_value())
        return juce::LookAndFeel_V4::getSliderLayout (slider);

    return layoutWithoutTextBox (*layout);
}

//==============================================================================
TurningKnobLookAndFeel::TurningKnobLookAndFeel (juce::Rectangle<int> sliderBounds)
    : image (picture ("knob_png")), layout (sliderBounds)
{
}

float TurningKnobLookAndFeel::knobAngle (float sliderPosProportional)
{
    return (sliderPosProportional - 0.5f) * 4.08407f;
}

void TurningKnobLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                               float sliderPosProportional, float, float, juce::Slider&)
{
    const float r = (float) std::min (width / 2, height / 2) + 8.0f;
    const int d = 2 * (int) r;
    const float angle = knobAngle (sliderPosProportional);
    const float left = (float) x + (float) width * 0.5f - r;
    const float top = (float) y + (float) height * 0.5f - r;

    // The layout is fixed, so only the first paint resamples; later calls get the kept copy back.
    image = image.rescaled (d, d, juce::Graphics::highResamplingQuality);

    if (! image.isValid())
        return;

    const float cx = (float) image.getWidth() * 0.5f;
    const float cy = (float) image.getHeight() * 0.5f;
    g.drawImageTransformed (image, juce::AffineTransform::rotation (angle, cx, cy).translated (left, top));
}

juce::Slider::SliderLayout TurningKnobLookAndFeel::getSliderLayout (juce::Slider&)
{
    return layoutWithoutTextBox (layout);
}

//==============================================================================
MicDegreeSliderLookAndFeel::MicDegreeSliderLookAndFeel()
    : ThumbLookAndFeel ("thumb_mic_angle_png", Axis::horizontal, std::nullopt) {}

MixSliderLookAndFeel::MixSliderLookAndFeel()
    : ThumbLookAndFeel ("thumb_mix_png", Axis::horizontal, juce::Rectangle<int> (20, 10, 153, 6)) {}

PhaseSliderLookAndFeel::PhaseSliderLookAndFeel()
    : ThumbLookAndFeel ("thumb_phase_png", Axis::horizontal, juce::Rectangle<int> (20, 10, 15, 6)) {}

AimJoystickXLookAndFeel::AimJoystickXLookAndFeel()
    : ThumbLookAndFeel ("aim_marker_png", Axis::horizontal, juce::Rectangle<int> (16, 10, 52, 6)) {}

VerticalSliderLookAndFeel::VerticalSliderLookAndFeel()
    : ThumbLookAndFeel ("thumb_vertical_png", Axis::vertical, juce::Rectangle<int> (3, 22, 70, 193)) {}

AimJoystickZLookAndFeel::AimJoystickZLookAndFeel()
    : ThumbLookAndFeel ("aim_marker_png", Axis::vertical, juce::Rectangle<int> (10, 16, 6, 52)) {}

SmallKnobSliderLookAndFeel::SmallKnobSliderLookAndFeel() : TurningKnobLookAndFeel ({ -4, 0, 61, 61 }) {}
RegularKnobSliderLookAndFeel::RegularKnobSliderLookAndFeel() : TurningKnobLookAndFeel ({ -9, -8, 76, 76 }) {}
BigKnobSliderLookAndFeel::BigKnobSliderLookAndFeel() : TurningKnobLookAndFeel ({ -7, -3, 78, 78 }) {}
