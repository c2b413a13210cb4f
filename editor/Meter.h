#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/** A row of 11 LEDs (6 green, 3 orange, 2 red); an unlit LED is hidden, so the artwork
    behind the meter shows through. */
class Meter : public juce::Component
{
public:
    Meter();
    ~Meter() override;

    void resized() override;

    /** Lights LEDs 0 to count - 1. */
    void setLevel (int count);

    static constexpr int numLeds = 11;

    juce::Image greenLed;
    juce::Image orangeLed;
    juce::Image redLed;
    std::array<juce::ImageComponent, numLeds> leds;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Meter)
};
