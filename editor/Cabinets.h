#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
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

    std::array<juce::Image, 8> cabinetImages;
    juce::ImageComponent picture;
    juce::String slot;
    std::map<juce::String, juce::Image> imagesByKey;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Cabinets)
};
