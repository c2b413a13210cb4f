// A slot's response follows its cabinet, microphone, position and offset parameters
// whoever changes them, while audio runs and no editor exists.
#include "EngineTestRig.h"
#include "ProcessorTestRig.h"
#include "ResponseProbe.h"

#include "engine/ParameterSet.h"
#include "menu/PresetManager.h"

#include <thread>

using namespace ParameterSet;

namespace
{
    // Every processor in these tests is prepared at this rate and block size, and probes use the
    // same block size.
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;

    // Sets a parameter from its raw value, using convertTo0to1 to map it into the normalised
    // range. It goes through setValueNotifyingHost, so listeners see the change as they would from
    // a host.
    void setRaw (PluginAudioProcessor& processor, const juce::String& id, float rawValue)
    {
        auto* parameter = processor.parameterTree.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (rawValue));
    }

    /** Both default cabinets, each with both default microphones, so that every
        source parameter has another value the library can serve. */
    struct LibraryRig
    {
        // Writes one archive for each default cabinet into the temporary IR folder. A failed write
        // fails the test, but construction carries on.
        LibraryRig()
        {
            const auto folder = dataRoot.irFolder();
            folder.createDirectory();

            for (int cabinet : { ProcessorTestRig::slot1Cabinet, ProcessorTestRig::slot2Cabinet })
                EXPECT_TRUE (LibraryWriter::writeCabinetArchive (folder, cabinet, { ProcessorTestRig::slot1Microphone,
                                                                                    ProcessorTestRig::slot2Microphone }));
        }

        // Returns a fresh processor prepared at the shared rate and block size. beforeFirstBlock
        // runs after preparation and before any block is processed, so a change made there is
        // present from the start.
        std::unique_ptr<PluginAudioProcessor> create (const std::function<void (PluginAudioProcessor&)>& beforeFirstBlock = {})
        {
            auto processor = std::make_unique<PluginAudioProcessor>();
            processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
            processor->prepareToPlay (sampleRate, blockSize);

            if (beforeFirstBlock)
                beforeFirstBlock (*processor);

            // The engine reads the slots as soon as it exists, and again after a change made
            // here: with that over, the convolution's first response is already the latest.
            DSPmainTestAccess::holdWhenIdle (*processor->dspMain);
            return processor;
        }

        // The temporary data location that the constructor writes the archives into.
        TemporaryDataRoot dataRoot;
    };

    using responseProbe::sameWithinRounding;

    // Takes one answer without waiting for it to settle. It is used inside convergesAfter, where
    // repeated polling does the waiting.
    std::vector<float> probe (PluginAudioProcessor& processor) { return responseProbe::probe (processor, blockSize); }

    /** The answer of an instance once its response of the settings made so far is in. */
    std::vector<float> settledProbe (PluginAudioProcessor& processor)
    {
        // An empty answer is reported as a failure, but it is still returned, so callers compare
        // against an empty vector.
        auto answer = responseProbe::settledProbe (processor, blockSize);
        EXPECT_FALSE (answer.empty()) << "the response never came";
        return answer;
    }

    /** Noise through the processor on a thread of its own, as a host's audio callback. */
    class AudioThread
    {
    public:
        // The thread is started in the initialiser list. It is declared after running and
        // blocksDone, so both are initialised before run reads them.
        explicit AudioThread (PluginAudioProcessor& p) : processor (p), thread ([this] { run(); }) {}
        // Clearing running ends the loop after its current block, and join waits for it. The
        // processor is not used once the object is gone.
        ~AudioThread() { running = false; thread.join(); }

        // Read from the test thread while the audio thread increments it, which is why it is
        // atomic.
        int blocks() const { return blocksDone; }

    private:
        void run()
        {
            // A fixed seed makes the noise sequence the same on every run.
            juce::Random random (3);
            juce::MidiBuffer midi;

            while (running)
            {
                auto buffer = noiseBlock (2, blockSize, random, 0.2f);
                processor.processBlock (buffer, midi);
                ++blocksDone;
                // The pause between blocks leaves other threads time to run.
                std::this_thread::sleep_for (std::chrono::microseconds (500));
            }
        }

        PluginAudioProcessor& processor;
        std::atomic<bool> running { true };
        std::atomic<int> blocksDone { 0 };
        std::thread thread;
    };

    /** Runs the change while audio plays, then keeps audio playing until the
        instance answers as the reference does (or a deadline passes). */
    bool convergesAfter (PluginAudioProcessor& running, const std::function<void()>& change,
                         const std::vector<float>& expected)
    {
        {
            // The change is made while audio runs, followed by 20 ms more audio. Leaving the scope
            // joins the thread before any probing starts.
            AudioThread audio (running);
            change();
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        }

        // Polls for up to 10 seconds. Each round probes and, if the answer is not yet the expected
        // one, plays 20 ms more audio.
        const auto deadline = juce::Time::getMillisecondCounter() + 10000;

        for (;;)
        {
            // No audio thread is alive here, so probe and processBlock never run at the same time.
            if (sameWithinRounding (probe (running), expected))
                return true;

            // The deadline is checked only after a probe, so even the round that crosses it still
            // gets one comparison.
            if (juce::Time::getMillisecondCounter() > deadline)
                return false;

            AudioThread audio (running);
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        }
    }
}

