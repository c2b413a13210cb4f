/*
 * Tracks one move at a time through the moving pointer. wire installs slider callbacks that call
 * begin, moves and end. begin records whether a mouse button is held. end hides the bubble at once
 * for a held drag, and otherwise starts the timer so it hides after lingerMs. cancel and the timer
 * both stop the timer and hide.
 */
#include "BubbleGesture.h"

BubbleGesture::BubbleGesture (std::function<void()> hideBubble)
    : hide (std::move (hideBubble))
{
}

BubbleGesture::~BubbleGesture()
{
    // Stopping here keeps a pending linger from calling hide after the gesture is gone.
    stopTimer();
}

void BubbleGesture::wire (juce::Slider& slider, std::function<void()> show, std::function<void()> afterEnd)
{
    // The lambdas keep this and a reference to the slider. The gesture must outlive the slider's
    // callbacks, or the callbacks must be cleared first.
    slider.onDragStart = [this, &slider, show]
    {
        begin (slider);
        show();
    };
    slider.onValueChange = [this, &slider, show]
    {
        // A value set by anything other than a move in progress finds moving pointing elsewhere
        // (or at null), and shows nothing.
        if (moves (slider))
            show();
    };
    slider.onDragEnd = [this, afterEnd = std::move (afterEnd)]
    {
        end();

        if (afterEnd != nullptr)
            afterEnd();
    };
}

void BubbleGesture::begin (const juce::Slider& slider)
{
    stopTimer();
    moving = &slider;
    // Wheel steps and double clicks start with no button down, so held stays false and end lets
    // the bubble linger.
    held = slider.isMouseButtonDown();
}

void BubbleGesture::end()
{
    moving = nullptr;

    if (held)
    {
        held = false;
        hide();
    }
    else
    {
        // A wheel step ends as it starts: the bubble would never be seen.
        startTimer (lingerMs);
    }
}

void BubbleGesture::cancel()
{
    stopTimer();
    hide();
}

void BubbleGesture::timerCallback()
{
    stopTimer();
    hide();
}
