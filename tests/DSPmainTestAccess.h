#pragma once

#include "engine/DSPmain.h"

#include <chrono>
#include <mutex>
#include <thread>

/** Holds the engine lock the way a load or bake on another thread does. What the engine's
    thread writes (slot buffers, cached values, the export copy) is read only under it. */
struct DSPmainTestAccess
{
    static std::unique_lock<std::mutex> hold (DSPmain& engine) { return std::unique_lock<std::mutex> (engine.engineLock); }
    static void finish (DSPmain& engine, std::unique_lock<std::mutex>& lock) { engine.finishAndUnlock (lock); }

    /** The engine held once no reload or request is left. */
    static std::unique_lock<std::mutex> holdWhenIdle (DSPmain& engine)
    {
        for (;;)
        {
            auto lock = hold (engine);

            if (! engine.hasWork())
                return lock;

            lock.unlock();
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    }

    /** Lowers the most an archive entry may inflate to, so that a small archive reaches it. */
    static void limitEntryBytes (DSPmain& engine, juce::int64 bytes)
    {
        const auto lock = holdWhenIdle (engine);
        engine.entryByteLimit = bytes;
    }

    /** Waits for whatever runs, then carries out what is left. */
    static void settle (DSPmain& engine)
    {
        auto lock = hold (engine);
        finish (engine, lock);
    }
};
