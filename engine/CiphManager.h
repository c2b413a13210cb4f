#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <unordered_map>

/** Maps the names under which the archives store their position entries to
    position codes. Filled once by the constructor; read-only afterwards, so
    any thread may read it. */
class CiphManager : public juce::Component
{
public:
    CiphManager();
    ~CiphManager() override;

    /** The position code stored under this name, or nothing for an unknown name. */
    std::optional<juce::String> positionCodeFor (const juce::String& storedName) const;

    std::unordered_map<juce::String, juce::String> storedNameToCode;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CiphManager)
};
