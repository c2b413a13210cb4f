/*
 * Look-and-feels that draw sliders from embedded pictures. ThumbLookAndFeel draws a linear
 * slider's thumb at the value's position and can fix the slider rectangle so that no text box is
 * laid out. TurningKnobLookAndFeel rotates a knob picture about the slider rectangle's centre,
 * using a copy rescaled once for each diameter. The named subclasses only choose the picture, the
 * axis and the rectangle.
 */
#include "SliderLookAndFeels.h"

#include "../menu/EmbeddedResources.h"

#include <algorithm>

namespace
{
    // An empty text box rectangle gives the slider no text box, so the fixed rectangle is used
    // exactly as given, in component coordinates.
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

    // A slider whose orientation does not match this look's axis is drawn as a V4 slider.
    if (horizontal ? ! slider.isHorizontal() : ! slider.isVertical())
    {
        juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos,
                                                style, slider);
        return;
    }

    // The artwork is stored at twice the size it is drawn.
    const int hw = image.getWidth() / 2;
    const int hh = image.getHeight() / 2;
    // For example, a 40×20 picture is drawn at 20×10. On a horizontal slider with sliderPos 100, y
    // 0 and height 6, left is 100 − 10 = 90 and top is 3 − 5 = −2.
    const auto left = horizontal ? (int) (sliderPos - (float) hw * 0.5f)
                                 : (int) ((float) x + (float) width * 0.5f - (float) hw * 0.5f);
    const auto top = horizontal ? (int) ((float) y + (float) height * 0.5f - (float) hh * 0.5f)
                                : (int) (sliderPos - (float) hh * 0.5f);
    g.drawImage (image, left, top, hw, hh, 0, 0, image.getWidth(), image.getHeight());
}

juce::Slider::SliderLayout ThumbLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    // With no fixed rectangle, V4 lays the slider out, including whatever text box the slider asks
    // for.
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
    // Scales the full travel to about 234 degrees. A position of 0 gives about −2.04 rad, 0.5
    // gives 0 (straight up) and 1 gives about +2.04 rad.
    return (sliderPosProportional - 0.5f) * 4.08407f;
}

int TurningKnobLookAndFeel::knobDiameter (juce::Rectangle<int> componentBounds, float centreX, float centreY)
{
    // The room is the shortest distance from the centre to any edge of the component. For a 61×61
    // component with the rectangle (−4, 0, 61, 61), the centre (26.5, 30.5) gives a room of 26.5,
    // which is truncated to 26, so the diameter is 52. A centre outside the component gives 0.
    const auto room = juce::jmin (centreX - (float) componentBounds.getX(), centreY - (float) componentBounds.getY(),
                                  (float) componentBounds.getRight() - centreX,
                                  (float) componentBounds.getBottom() - centreY);
    return 2 * juce::jmax (0, (int) room);
}

void TurningKnobLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                               float sliderPosProportional, float, float, juce::Slider& slider)
{
    const float cx = (float) x + (float) width * 0.5f;
    const float cy = (float) y + (float) height * 0.5f;

    // The picture's shading fades out inside its square, so a picture that fits the
    // component leaves a transparent margin, however it is turned.
    const int d = knobDiameter (slider.getLocalBounds(), cx, cy);

    if (d <= 0 || ! image.isValid())
        return;

    // Only the width is compared because the copy is always square. The costly rescale runs again
    // only when the diameter changes.
    if (resampled.getWidth() != d)
        resampled = image.rescaled (d, d, juce::Graphics::highResamplingQuality);

    const float r = (float) d * 0.5f;
    // Rotates about the picture's own centre (r, r), then moves that centre onto the rectangle's
    // centre (cx, cy).
    g.drawImageTransformed (resampled, juce::AffineTransform::rotation (knobAngle (sliderPosProportional), r, r)
                                           .translated (cx - r, cy - r));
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

// The negative offsets move the rectangle, and so the knob's centre, up and left within the
// component.
SmallKnobSliderLookAndFeel::SmallKnobSliderLookAndFeel() : TurningKnobLookAndFeel ({ -4, 0, 61, 61 }) {}
RegularKnobSliderLookAndFeel::RegularKnobSliderLookAndFeel() : TurningKnobLookAndFeel ({ -9, -8, 76, 76 }) {}
BigKnobSliderLookAndFeel::BigKnobSliderLookAndFeel() : TurningKnobLookAndFeel ({ -7, -3, 78, 78 }) {}