TEST (SlotSourceFollowing, EachSourceParameterChangedWhileAudioRunsIsHeard)
{
    LibraryRig library;
    // The reference answer of an untouched instance. Every change below must differ from it.
    const auto defaultAnswer = settledProbe (*library.create());

    struct Change
    {
        const char* base;
        int slot;
        float value;
    };

    // One change per source parameter, spread over both slots. The cabinet and microphone values
    // borrow the other slot's default, so the library written above holds them.
    const Change changes[] { { ID::cabinets, 1, (float) ProcessorTestRig::slot2Cabinet },
                             { ID::microphones, 2, (float) ProcessorTestRig::slot1Microphone },
                             { ID::micAimX, 1, 4.0f },
                             { ID::micAimZ, 2, -2.0f },
                             { ID::micDegree, 1, 2.0f },
                             { ID::offset, 2, 100.0f } };

    for (const auto& change : changes)
    {
        const auto id = slotId (change.base, change.slot);
        SCOPED_TRACE (id);

        // The expected answer comes from a fresh instance that had the value before its first
        // block.
        const auto expected = settledProbe (*library.create ([&] (auto& p) { setRaw (p, id, change.value); }));
        // ASSERT ends the test here, because a change that sounds like the default would make
        // convergence prove nothing.
        ASSERT_FALSE (sameWithinRounding (defaultAnswer, expected)) << "the value must be audible";

        // The running instance settles on the defaults first, so the change hits an engine that
        // has already loaded a response.
        auto running = library.create();
        settledProbe (*running);
        EXPECT_TRUE (convergesAfter (*running, [&] { setRaw (*running, id, change.value); }, expected));
    }
}

