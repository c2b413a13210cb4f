// Counts heap allocations and releases made by the calling thread while a test
// asks for it. Replacing the global allocation functions affects the whole test
// executable, so counting stays off unless a test switches it on.
#include "EngineTestRig.h"
#include "ProcessorTestRig.h"

#include "engine/ParameterSet.h"

#include <atomic>
#include <cstdlib>
#include <new>

// JUCE's buffers and heap blocks use malloc directly, so malloc is counted too,
// and then the operators below are counted through it. The sanitizers bring
// their own allocator, which this must not replace: there only the operators count.
#if ! defined (__SANITIZE_ADDRESS__) && ! defined (__SANITIZE_THREAD__)
 #define BRIMVAULT_COUNTS_MALLOC 1
#else
 #define BRIMVAULT_COUNTS_MALLOC 0
#endif

namespace
{
    thread_local bool countingThisThread = false;
    std::atomic<int> allocations { 0 };
    std::atomic<int> releases { 0 };

    void noteAllocation() noexcept
    {
        if (countingThisThread)
            ++allocations;
    }

    void noteRelease (void* pointer) noexcept
    {
        if (countingThisThread && pointer != nullptr)
            ++releases;
    }

    void* allocate (std::size_t size)
    {
        if (! BRIMVAULT_COUNTS_MALLOC)
            noteAllocation();

        if (auto* pointer = std::malloc (size == 0 ? 1 : size))
            return pointer;

        throw std::bad_alloc();
    }

    void* allocateAligned (std::size_t size, std::align_val_t alignment)
    {
        noteAllocation();
        const auto align = juce::jmax (sizeof (void*), static_cast<std::size_t> (alignment));

        if (auto* pointer = std::aligned_alloc (align, (size + align - 1) / align * align))
            return pointer;

        throw std::bad_alloc();
    }

    void release (void* pointer) noexcept
    {
        if (! BRIMVAULT_COUNTS_MALLOC)
            noteRelease (pointer);

        std::free (pointer);
    }

    struct CountedScope
    {
        CountedScope()
        {
            allocations = 0;
            releases = 0;
            countingThisThread = true;
        }

        ~CountedScope() { countingThisThread = false; }
    };
}

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { try { return allocate (size); } catch (...) { return nullptr; } }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { try { return allocate (size); } catch (...) { return nullptr; } }
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void operator delete (void* pointer) noexcept { release (pointer); }
void operator delete[] (void* pointer) noexcept { release (pointer); }
void operator delete (void* pointer, std::size_t) noexcept { release (pointer); }
void operator delete[] (void* pointer, std::size_t) noexcept { release (pointer); }
void operator delete (void* pointer, std::align_val_t) noexcept { release (pointer); }
void operator delete[] (void* pointer, std::align_val_t) noexcept { release (pointer); }
void operator delete (void* pointer, std::size_t, std::align_val_t) noexcept { release (pointer); }
void operator delete[] (void* pointer, std::size_t, std::align_val_t) noexcept { release (pointer); }

#if BRIMVAULT_COUNTS_MALLOC
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void __libc_free (void*);

    void* malloc (std::size_t size) { noteAllocation(); return __libc_malloc (size); }
    void* calloc (std::size_t count, std::size_t size) { noteAllocation(); return __libc_calloc (count, size); }
    void* realloc (void* pointer, std::size_t size) { noteAllocation(); return __libc_realloc (pointer, size); }
    void free (void* pointer) { noteRelease (pointer); __libc_free (pointer); }
}
#endif

TEST (AudioProcessingRealtime, CountingSeesAllocationsOnThisThreadOnly)
{
    {
        CountedScope counting;
        std::unique_ptr<int> counted (new int (1));
        juce::HeapBlock<float> block (16);
    }
   #if BRIMVAULT_COUNTS_MALLOC
    EXPECT_EQ (allocations.load(), 2);
    EXPECT_EQ (releases.load(), 2);
   #else
    EXPECT_EQ (allocations.load(), 1);
   #endif

    std::atomic<bool> go { false };
    std::thread elsewhere ([&go] {
        while (! go) {}
        std::unique_ptr<int> notCounted (new int (2));
    });

    CountedScope counting;
    go = true;
    elsewhere.join();
    EXPECT_EQ (allocations.load(), 0);
}

