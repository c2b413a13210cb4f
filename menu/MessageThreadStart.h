#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tolvermarch
{

/** Runs a component's start step now on JUCE's message thread, or else from the message
    loop, and there only while the component still exists. A Linux VST3 host builds the
    first editor of a session on a thread that is not JUCE's message thread: its controls
    then take their values from the loop, so what acts on those values starts there too. */
template <typename ComponentType>
void whenOnMessageThread (ComponentType& component, void (ComponentType::*start)())
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        (component.*start)();
        return;
    }

    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<ComponentType> (&component), start]
    {
        if (auto* target = safe.getComponent())
            (target->*start)();
    });
}

} // namespace tolvermarch
