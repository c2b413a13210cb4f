/*
 * Drives the processor the way a plug-in validator would, to check that it neither crashes nor
 * grows the heap. Two threads set random parameters the whole time. Meanwhile the test thread
 * re-prepares the processor with a random bus layout and sample rate every tenth call, and
 * processes noise blocks of random length, requiring finite output. Heap use is sampled after each
 * of two equal rounds, and the second sample may exceed the first by at most 64 MB.
 */
#include "ProcessorTestRig.h"

#include <malloc.h>
#include <thread>

namespace
{
    std::size_t heapInUse()
    {
        // glibc's mallinfo2 reports in uordblks the bytes malloc currently has handed out, for the
        // whole process, so the automation threads' allocations are counted too.
        return mallinfo2().uordblks;
    }
}

// What plug-in validators do: block lengths from 0 to 8192 changing on every call,
// sample rates from 22.05 to 384 kHz, changing bus layouts, and parameters moved
// from other threads meanwhile.
TEST (AudioProcessingStress, ValidatorLikeHostNeitherCrashesNorGrowsTheHeap)
{
    ProcessorTestRig rig (true);
    auto& processor = *rig.processor;

    // Cleared only after both rounds, so parameters keep moving during every prepare and process
    // call.
    std::atomic<bool> running { true };
    auto automation = [&] (int seed)
    {
        juce::Random random (seed);
        const auto& parameters = processor.getParameters();

        while (running)
        {
            // nextInt (n) gives 0..n-1, so any parameter can be picked; the value is normalised
            // 0..1, as hosts send it.
            parameters[random.nextInt (parameters.size())]->setValueNotifyingHost (random.nextFloat());
            std::this_thread::yield();
        }
    };

    // Different seeds, so the two threads touch different parameters in different orders.
    std::thread a (automation, 1), b (automation, 2);

    const double rates[] { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0, 384000.0 };
    const std::pair<int, int> layouts[] { { 2, 2 }, { 1, 2 }, { 2, 1 }, { 1, 1 } };
    juce::Random random (42);

    const auto round = [&] (int calls)
    {
        for (int call = 0; call < calls; ++call)
        {
            // Calls 0, 10, 20 and so on re-prepare. Resources are released before the layout
            // changes, and the promised block size of 1..8192 need not match the blocks that
            // follow.
            if (call % 10 == 0)
            {
                processor.releaseResources();
                const auto [inputs, outputs] = layouts[random.nextInt (4)];
                EXPECT_TRUE (rig.setLayout (inputs, outputs));
                rig.prepare (rates[random.nextInt (7)], 1 + random.nextInt (8192));
            }

            // One call in three uses 0..64 samples, so empty and tiny blocks come often; otherwise
            // 0..8192.
            const int blockSize = random.nextInt (3) == 0 ? random.nextInt (65) : random.nextInt (8193);
            // Wide enough for whichever bus has more channels under the layout just chosen.
            auto buffer = noiseBlock (juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels()),
                                      blockSize, random);
            rig.process (buffer);
            ASSERT_TRUE (allFinite (buffer)) << "call " << call << ", " << blockSize << " samples";
        }
    };

    // The first round lets one-time allocations settle; only growth across the second round
    // counts.
    round (120);
    const auto heapAfterFirstRound = heapInUse();
    round (120);
    const auto heapAfterSecondRound = heapInUse();

    // Both threads capture processor and running by reference, and a still-joinable std::thread
    // terminates the program when destroyed, so they are stopped and joined here.
    running = false;
    a.join();
    b.join();

   #if ! defined (__SANITIZE_ADDRESS__) && ! defined (__SANITIZE_THREAD__)
    // Responses at 384 kHz with 8192-sample blocks take a few MB each; a leak per
    // call would add hundreds.
    EXPECT_LT ((double) heapAfterSecondRound, (double) heapAfterFirstRound + 64.0e6);
   #else
    // Under AddressSanitizer or ThreadSanitizer the sanitizer supplies malloc, so the glibc counts
    // are not compared.
    juce::ignoreUnused (heapAfterFirstRound, heapAfterSecondRound);
   #endif
}
