#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

/** The cabinet rendering of a slot: one of four size groups ("112", "210", "212", "412"),
    seen from the slot's side. */
class Cabinets : public juce::Component
{
public:
    explicit Cabinets (const juce::String& slot);
    ~Cabinets() override;

    void resized() override;

    /** Shows the group's rendering; "Empty" hides it. A group with no rendering shows nothing. */
    void showGroup (const juce::String& group);

    /** The embedded picture of a group seen from a slot's side. */
    static juce::String pictureName (const juce::String& group, const juce::String& slot);

    juce::ImageComponent picture;
    juce::String slot;
    // Key ("412_S2") -> embedded picture, decoded through the image cache when shown.
    std::map<juce::String, juce::String> resourcesByKey;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Cabinets)
};
