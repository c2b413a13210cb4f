// What the audio callback and the threads that hand it parameter changes do to the heap
// and the file system, seen through realtimeWatch.
#include "AudioThreadPool.h"
#include "AutomatedBlocks.h"
#include "EngineTestRig.h"
#include "ProcessorTestRig.h"
#include "RealtimeWatch.h"
#include "ResponseProbe.h"

#include "engine/CabinetTable.h"
#include "engine/MicPositionCode.h"
#include "engine/ParameterSet.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
    /** Counts on this thread from a fresh start while it lives. */
    struct CountedScope
    {
        CountedScope() { realtimeWatch::reset(); }
        realtimeWatch::Scope watch;
    };

    std::pair<int, int> counts() { return { realtimeWatch::allocations(), realtimeWatch::releases() }; }
}

TEST (AudioProcessingRealtime, TheWatchSeesAllocationsAndFileOpensOnWatchedThreadsOnly)
{
    TemporaryDataRoot root;
    const auto file = root.root.getChildFile ("watched.txt");
    ASSERT_TRUE (file.replaceWithText ("x"));

    {
        CountedScope counting;
        std::unique_ptr<int> counted (new int (1));
        juce::HeapBlock<float> block (16);
        EXPECT_EQ (file.loadFileAsString(), "x");
    }

    if (realtimeWatch::seesMalloc())
    {
        EXPECT_GE (realtimeWatch::allocations(), 2);
        EXPECT_GE (realtimeWatch::releases(), 2);
    }
    else
    {
        EXPECT_GE (realtimeWatch::allocations(), 1);
    }

    if (realtimeWatch::seesFileOpens())
    {
        EXPECT_EQ (realtimeWatch::fileOpens(), 1);
        EXPECT_EQ (realtimeWatch::openedFiles(), std::vector<std::string> { file.getFullPathName().toStdString() });
    }

    std::atomic<bool> go { false };
    std::thread elsewhere ([&] {
        while (! go) {}
        std::unique_ptr<int> notCounted (new int (2));
        file.loadFileAsString();
    });

    CountedScope counting;
    go = true;
    elsewhere.join();
    EXPECT_EQ (counts(), std::make_pair (0, 0));
    EXPECT_EQ (realtimeWatch::fileOpens(), 0);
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

        return counts();
    };

    EXPECT_EQ (processCounted (200), std::make_pair (0, 0)) << "steady state";

    // A new response handed off by a bake on another thread, taken up, built on the
    // convolution's own thread and faded in: none of it on the audio thread's heap.
    auto& engine = *rig.processor->dspMain;
    const auto pending = [&engine]
    {
        const juce::SpinLock::ScopedLockType handOff (engine.handOffLock);
        return engine.impulsePending;
    };

    const auto waitForPending = [&]
    {
        const auto deadline = juce::Time::getMillisecondCounter() + 10000;

        while (! pending() && juce::Time::getMillisecondCounter() < deadline)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        return pending();
    };

    std::thread ([&] {
        auto* mix = rig.processor->parameterTree.getParameter (ParameterSet::ID::mix);
        mix->setValueNotifyingHost (0.2f);
    }).join();
    ASSERT_TRUE (waitForPending());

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

        EXPECT_EQ (counts(), std::make_pair (0, 0)) << "random slicing";
    }

    // Source parameters changed elsewhere: the slot is read and baked on the engine's thread,
    // the new response taken up and faded in here.
    const auto sourceChanged = [&] (const juce::String& id, float value)
    {
        std::thread ([&] {
            auto* parameter = rig.processor->parameterTree.getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }).join();

        ASSERT_TRUE (waitForPending()) << id;
        EXPECT_EQ (processCounted (1), std::make_pair (0, 0)) << id << ", taking up the new response";

        for (int block = 0; block < 100; ++block)
        {
            ASSERT_EQ (processCounted (4), std::make_pair (0, 0)) << id << ", fading in";
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    };

    sourceChanged (ParameterSet::slotId (ParameterSet::ID::micAimX, 1), 3.0f);
    sourceChanged (ParameterSet::slotId (ParameterSet::ID::offset, 2), 80.0f);

    // Automation handed over inside the audio callback: the bake it asks for runs on the
    // engine's thread, and the new response still arrives.
    {
        auto* mix = rig.processor->parameterTree.getParameter (ParameterSet::ID::mix);

        std::thread ([&] {
            // Held, so that the engine's thread bakes after this block, not before it.
            auto busy = DSPmainTestAccess::hold (engine);
            CountedScope counting;
            mix->setValueNotifyingHost (0.8f);
            rig.processor->processBlock (buffer, midi);
            EXPECT_EQ (counts(), std::make_pair (0, 0)) << "automation inside the audio callback";
        }).join();

        EXPECT_TRUE (waitForPending()) << "the automated mix is baked elsewhere";
        EXPECT_EQ (processCounted (1), std::make_pair (0, 0)) << "taking up the automated response";
    }
}

