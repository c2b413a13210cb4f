#pragma once

/** Whether the calling thread is JUCE's message thread, for code that a host's audio thread
    may run. JUCE's own check takes a mutex, which an audio thread must not wait for: each
    thread learns the answer where waiting is allowed and keeps it, and callers read their
    own thread's copy. A thread that never learnt it (a host's audio threads among them)
    counts as another thread, which callers must treat as the safe side. */
namespace MessageThread
{
    /** Asks JUCE and keeps the answer for the calling thread; only where waiting is allowed. */
    void learn();

    /** What the calling thread learnt last: false until it has learnt it. Takes no lock. */
    bool isKnownToBeCurrent() noexcept;
}
