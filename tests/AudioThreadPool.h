#pragma once

#include "RealtimeWatch.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

/** Threads that take a host's blocks in turn, as a DAW's pool of audio workers does:
    each job (a block's parameter changes, then the block) runs on the next thread, watched
    by realtimeWatch, and the caller waits until it is done. */
class AudioThreadPool
{
public:
    explicit AudioThreadPool (int numThreads)
    {
        for (int index = 0; index < numThreads; ++index)
            workers.emplace_back ([this, index] { work (index); });
    }

    ~AudioThreadPool()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            stopping = true;
        }

        changed.notify_all();

        for (auto& worker : workers)
            worker.join();
    }

    void run (const std::function<void()>& job)
    {
        std::unique_lock<std::mutex> lock (mutex);
        current = &job;
        turn = next;
        next = (next + 1) % (int) workers.size();
        done = false;
        changed.notify_all();
        changed.wait (lock, [this] { return done; });
    }

private:
    void work (int index)
    {
        std::unique_lock<std::mutex> lock (mutex);

        for (;;)
        {
            changed.wait (lock, [&] { return stopping || (current != nullptr && turn == index); });

            if (stopping)
                return;

            const auto* job = std::exchange (current, nullptr);
            lock.unlock();

            {
                realtimeWatch::Scope watch;
                (*job)();
            }

            lock.lock();
            done = true;
            changed.notify_all();
        }
    }

    std::mutex mutex;
    std::condition_variable changed;
    const std::function<void()>* current = nullptr;
    int turn = 0, next = 0;
    bool done = false, stopping = false;
    std::vector<std::thread> workers;   // last: they start once everything above exists
};