namespace
{
    /** The final settings as normalised values, looked up here: a lookup by name allocates. */
    automatedBlocks::Values finalValuesOf (PluginAudioProcessor& processor)
    {
        automatedBlocks::Values values;

        for (const auto& [id, raw] : automatedBlocks::finalSettings())
        {
            auto* parameter = processor.parameterTree.getParameter (id);
            EXPECT_NE (parameter, nullptr) << id;
            values.emplace_back (parameter, parameter->convertTo0to1 (raw));
        }

        EXPECT_EQ ((int) values.size(), processor.getParameters().size()) << "every parameter has a final value";
        return values;
    }

    /** Plays blocks on the pool as a DAW with a pool of audio threads does, every parameter
        automated in every block and handed over on the block's own thread just before it,
        then one block that leaves the final settings; then checks that none of it touched
        the heap or a file, and that the processor then answers as one set up with the final
        settings from the start. */
    void automateEveryParameterInEveryBlock (AudioThreadPool& pool)
    {
        ProcessorTestRig rig (true);
        auto& processor = *rig.processor;
        rig.prepare (48000.0, 256);
        ASSERT_TRUE (rig.waitForResponse (256));

        const std::vector<juce::AudioProcessorParameter*> parameters (processor.getParameters().begin(),
                                                                      processor.getParameters().end());
        const auto finalValues = finalValuesOf (processor);
        juce::Random random (7);
        juce::AudioBuffer<float> buffer (2, 256);
        bool lastBlock = false, finite = true;

        const std::function<void()> block = [&]
        {
            finite = automatedBlocks::play (processor, parameters, lastBlock ? &finalValues : nullptr, random, buffer)
                  && finite;
        };

        realtimeWatch::reset();

        for (int i = 0; i < 375; ++i)
            pool.run (block);

        lastBlock = true;
        pool.run (block);

        EXPECT_TRUE (finite);
        EXPECT_EQ (counts(), std::make_pair (0, 0)) << "heap allocations and releases on the audio threads";
        EXPECT_EQ (realtimeWatch::fileOpens(), 0) << "files opened on the audio threads, the first: "
                                                  << (realtimeWatch::openedFiles().empty() ? std::string()
                                                                                           : realtimeWatch::openedFiles().front());

        ProcessorTestRig reference (true);

        for (const auto& [id, raw] : automatedBlocks::finalSettings())
            setParameter (reference.processor->parameterTree, id, raw);

        reference.prepare (48000.0, 256);
        const auto expected = responseProbe::offlineProbe (*reference.processor, 256);
        ASSERT_TRUE (responseProbe::ringsOnAfterTheBurst (expected));

        EXPECT_TRUE (responseProbe::sameWithinRounding (responseProbe::offlineProbe (processor, 256), expected))
            << "the final settings are heard";
    }
}

TEST (AudioThreads, APoolTakingBlocksInTurnWithEveryParameterAutomatedNeverTouchesTheHeapOrTheLibrary)
{
    AudioThreadPool pool (4);
    automateEveryParameterInEveryBlock (pool);
}

TEST (AudioThreads, ASingleThreadThatNeverProcessedBeforeNeverTouchesTheHeapOrTheLibrary)
{
    AudioThreadPool thread (1);
    automateEveryParameterInEveryBlock (thread);
}