TEST (AudioProcessingRealtime, ProcessBlockNeitherAllocatesNorFreesOnceBothSlotsAreLoaded)
{
    ProcessorTestRig rig (true);
    rig.prepare (48000.0, 256);

    // The slots are read from the library and baked on the engine's thread, which allocates.
    ASSERT_TRUE (rig.waitForResponse (256));
    ASSERT_TRUE (rig.processor->dspMain->slotLoaded[0] && rig.processor->dspMain->slotLoaded[1]);

    juce::Random random (1);
    auto buffer = noiseBlock (2, 256, random);
    juce::MidiBuffer midi;

    const auto processCounted = [&] (int numBlocks)
    {
        CountedScope counting;

        for (int block = 0; block < numBlocks; ++block)
            rig.processor->processBlock (buffer, midi);

        return std::make_pair (allocations.load(), releases.load());
    };

    EXPECT_EQ (processCounted (200), std::make_pair (0, 0)) << "steady state";

    // A new response handed off by a bake on another thread, taken up, built on the
    // convolution's own thread and faded in: none of it on the audio thread's heap.
    std::thread ([&] {
        auto* mix = rig.processor->parameterTree.getParameter (ParameterSet::ID::mix);
        mix->setValueNotifyingHost (0.2f);
    }).join();
    ASSERT_TRUE (rig.processor->dspMain->impulsePending);

    EXPECT_EQ (processCounted (1), std::make_pair (0, 0)) << "taking up the new response";
    EXPECT_FALSE (rig.processor->dspMain->impulsePending);

    for (int attempt = 0; attempt < 200; ++attempt)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
        ASSERT_EQ (processCounted (4), std::make_pair (0, 0)) << "while the new response comes in";
    }

    // A volume change from the user interface applies without the audio thread allocating.
    rig.processor->parameterTree.getParameter (ParameterSet::ID::volume)->setValueNotifyingHost (0.3f);
    EXPECT_EQ (processCounted (10), std::make_pair (0, 0));

    // Hosts that slice their blocks, also beyond the promised maximum.
    {
        juce::Random sizes (9);
        auto longest = noiseBlock (2, 1024, random);
        CountedScope counting;

        for (int block = 0; block < 400; ++block)
        {
            juce::AudioBuffer<float> slice (longest.getArrayOfWritePointers(), 2, 1 + sizes.nextInt (1024));
            rig.processor->processBlock (slice, midi);
        }

        EXPECT_EQ (std::make_pair (allocations.load(), releases.load()), std::make_pair (0, 0)) << "random slicing";
    }

    // Source parameters changed elsewhere: the slot is read and baked on the engine's thread,
    // the new response taken up and faded in here.
    const auto sourceChanged = [&] (const juce::String& id, float value)
    {
        std::thread ([&] {
            auto* parameter = rig.processor->parameterTree.getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }).join();

        auto& engine = *rig.processor->dspMain;
        const auto pending = [&engine]
        {
            const juce::SpinLock::ScopedLockType handOff (engine.handOffLock);
            return engine.impulsePending;
        };

        const auto deadline = juce::Time::getMillisecondCounter() + 10000;

        while (! pending() && juce::Time::getMillisecondCounter() < deadline)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        ASSERT_TRUE (pending()) << id;
        EXPECT_EQ (processCounted (1), std::make_pair (0, 0)) << id << ", taking up the new response";

        for (int block = 0; block < 100; ++block)
        {
            ASSERT_EQ (processCounted (4), std::make_pair (0, 0)) << id << ", fading in";
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    };

    sourceChanged (ParameterSet::slotId (ParameterSet::ID::micAimX, 1), 3.0f);
    sourceChanged (ParameterSet::slotId (ParameterSet::ID::offset, 2), 80.0f);

    // VST3 hosts deliver automation inside their process call, on the audio thread: the
    // bake it asks for runs on the engine's thread, and the new response still arrives.
    {
        auto& engine = *rig.processor->dspMain;
        const auto pending = [&engine]
        {
            const juce::SpinLock::ScopedLockType handOff (engine.handOffLock);
            return engine.impulsePending;
        };

        auto* mix = rig.processor->parameterTree.getParameter (ParameterSet::ID::mix);

        {
            // Held, so that the engine's thread bakes after this block, not before it.
            auto busy = DSPmainTestAccess::hold (engine);
            CountedScope counting;
            mix->setValueNotifyingHost (0.8f);
            rig.processor->processBlock (buffer, midi);
            EXPECT_EQ (std::make_pair (allocations.load(), releases.load()), std::make_pair (0, 0))
                << "automation inside the audio callback";
        }

        const auto deadline = juce::Time::getMillisecondCounter() + 10000;

        while (! pending() && juce::Time::getMillisecondCounter() < deadline)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        EXPECT_TRUE (pending()) << "the automated mix is baked elsewhere";
        EXPECT_EQ (processCounted (1), std::make_pair (0, 0)) << "taking up the automated response";
    }
}
