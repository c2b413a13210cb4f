#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Decides when a value bubble is up: only while the user's own hand moves its control.
    A drag shows it until the drag ends; a one-off move (a wheel step, a double click)
    shows it for a moment, then it goes by itself. A value that arrives from anywhere
    else (automation, a preset, an A/B switch, a restore, the linked cut knob) shows
    none, so no bubble outlives the change that showed it. */
class BubbleGesture : private juce::Timer
{
public:
    explicit BubbleGesture (std::function<void()> hideBubble);
    ~BubbleGesture() override;

    /** Sets the slider's drag and value callbacks: show on drag start and on every value
        change of a move in progress, end on drag end, then run afterEnd (when given). */
    void wire (juce::Slider& slider, std::function<void()> show, std::function<void()> afterEnd = {});

    /** A move of the slider starts. JUCE reports wheel steps and double clicks as drags too;
        they start without a mouse button held. */
    void begin (const juce::Slider& slider);

    /** True while the user moves this slider. */
    bool moves (const juce::Slider& slider) const noexcept { return moving == &slider; }

    /** The move ends: a drag's bubble goes now, a one-off move's after lingerMs. */
    void end();

    /** The bubble goes now, lingering or not: the control's value has come from elsewhere
        (a preset, an A/B switch, a restore) and the bubble would show the old one. */
    void cancel();

    static constexpr int lingerMs = 800;

private:
    void timerCallback() override;

    std::function<void()> hide;
    const juce::Slider* moving = nullptr;
    bool held = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BubbleGesture)
};