// A DAW's automation that moves in every block, handed over on the audio thread as VST3
// hosts do: the engine's thread works no more often than once per fade of the convolution
// (more would never be heard), and carries the last values out by itself once it stops.
TEST (AudioThreads, AutomationMovingInEveryBlockIsBakedAtMostOncePerIntervalAndEndsOnItsLastValue)
{
    constexpr int blockSize = 64, numBlocks = 3 * 48000 / blockSize;

    struct Case
    {
        const char* id;
        std::vector<float> moves;   // raw values, one picked at random for each block
        float last;
    };

    // A slot reloads only for a place other than the one it read last: the place jumps across
    // the whole cabinet, so that rounds in step with the blocks cannot keep finding the same one.
    std::vector<float> places;

    for (int x = -6; x <= 6; ++x)
        places.push_back ((float) x);

    for (const auto& c : { Case { "mix", { 20.0f, 80.0f }, 35.0f }, Case { "micAimX1", places, 1.0f } })
    {
        SCOPED_TRACE (c.id);
        ProcessorTestRig rig (true);
        auto& processor = *rig.processor;
        auto& engine = *processor.dspMain;
        rig.prepare (48000.0, blockSize);
        ASSERT_TRUE (rig.waitForResponse (blockSize));
        DSPmainTestAccess::holdWhenIdle (engine);

        auto* parameter = processor.parameterTree.getParameter (c.id);
        ASSERT_NE (parameter, nullptr);
        std::vector<float> moves;

        for (auto raw : c.moves)
            moves.push_back (parameter->convertTo0to1 (raw));

        const float last = parameter->convertTo0to1 (c.last);

        const auto bakesBefore = engine.bakeCount();
        const auto started = std::chrono::steady_clock::now();

        // Blocks handed out at their real-time deadlines.
        std::thread ([&]
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;
            juce::Random random (11);
            auto deadline = std::chrono::steady_clock::now();
            const auto period = std::chrono::microseconds (1000000 * blockSize / 48000);

            for (int block = 0; block < numBlocks; ++block)
            {
                parameter->setValueNotifyingHost (block == numBlocks - 1 ? last : moves[(size_t) random.nextInt ((int) moves.size())]);
                buffer.clear();
                processor.processBlock (buffer, midi);
                deadline += period;
                std::this_thread::sleep_until (deadline);
            }
        }).join();

        const auto bakes = (int) (engine.bakeCount() - bakesBefore);
        const double elapsedMs = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - started).count();

        // The first change after the quiet spell is baked at once, each later round waits.
        EXPECT_LE (bakes, (int) (elapsedMs / DSPmain::workIntervalMs) + 2) << "in " << elapsedMs << " ms";
        EXPECT_GE (bakes, 2) << "the sound follows the automation while it plays";

        // Nothing hurries the engine's thread here: it takes up the last value by itself.
        DSPmainTestAccess::holdWhenIdle (engine);

        ProcessorTestRig reference (true);
        setParameter (reference.processor->parameterTree, c.id, c.last);
        reference.prepare (48000.0, blockSize);
        const auto expected = responseProbe::offlineProbe (*reference.processor, blockSize);
        ASSERT_TRUE (responseProbe::ringsOnAfterTheBurst (expected));

        EXPECT_TRUE (responseProbe::sameWithinRounding (responseProbe::offlineProbe (processor, blockSize), expected))
            << "the last value is heard";
    }
}

// The archive holds slot 1's entry, but it is no audio: the audio threads never read it, and
// the engine's thread tries it again while audio plays, so that a mended library is heard.
TEST (AudioThreads, ASlotThatCannotBeReadIsTriedAgainOnTheEnginesThreadOnly)
{
    TemporaryDataRoot root;
    const auto folder = root.irFolder();
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (LibraryWriter::writeCabinetArchive (folder, ProcessorTestRig::slot2Cabinet, { ProcessorTestRig::slot2Microphone }));

    ParameterHost defaults;
    const auto code = MicPositionCode::fromSteps (ParameterSet::readInt (defaults.tree, "micAimX1"),
                                                  ParameterSet::readInt (defaults.tree, "micAimZ1"),
                                                  ParameterSet::readInt (defaults.tree, "micDegree1"));
    // The generator's archive with the slot's own entry replaced.
    const auto writeSlot1Archive = [&] (const juce::MemoryBlock& plainEntry)
    {
        const auto slotEntry = TestImpulseArchive::storedNameFor (code) + LibraryWriter::entryTail;
        auto entries = LibraryWriter::cabinetArchiveEntries (ProcessorTestRig::slot1Cabinet, { ProcessorTestRig::slot1Microphone });
        int replaced = 0;

        for (auto& entry : entries)
            if (entry.name.endsWith ("/" + slotEntry))
            {
                entry.data = LibraryWriter::scramble (plainEntry);
                ++replaced;
            }

        ASSERT_EQ (replaced, 1);
        ASSERT_TRUE (LibraryWriter::writeArchive (folder.getChildFile (CabinetTable::folderName (ProcessorTestRig::slot1Cabinet) + ".cab"),
                                                  entries));
    };

    juce::MemoryBlock noAudio (3000);
    noAudio.fillWith (0x5a);
    writeSlot1Archive (noAudio);

    PluginAudioProcessor processor;
    auto& engine = *processor.dspMain;
    engine.withExportCopy (nullptr);
    ASSERT_FALSE (engine.slotLoaded[0]);
    ASSERT_TRUE (engine.slotLoaded[1]);

    processor.setRateAndBufferSizeDetails (48000.0, 256);
    processor.prepareToPlay (48000.0, 256);

    AudioThreadPool pool (2);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    const std::function<void()> block = [&]
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
    };

    // Three seconds of audio.
    realtimeWatch::reset();

    for (int i = 0; i < 3 * 48000 / 256; ++i)
        pool.run (block);

    EXPECT_EQ (counts(), std::make_pair (0, 0));
    EXPECT_EQ (realtimeWatch::fileOpens(), 0);
    EXPECT_FALSE (engine.slotLoaded[0]);

    writeSlot1Archive (TestImpulseArchive::wavBytes (testResponse()));
    const auto deadline = juce::Time::getMillisecondCounter() + 20000;

    while (! engine.slotLoaded[0] && juce::Time::getMillisecondCounter() < deadline)
        pool.run (block);

    EXPECT_TRUE (engine.slotLoaded[0]) << "the mended entry is read while audio plays";
}

