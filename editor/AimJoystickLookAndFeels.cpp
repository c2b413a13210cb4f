/*
 * Gives the aim joystick's two hidden sliders their look. Each one draws only the aim marker as
 * its thumb, centred on the slider's position along its own axis. Handed a slider of the other
 * orientation, each falls back to the stock LookAndFeel_V4 drawing. Both load the same embedded
 * marker picture and lay the slider out in a fixed strip with no text box: horizontal for X,
 * vertical for Z.
 */
#include "AimJoystickLookAndFeels.h"

#include "menu/EmbeddedResources.h"

namespace
{
    // The text box gets empty bounds, so whatever the slider's text-box style, all of the layout
    // goes to the track.
    juce::Slider::SliderLayout layoutWithSliderIn (juce::Rectangle<int> sliderBounds)
    {
        juce::Slider::SliderLayout layout;
        layout.sliderBounds = sliderBounds;
        layout.textBoxBounds = {};
        return layout;
    }

    // The artwork is stored at twice the size it is drawn.
    void drawThumb (juce::Graphics& g, const juce::Image& image, float centreX, float centreY)
    {
        // An invalid image gives zero sizes and draws nothing. For example, a 40×40 picture is
        // drawn 20×20, so left = centreX - 10 and top = centreY - 10.
        const auto hw = image.isValid() ? image.getWidth() / 2 : 0;
        const auto hh = image.isValid() ? image.getHeight() / 2 : 0;
        const auto left = (int) (centreX - (float) hw * 0.5f);
        const auto top = (int) (centreY - (float) hh * 0.5f);

        if (image.isValid())
            g.drawImage (image, left, top, hw, hh, 0, 0, image.getWidth(), image.getHeight());
    }
}

AimJoystickXLookAndFeel::AimJoystickXLookAndFeel()
    : image (tolvermarch::EmbeddedResources::image ("aim_marker_png"))
{
}

AimJoystickXLookAndFeel::~AimJoystickXLookAndFeel() = default;

void AimJoystickXLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                                float minSliderPos, float maxSliderPos,
                                                juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // Only the thumb is drawn; there is no track. With the X layout below, y = 10 and height = 6
    // put the marker's centre at 13.
    if (slider.isHorizontal())
        drawThumb (g, image, sliderPos, (float) y + (float) height * 0.5f);
    else
        juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style,
                                                slider);
}

juce::Slider::SliderLayout AimJoystickXLookAndFeel::getSliderLayout (juce::Slider&)
{
    // The track is 52 px wide starting at x = 16, and 6 px tall at y = 10. The Z layout is the
    // same strip with the axes swapped.
    return layoutWithSliderIn ({ 16, 10, 52, 6 });
}

AimJoystickZLookAndFeel::AimJoystickZLookAndFeel()
    : image (tolvermarch::EmbeddedResources::image ("aim_marker_png"))
{
}

AimJoystickZLookAndFeel::~AimJoystickZLookAndFeel() = default;

void AimJoystickZLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                                float minSliderPos, float maxSliderPos,
                                                juce::Slider::SliderStyle style, juce::Slider& slider)
{
    if (slider.isVertical())
        drawThumb (g, image, (float) x + (float) width * 0.5f, sliderPos);
    else
        juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style,
                                                slider);
}

juce::Slider::SliderLayout AimJoystickZLookAndFeel::getSliderLayout (juce::Slider&)
{
    return layoutWithSliderIn ({ 10, 16, 6, 52 });
}
