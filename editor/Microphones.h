#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

/** The microphone rendering of a slot, chosen by microphone, slot and angle, and moved
    across the cabinet picture by the lateral step X (-6..6) and the distance step Z (-2..0). */
class Microphones : public juce::Component
{
public:
    explicit Microphones (const juce::String& slot);
    ~Microphones() override;

    void resized() override;

    /** Shows a microphone by its short name at an angle (0..2) and position. */
    void showMicrophone (const juce::String& name, int angle, int x, int z);

    /** The embedded picture of a microphone (short name) at an angle (0..2) seen from a slot's side. */
    static juce::String pictureName (const juce::String& name, int angle, const juce::String& slot);

    static constexpr int numImages = 72;

    juce::ImageComponent picture;
    juce::String slot;
    // Key ("_57_S1_1") -> embedded picture, decoded through the image cache when shown.
    std::map<juce::String, juce::String> resourcesByKey;
    float xShift = 0.0f;
    juce::String microphoneName { "57" };
    int angle = 0;
    int positionX = 0;
    int positionZ = 0;

private:
    void placePicture();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Microphones)
};