TEST (SlotSourceFollowing, ACabinetTheLibraryCannotServeKeepsTheSlotsResponse)
{
    LibraryRig library;
    auto running = library.create();
    const auto before = settledProbe (*running);

    {
        AudioThread audio (*running);
        // Audio then runs until 100 blocks are done or 2 seconds pass, whichever comes first.
        setRaw (*running, slotId (ID::cabinets, 1), 5.0f);

        const auto deadline = juce::Time::getMillisecondCounter() + 2000;

        while (audio.blocks() < 100 && juce::Time::getMillisecondCounter() < deadline)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    // Slot 1 still reports loaded, and its answer is unchanged from before the cabinet change.
    EXPECT_TRUE (running->dspMain->slotLoaded[0]);
    EXPECT_TRUE (sameWithinRounding (probe (*running), before));

    // Another position of the unavailable cabinet loads nothing either; an available cabinet does.
    const auto expected = settledProbe (*library.create ([] (auto& p) { setRaw (p, slotId (ID::cabinets, 1), 23.0f); }));
    // With the cabinet still on 5, only the aim moves, and the old answer must remain.
    EXPECT_TRUE (convergesAfter (*running, [&] { setRaw (*running, slotId (ID::micAimX, 1), 2.0f); }, before));
    // Both parameters change inside one call, so audio may run between the two settings before the
    // answer converges.
    EXPECT_TRUE (convergesAfter (*running, [&] { setRaw (*running, slotId (ID::micAimX, 1), -1.0f);
                                                 setRaw (*running, slotId (ID::cabinets, 1), 23.0f); }, expected));
}

TEST (SlotSourceFollowing, RestoredStateIsHeard)
{
    LibraryRig library;

    // State is captured from an instance with four source and offset parameters changed across
    // both slots. That instance is destroyed when the block ends.
    juce::MemoryBlock state;
    {
        auto other = library.create();
        setRaw (*other, slotId (ID::cabinets, 1), 23.0f);
        setRaw (*other, slotId (ID::microphones, 2), 0.0f);
        setRaw (*other, slotId (ID::micAimX, 2), -5.0f);
        setRaw (*other, slotId (ID::offset, 1), 60.0f);
        other->getStateInformation (state);
    }

    // The expected answer restores the state before the first block.
    const auto expected = settledProbe (*library.create ([&] (auto& p) { p.setStateInformation (state.getData(), (int) state.getSize()); }));

    auto running = library.create();
    // The default instance must sound different, or restoring the state would prove nothing.
    ASSERT_FALSE (sameWithinRounding (settledProbe (*running), expected));
    EXPECT_TRUE (convergesAfter (*running, [&] { running->setStateInformation (state.getData(), (int) state.getSize()); },
                                 expected));
}

TEST (SlotSourceFollowing, SwitchingBetweenTheABMemoriesIsHeard)
{
    LibraryRig library;
    const auto defaultAnswer = settledProbe (*library.create());

    const auto changeSources = [] (PluginAudioProcessor& p)
    {
        setRaw (p, slotId (ID::cabinets, 2), 18.0f);
        setRaw (p, slotId (ID::micDegree, 2), 1.0f);
    };

    const auto changedAnswer = settledProbe (*library.create (changeSources));
    ASSERT_FALSE (sameWithinRounding (defaultAnswer, changedAnswer));

    // Both memories hold the defaults of construction; A goes on with the changed sources.
    auto running = library.create (changeSources);
    settledProbe (*running);
    auto& presets = *running->presetManager;

    // Switching to memory 1 must sound like the default instance, and switching back to memory 0
    // must return to the changed sources.
    EXPECT_TRUE (convergesAfter (*running, [&] { presets.switchToMemory (1); }, defaultAnswer));
    EXPECT_TRUE (convergesAfter (*running, [&] { presets.switchToMemory (0); }, changedAnswer));
}

TEST (SlotSourceFollowing, ABurstOfChangesEndsInTheLatestValues)
{
    LibraryRig library;
    // The expected answer uses 6, the last value the sweep sets.
    const auto expected = settledProbe (*library.create ([] (auto& p) { setRaw (p, slotId (ID::micAimX, 1), 6.0f); }));

    auto running = library.create();
    settledProbe (*running);

    // A sweep from another thread, as automation moves a position.
    EXPECT_TRUE (convergesAfter (*running, [&]
    {
        // Three sweeps from -6 to 6 make 39 changes ending at 6. The join makes the whole burst
        // finish inside the change, before the trailing 20 ms of audio.
        std::thread ([&]
        {
            for (int sweep = 0; sweep < 3; ++sweep)
                for (int x = -6; x <= 6; ++x)
                    setRaw (*running, slotId (ID::micAimX, 1), (float) x);
        }).join();
    }, expected));
}
