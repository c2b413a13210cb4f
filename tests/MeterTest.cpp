/*
 * Renders a Meter at 200 x 20 and reads pixel colours back to check which LEDs light for a level,
 * in what colour, and that each one stays inside its own slot.
 */
#include "ControlTestRig.h"

#include "editor/Meter.h"

namespace
{
    enum class Lit { none, green, orange, red };

    // What the snapshot shows at the middle of LED i of a 200 x 20 meter.
    Lit litAt (const juce::Image& snapshot, int led)
    {
        // LED i's slot starts at x 2 + 18 i and is 16 wide, so its middle is at 10 + 18 i; LED 10,
        // for example, is sampled at x 190.
        const auto c = snapshot.getPixelAt (10 + 18 * led, 10);

        if (c.getAlpha() < 128)
            return Lit::none;

        // JUCE gives hue from 0 to 1, so it is scaled to degrees; a hue between the bands counts
        // as unlit.
        const auto hue = c.getHue() * 360.0f;

        if (hue > 80.0f && hue < 160.0f)
            return Lit::green;

        if (hue > 15.0f && hue < 60.0f)
            return Lit::orange;

        return (hue < 15.0f || hue > 330.0f) ? Lit::red : Lit::none;
    }

    Lit expectedColour (int led)
    {
        return led <= 5 ? Lit::green : (led <= 8 ? Lit::orange : Lit::red);
    }
}

TEST (Meter, LightsTheLedsBelowTheCountInTheirColours)
{
    Meter meter;
    meter.setSize (200, 20);

    // A negative level, levels above the LED count, and a drop back to 0 after 4 check that all,
    // none or fewer LEDs light as led < count demands.
    for (int count : { 0, 1, 6, 9, 10, 11, 12, -3, 4, 0 })
    {
        SCOPED_TRACE (count);
        meter.setLevel (count);
        const auto snapshot = gui::snapshot (meter);

        for (int led = 0; led < Meter::numLeds; ++led)
            EXPECT_EQ (litAt (snapshot, led), led < count ? expectedColour (led) : Lit::none) << "LED " << led;
    }
}

TEST (Meter, LedsSitInTheirSlotsWithGapsBetween)
{
    Meter meter;
    meter.setSize (200, 20);
    meter.setLevel (11);
    const auto snapshot = gui::snapshot (meter);

    // Each LED is drawn inside its own 16 x 16 slot, the first from x 2, the last to x 198.
    const auto first = pixels::opaqueBounds (snapshot, { 0, 0, 19, 20 }, 0);
    const auto last = pixels::opaqueBounds (snapshot, { 181, 0, 19, 20 }, 0);

    EXPECT_TRUE (juce::Rectangle<int> (2, 2, 16, 16).contains (first)) << first.toString();
    EXPECT_TRUE (juce::Rectangle<int> (182, 2, 16, 16).contains (last)) << last.toString();
    EXPECT_GT (first.getWidth(), 10);
    EXPECT_EQ (pixels::countOpaque (snapshot, { 18, 0, 2, 20 }, 0), 0);
}