// A bounce may wait where real time may not: for the first response and for the bakes of
// the changes handed over with each block.
TEST (AudioProcessingOffline, ABounceHasTheCabinetFromItsFirstSampleAndComesOutTheSameEveryTime)
{
    constexpr int blockSize = 256, numBlocks = 240, automationStart = 20;

    const auto noise = [] (int block, juce::AudioBuffer<float>& buffer)
    {
        juce::Random random (1000 + block);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (channel, i, random.nextFloat() - 0.5f);
    };

    const auto append = [] (std::vector<float>& output, const juce::AudioBuffer<float>& buffer)
    {
        for (int channel = 0; channel < 2; ++channel)
            output.insert (output.end(), buffer.getReadPointer (channel), buffer.getReadPointer (channel) + blockSize);
    };

    // Each on a render thread of its own, on an instance that was just built: nothing has been
    // loaded or baked when the first block comes.
    const auto bounce = [&]
    {
        ProcessorTestRig rig (true, false);
        auto& tree = rig.processor->parameterTree;
        auto* mix = tree.getParameter (ParameterSet::ID::mix);
        auto* lowcut = tree.getParameter (ParameterSet::slotId (ParameterSet::ID::lowcut, 1));
        auto* position = tree.getParameter (ParameterSet::slotId (ParameterSet::ID::micAimX, 1));
        auto* bass = tree.getParameter (ParameterSet::ID::bass);
        std::vector<float> output;

        std::thread ([&] {
            rig.processor->setNonRealtime (true);
            rig.prepare (48000.0, blockSize);
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;

            for (int block = 0; block < numBlocks; ++block)
            {
                if (block >= automationStart)
                {
                    mix->setValueNotifyingHost ((float) block / numBlocks);
                    bass->setValueNotifyingHost ((float) (block % 11) / 10.0f);

                    if (block % 7 == 0)
                        lowcut->setValueNotifyingHost ((float) (block % 5) / 8.0f);

                    if (block == 60 || block == 150)
                        position->setValueNotifyingHost (block == 60 ? 0.9f : 0.2f);
                }

                noise (block, buffer);
                rig.processor->processBlock (buffer, midi);
                append (output, buffer);
            }
        }).join();

        return output;
    };

    const auto first = bounce();
    const auto second = bounce();
    ASSERT_EQ (first.size(), second.size());
    EXPECT_TRUE (responseProbe::sameWithinRounding (second, first));

    // The blocks before the automation, as an instance whose response is long in plays them.
    ProcessorTestRig played (true);
    played.processor->setNonRealtime (false);
    played.prepare (48000.0, blockSize);
    ASSERT_TRUE (played.waitForResponse (blockSize));
    played.processSilence (16384);

    std::vector<float> expected, bounced;
    juce::AudioBuffer<float> buffer (2, blockSize);

    for (int block = 0; block < automationStart; ++block)
    {
        noise (block, buffer);
        played.process (buffer);
        append (expected, buffer);
    }

    for (int block = 0; block < automationStart; ++block)
        for (int channel = 0; channel < 2; ++channel)
            bounced.insert (bounced.end(), first.begin() + (block * 2 + channel) * blockSize,
                            first.begin() + (block * 2 + channel + 1) * blockSize);

    EXPECT_TRUE (responseProbe::sameWithinRounding (bounced, expected)) << "the cabinet from the first sample on";
}
