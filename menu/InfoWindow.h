#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The "Info" window: the about picture at 40 % with the program's version written
    beside its version caption. Its owner sets onClose and deletes it from there. */
class InfoWindow : public juce::DocumentWindow
{
public:
    explicit InfoWindow (const juce::String& title);
    ~InfoWindow() override;

    void paintOverChildren (juce::Graphics&) override;
    void closeButtonPressed() override;

    /** The text drawn as the version. */
    static juce::String versionText();

    std::function<void()> onClose;
    juce::Point<int> versionPosition;
    juce::ImageComponent picture;

    static constexpr int versionBoxSize = 50;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoWindow)
};
