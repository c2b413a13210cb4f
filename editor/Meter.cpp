/*
 * Builds eleven LED images as hidden children and lays them in a row. The level shows the first
 * count of them.
 */
#include "Meter.h"

#include "../menu/EmbeddedResources.h"

Meter::Meter()
    : greenLed (tolvermarch::EmbeddedResources::image ("meter_led_green_png")),
      orangeLed (tolvermarch::EmbeddedResources::image ("meter_led_orange_png")),
      redLed (tolvermarch::EmbeddedResources::image ("meter_led_red_png"))
{
    for (int i = 0; i < numLeds; ++i)
    {
        auto& led = leds[(size_t) i];
        // Indices 0 to 5 are green, 6 to 8 orange and 9 to 10 red.
        led.setImage (i <= 5 ? greenLed : (i <= 8 ? orangeLed : redLed), juce::RectanglePlacement::centred);
        addChildComponent (led);
    }
}

Meter::~Meter() = default;

void Meter::resized()
{
    for (int i = 0; i < numLeds; ++i)
        leds[(size_t) i].setBoundsRelative (0.01f + 0.09f * (float) i, 0.1f, 0.08f, 0.8f);
}

// A count of 0 or less hides all LEDs; 11 or more lights all of them.
void Meter::setLevel (int count)
{
    // setVisible repaints only when the state changes.
    for (int i = 0; i < numLeds; ++i)
        leds[(size_t) i].setVisible (i < count);
}
