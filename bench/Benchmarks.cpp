// BrimvaultBench: what the plug-in costs, measured side by side in one run.
//
//   BrimvaultBench [--library-root FOLDER] [--only GROUP,...]
//
// Without an argument the full library (35 cabinets x 12 microphones x 117
// positions, about 0.6 GB) is generated into a temporary folder and removed at
// the end; with --library-root it is generated there once and reused by later runs.
// --only runs just the named groups of rows (construct, xml, editor, bake, block,
// sliced, pool, heard, idle, cores).

#include "tools/irlibrary/LibraryWriter.h"
#include "engine/CabinetTable.h"
#include "engine/DataFolders.h"
#include "engine/IrCatalogue.h"
#include "engine/ParameterSet.h"
#include "engine/PluginAudioProcessor.h"
#include "engine/StandaloneSettings.h"
#include "menu/PresetManager.h"
#include "editor/PluginAudioProcessorEditor.h"

#include "menu/EmbeddedResources.h"

#include <BinaryData.h>

#include <juce_events/juce_events.h>

#include <algorithm>
#include <climits>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <iostream>
#include <map>
#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>
#include <thread>
#include <vector>

namespace
{
    using Clock = std::chrono::steady_clock;

    double secondsOf (const std::function<void()>& fn)
    {
        const auto start = Clock::now();
        fn();
        return std::chrono::duration<double> (Clock::now() - start).count();
    }

    double median (std::vector<double> values)
    {
        std::sort (values.begin(), values.end());
        return values[values.size() / 2];
    }

    juce::String microseconds (double seconds) { return juce::String (seconds * 1.0e6, 2) + " us"; }
    juce::String milliseconds (double seconds) { return juce::String (seconds * 1.0e3, 2) + " ms"; }

    juce::File irFolderBelow (const juce::File& root)
    {
        return root.getChildFile ("common").getChildFile ("Tolvermarch").getChildFile ("Brimvault").getChildFile ("IRfiles");
    }

    /** Every cabinet with every microphone, and "DEFAULT.cab", written side by side. */
    bool writeFullLibrary (const juce::File& folder)
    {
        folder.createDirectory();
        std::vector<int> microphones;

        for (int m = 0; m < CabinetTable::numMicrophones; ++m)
            microphones.push_back (m);

        std::atomic<int> next { 0 };
        std::atomic<bool> ok { true };
        std::vector<std::thread> workers;

        for (int w = 0; w < juce::SystemStats::getNumCpus(); ++w)
            workers.emplace_back ([&]
            {
                for (int job = next++; job <= CabinetTable::numCabinets; job = next++)
                    if (! (job == CabinetTable::numCabinets ? LibraryWriter::writeDefaultArchive (folder)
                                                             : LibraryWriter::writeCabinetArchive (folder, job, microphones)))
                        ok = false;
            });

        for (auto& worker : workers)
            worker.join();

        return ok;
    }

    void fill (juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>& source, int offset)
    {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            buffer.copyFrom (channel, 0, source, channel, offset, buffer.getNumSamples());
    }

    /** One second of stereo noise at 48 kHz, the same in every measurement. */
    juce::AudioBuffer<float> noiseSecond()
    {
        juce::Random random (1);
        juce::AudioBuffer<float> noise (2, 48000);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < noise.getNumSamples(); ++i)
                noise.setSample (channel, i, 0.5f * (2.0f * random.nextFloat() - 1.0f));

        return noise;
    }

    void feedSilence (PluginAudioProcessor& processor, int blockSize, int numSamples)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        for (int done = 0; done < numSamples; done += blockSize)
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
        }
    }

    struct BlockCost
    {
        double plugin, bare;
    };

    /** processBlock against a bare convolution with the same stereo response, in alternating rounds. */
    BlockCost measureBlockCost (int blockSize)
    {
        PluginAudioProcessor processor;
        processor.setRateAndBufferSizeDetails (48000.0, blockSize);
        processor.prepareToPlay (48000.0, blockSize);
        feedSilence (processor, blockSize, blockSize); // loads both slots and bakes

        auto& engine = *processor.dspMain;
        engine.rebuildImpulse();
        juce::AudioBuffer<float> response;
        {
            const juce::SpinLock::ScopedLockType lock (engine.handOffLock);
            response.makeCopyOf (engine.pendingImpulse);
        }

        juce::dsp::Convolution bare;
        bare.prepare ({ 48000.0, (juce::uint32) blockSize, 2 });
        bare.loadImpulseResponse (std::move (response), 48000.0, juce::dsp::Convolution::Stereo::yes,
                                  juce::dsp::Convolution::Trim::no, juce::dsp::Convolution::Normalise::no);

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        juce::dsp::AudioBlock<float> block (buffer);
        const juce::dsp::ProcessContextReplacing<float> context (block);

        // Both build their response on a background thread and fade it in over 50 ms.
        for (int wait = 0; wait < 400 && (engine.convolution.getCurrentIRSize() != 9644 || bare.getCurrentIRSize() != 9644); ++wait)
        {
            feedSilence (processor, blockSize, blockSize);
            buffer.clear();
            bare.process (context);
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }

        feedSilence (processor, blockSize, 9600);

        for (int done = 0; done < 9600; done += blockSize)
        {
            buffer.clear();
            bare.process (context);
        }

        const auto noise = noiseSecond();

        const int blocksPerRound = noise.getNumSamples() / blockSize;
        std::vector<double> pluginRounds, bareRounds;
        juce::ScopedNoDenormals noDenormals;

        for (int round = 0; round < 25; ++round)
        {
            pluginRounds.push_back (secondsOf ([&]
            {
                for (int b = 0; b < blocksPerRound; ++b)
                {
                    fill (buffer, noise, b * blockSize);
                    processor.processBlock (buffer, midi);
                }
            }) / blocksPerRound);

            bareRounds.push_back (secondsOf ([&]
            {
                for (int b = 0; b < blocksPerRound; ++b)
                {
                    fill (buffer, noise, b * blockSize);
                    bare.process (context);
                }
            }) / blocksPerRound);
        }

        return { median (pluginRounds), median (bareRounds) };
    }

    void setRaw (PluginAudioProcessor& processor, const juce::String& id, float value)
    {
        auto* parameter = processor.parameterTree.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    /** A processor prepared for the block size whose first response is in and faded. */
    std::unique_ptr<PluginAudioProcessor> settledProcessor (int preparedSize)
    {
        auto processor = std::make_unique<PluginAudioProcessor>();
        processor->setRateAndBufferSizeDetails (48000.0, preparedSize);
        processor->prepareToPlay (48000.0, preparedSize);
        feedSilence (*processor, preparedSize, preparedSize);

        for (int wait = 0; wait < 400 && processor->dspMain->convolution.getCurrentIRSize() != 9644; ++wait)
        {
            feedSilence (*processor, preparedSize, preparedSize);
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }

        feedSilence (*processor, preparedSize, 9600);
        return processor;
    }

    /** processBlock's cost per sample when prepared for one size and called with another. */
    double costPerSample (int preparedSize, int calledSize)
    {
        auto processor = settledProcessor (preparedSize);

        const auto noise = noiseSecond();

        juce::AudioBuffer<float> buffer (2, calledSize);
        juce::MidiBuffer midi;
        const int blocksPerRound = noise.getNumSamples() / calledSize;
        std::vector<double> rounds;
        juce::ScopedNoDenormals noDenormals;

        for (int round = 0; round < 15; ++round)
            rounds.push_back (secondsOf ([&]
            {
                for (int b = 0; b < blocksPerRound; ++b)
                {
                    fill (buffer, noise, b * calledSize);
                    processor->processBlock (buffer, midi);
                }
            }) / (blocksPerRound * calledSize));

        return median (rounds);
    }

    /** A host's audio threads: each block is handed, at its real-time deadline as an audio
        device asks for it, to the next thread in turn, once the block before is done (a host
        never runs two blocks of one instance at once). A pool of one is a single audio thread.
        The threads ask for real-time priority, as hosts' audio threads have: without it, the
        engine's thread that a change wakes may take the waking thread's CPU for its bake. */
    class RealTimePool
    {
    public:
        explicit RealTimePool (int numThreads)
        {
            for (int i = 0; i < numThreads; ++i)
            {
                workers.push_back (std::make_unique<Worker>());
                auto& worker = *workers.back();
                worker.thread = std::thread ([this, &worker] { serve (worker); });

                sched_param priority {};
                priority.sched_priority = 70;
                realTime = pthread_setschedparam (worker.thread.native_handle(), SCHED_FIFO, &priority) == 0 && realTime;
            }
        }

        ~RealTimePool()
        {
            quit = true;

            for (auto& worker : workers)
            {
                worker->start.signal();
                worker->thread.join();
            }
        }

        /** Whether every thread got real-time priority (it needs root or an rtprio limit). */
        bool hasRealTimePriority() const { return realTime; }

        int size() const { return (int) workers.size(); }

        /** Calls job (block) on the pool's threads for up to numBlocks blocks, block by block
            in real time, until it returns false. The calling thread only hands blocks out. */
        void run (int numBlocks, int blockSize, const std::function<bool (int)>& job)
        {
            const auto blockDuration = std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (blockSize / 48000.0));
            auto next = Clock::now();

            for (int block = 0; block < numBlocks; ++block)
            {
                std::this_thread::sleep_until (next);
                currentJob = &job;
                currentBlock = block;
                workers[(size_t) (block % size())]->start.signal();
                finished.wait();

                if (! wantsMore)
                    break;

                next += blockDuration;
            }
        }

    private:
        struct Worker
        {
            juce::WaitableEvent start;
            std::thread thread;
        };

        void serve (Worker& worker)
        {
            for (;;)
            {
                worker.start.wait();

                if (quit)
                    return;

                wantsMore = (*currentJob) (currentBlock);
                finished.signal();
            }
        }

        // Handed over through the events, which order them between the threads.
        std::vector<std::unique_ptr<Worker>> workers;
        const std::function<bool (int)>* currentJob = nullptr;
        int currentBlock = 0;
        bool wantsMore = true;
        juce::WaitableEvent finished;
        std::atomic<bool> quit { false };
        bool realTime = true;
    };

    // As many audio threads as a host's pool commonly has on a machine like this one.
    constexpr int hostPoolSize = 4;

    struct BlockTimes
    {
        std::vector<double> seconds;

        double median() const { return ::median (seconds); }
        double worst() const { return *std::max_element (seconds.begin(), seconds.end()); }
    };

    /** Appends the times of one real-time run of blocks on the pool, each measured on its worker
        from just before the block's parameter change (a VST3 host delivers it there, right before
        the process call) to the end of processBlock: the hand-over between the pool's threads is
        not counted. The first blocks warm the threads up, and let a fade or a bake left by the
        run before end; they are not kept. */
    void timePooledBlocks (RealTimePool& pool, PluginAudioProcessor& processor, int blockSize,
                           const char* automatedId, BlockTimes& times)
    {
        constexpr int warmUpBlocks = 32, keptBlocks = 375;
        const auto noise = noiseSecond();
        const int blocksPerNoise = noise.getNumSamples() / blockSize;
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        pool.run (warmUpBlocks + keptBlocks, blockSize, [&] (int block)
        {
            fill (buffer, noise, (block % blocksPerNoise) * blockSize);
            const auto start = Clock::now();

            if (automatedId != nullptr)
                setRaw (processor, automatedId, block % 2 == 0 ? 40.0f : 60.0f);

            processor.processBlock (buffer, midi);
            const auto seconds = std::chrono::duration<double> (Clock::now() - start).count();

            if (block >= warmUpBlocks)
                times.seconds.push_back (seconds);

            return true;
        });
    }

    struct PoolCost
    {
        BlockTimes one, pool;

        double ratio() const { return pool.median() / one.median(); }
    };

    struct PoolCosts
    {
        PoolCost plain, automated;
        bool realTime = false;
    };

    /** One audio thread against the pool, without automation and with automatedId changed in
        every block. All four run the same settled processor, so that where its buffers happen
        to lie in memory cannot tell them apart, in rounds whose order turns, so that drift
        meets them all alike. */
    PoolCosts measurePoolCosts (int blockSize, const char* automatedId, int rounds)
    {
        const auto processor = settledProcessor (blockSize);
        RealTimePool one (1), pool (hostPoolSize);
        PoolCosts costs;
        costs.realTime = one.hasRealTimePriority() && pool.hasRealTimePriority();

        const std::function<void()> runs[]
        {
            [&] { timePooledBlocks (one, *processor, blockSize, nullptr, costs.plain.one); },
            [&] { timePooledBlocks (pool, *processor, blockSize, nullptr, costs.plain.pool); },
            [&] { timePooledBlocks (one, *processor, blockSize, automatedId, costs.automated.one); },
            [&] { timePooledBlocks (pool, *processor, blockSize, automatedId, costs.automated.pool); }
        };

        for (int round = 0; round < rounds; ++round)
            for (int i = 0; i < 4; ++i)
                runs[(size_t) (round + i) % 4]();

        return costs;
    }

    struct ChangeLatency
    {
        double firstHeard, fullyIn;
    };

    enum class ChangeDelivery
    {
        otherThread,        // from a thread of its own (an editor's, a host's), one audio thread playing
        insideBlockOnPool   // inside the block, on the pool thread that takes it, as VST3 hosts do
    };

    /** Wall-clock time from a source parameter change, while audio plays in real time, to the
        first output sample that differs from an unchanged twin (the new response starting to
        fade in), and to the end of the fade. */
    ChangeLatency measureChangeLatency (int blockSize, int runs, ChangeDelivery delivery)
    {
        constexpr int changeBlock = 10;
        const bool insideBlock = delivery == ChangeDelivery::insideBlockOnPool;
        RealTimePool pool (insideBlock ? hostPoolSize : 1);
        std::vector<double> heard, full;

        for (int run = 0; run < runs; ++run)
        {
            auto changed = settledProcessor (blockSize);
            auto twin = settledProcessor (blockSize);
            juce::Random random (run);
            juce::AudioBuffer<float> a (2, blockSize), b (2, blockSize);
            juce::MidiBuffer midi;

            Clock::time_point changedAt;
            bool hasChanged = false;
            double firstHeard = -1.0;

            const auto change = [&]
            {
                changedAt = Clock::now();
                setRaw (*changed, ParameterSet::slotId (ParameterSet::ID::micAimX, 1), (float) (run % 2 == 0 ? 4 : -4));
                hasChanged = true;
            };

            pool.run ((int) (3.0 * 48000.0 / blockSize), blockSize, [&] (int block)
            {
                if (insideBlock && block == changeBlock)
                    change();

                const bool listening = hasChanged;

                for (int channel = 0; channel < 2; ++channel)
                    for (int i = 0; i < blockSize; ++i)
                        a.setSample (channel, i, 0.5f * (2.0f * random.nextFloat() - 1.0f));

                b.makeCopyOf (a, true);
                changed->processBlock (a, midi);
                twin->processBlock (b, midi);

                if (! insideBlock && block == changeBlock)
                    std::thread (change).join();

                float difference = 0.0f;

                for (int channel = 0; channel < 2; ++channel)
                    for (int i = 0; i < blockSize; ++i)
                        difference = std::max (difference, std::abs (a.getSample (channel, i) - b.getSample (channel, i)));

                if (listening && difference > 1.0e-5f)
                {
                    firstHeard = std::chrono::duration<double> (Clock::now() - changedAt).count();
                    return false;
                }

                return true;
            });

            if (firstHeard >= 0.0)
            {
                heard.push_back (firstHeard);
                full.push_back (firstHeard + 0.05); // the convolution fades a new response in over 50 ms
            }
        }

        if (heard.empty())
            return { -1.0, -1.0 };

        return { median (heard), median (full) };
    }
}

namespace
{
    /** Bytes of the decoded embedded artwork held now. */
    juce::int64 decodedArtworkBytes (int& pictures)
    {
        juce::int64 bytes = 0;
        pictures = 0;

        for (const auto& image : tolvermarch::EmbeddedResources::heldImages())
        {
            bytes += (juce::int64) image.getWidth() * image.getHeight() * (image.hasAlphaChannel() ? 4 : 3);
            ++pictures;
        }

        return bytes;
    }

    juce::int64 residentBytes()
    {
        const auto status = juce::File ("/proc/self/status").loadFileAsString();
        const auto line = status.fromFirstOccurrenceOf ("VmRSS:", false, false).upToFirstOccurrenceOf ("\n", false, false);
        return line.trim().getLargeIntValue() * 1024;
    }

    /** Builds an editor and paints it once, as a host's first frame does; the time of both. */
    double openEditor (PluginAudioProcessor& processor, std::unique_ptr<juce::AudioProcessorEditor>& editor)
    {
        return secondsOf ([&]
        {
            editor.reset (processor.createEditor());
            editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        });
    }

    void closeEditor (PluginAudioProcessor& processor, std::unique_ptr<juce::AudioProcessorEditor>& editor)
    {
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    /** Decodes every embedded picture now, as opening the first editor once did. */
    std::vector<juce::Image> decodeEveryPicture()
    {
        std::vector<juce::Image> pictures;

        for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        {
            const juce::String name (BinaryData::namedResourceList[i]);

            int size = 0;

            if (name.endsWith ("_png") || name.endsWith ("_jpg"))
                if (BinaryData::getNamedResource (name.toRawUTF8(), size) != nullptr)
                    pictures.push_back (tolvermarch::EmbeddedResources::image (name));
        }

        return pictures;
    }

    void measureEditor()
    {
        PluginAudioProcessor processor;
        processor.prepareToPlay (48000.0, 512);

        std::unique_ptr<juce::AudioProcessorEditor> editor;
        const auto residentBefore = residentBytes();
        const auto first = openEditor (processor, editor);
        const auto residentAfter = residentBytes();
        int pictures = 0;
        const auto artwork = decodedArtworkBytes (pictures);
        closeEditor (processor, editor);

        // Later openings: with no other editor open (the last to close let its pictures go, as
        // for the first opening of a process), and beside an open editor, whose pictures it shares.
        std::vector<double> again, cold;

        for (int run = 0; run < 7; ++run)
        {
            cold.push_back (openEditor (processor, editor));
            closeEditor (processor, editor);
        }

        PluginAudioProcessor other;
        other.prepareToPlay (48000.0, 512);
        std::unique_ptr<juce::AudioProcessorEditor> otherEditor;
        openEditor (other, otherEditor);

        for (int run = 0; run < 7; ++run)
        {
            again.push_back (openEditor (processor, editor));
            closeEditor (processor, editor);
        }

        closeEditor (other, otherEditor);

        // Side by side: what decoding every picture while the editor is built would cost.
        std::vector<juce::Image> every;
        const auto everyDecode = secondsOf ([&] { every = decodeEveryPicture(); });
        int everyPictures = 0;
        const auto everyBytes = decodedArtworkBytes (everyPictures);
        every.clear();
        tolvermarch::EmbeddedResources::releaseUnusedImages();

        std::printf ("open the editor (build and first paint): first in the process %s; with no picture decoded %s "
                     "(median of 7); beside an open editor, sharing its pictures %s (median of 7)\n"
                     "decoded artwork held while it is open: %d pictures, %.1f MB "
                     "(process memory grew by %.1f MB with the first editor)\n"
                     "for comparison, decoding every picture: %s, %d pictures, %.1f MB; first opening / that: %.3f\n\n",
                     milliseconds (first).toRawUTF8(), milliseconds (median (cold)).toRawUTF8(),
                     milliseconds (median (again)).toRawUTF8(), pictures, (double) artwork / 1.0e6,
                     (double) (residentAfter - residentBefore) / 1.0e6, milliseconds (everyDecode).toRawUTF8(),
                     everyPictures, (double) everyBytes / 1.0e6, first / everyDecode);
    }
}

namespace
{
    struct ThreadSwitches
    {
        juce::String name;
        juce::int64 switches = 0;
    };

    /** Times each thread of this process was switched to so far (it woke, or was woken),
        by thread id, with the name the system shows for it. */
    std::map<juce::String, ThreadSwitches> switchesByThread()
    {
        std::map<juce::String, ThreadSwitches> threads;

        for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        {
            const auto status = task.getChildFile ("status").loadFileAsString();
            const auto count = [&] (const char* key)
            {
                return status.fromFirstOccurrenceOf (key, false, false).upToFirstOccurrenceOf ("\n", false, false).trim().getLargeIntValue();
            };

            threads[task.getFileName()] = { task.getChildFile ("comm").loadFileAsString().trim(),
                                            count ("voluntary_ctxt_switches:") + count ("nonvoluntary_ctxt_switches:") };
        }

        return threads;
    }

    /** Wake-ups per second of the threads of one idle instance: built, its response baked,
        never prepared (no audio device), no editor; this thread only sleeps meanwhile. */
    void measureIdleWakeUps()
    {
        PluginAudioProcessor processor;
        processor.dspMain->withExportCopy (nullptr);   // the first loads and bake are over
        juce::Thread::sleep (500);

        constexpr double seconds = 4.0;
        const auto before = switchesByThread();
        juce::Thread::sleep ((int) (seconds * 1000));
        const auto after = switchesByThread();

        const auto self = juce::String ((int) ::gettid());
        double engine = 0.0, others = 0.0;

        for (const auto& [id, thread] : after)
        {
            const auto found = before.find (id);

            if (id == self || found == before.end())
                continue;

            const auto rate = (double) (thread.switches - found->second.switches) / seconds;
            (thread.name == "Brimvault IRs" ? engine : others) += rate;
        }

        std::printf ("\nidle instance (never prepared, no editor), wake-ups per second over %.0f s:\n"
                     "  the engine's own thread %.1f; all other threads of the process %.1f "
                     "(JUCE's convolution loader polls every 10 ms)\n",
                     seconds, engine, others);
    }

    double processCpuSeconds()
    {
        timespec now {};
        ::clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &now);
        return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
    }

    /** CPU time so far of the threads of this process with that name (from the scheduler's count). */
    double threadCpuSeconds (const juce::String& name)
    {
        double seconds = 0.0;

        for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
            if (task.getChildFile ("comm").loadFileAsString().trim() == name)
                seconds += (double) task.getChildFile ("schedstat").loadFileAsString().upToFirstOccurrenceOf (" ", false, false)
                                        .getLargeIntValue() * 1.0e-9;

        return seconds;
    }

    struct CoresUsed
    {
        double process = 0.0, engineThread = 0.0;
    };

    /** Cores the whole process uses (its CPU time over wall time) while one audio thread plays
        64-sample blocks of noise in real time for about 4 s, each block handed out at its
        deadline; with automatedId set, that thread sets it to the next of values, in turn,
        right before every processBlock, as a VST3 host delivers automation. */
    CoresUsed measureCoresUsed (PluginAudioProcessor& processor, const char* automatedId, const std::vector<float>& values)
    {
        constexpr int blockSize = 64, numBlocks = 3000;
        const auto noise = noiseSecond();
        const int blocksPerNoise = noise.getNumSamples() / blockSize;
        CoresUsed used;

        std::thread audio ([&]
        {
            juce::ScopedNoDenormals noDenormals;
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;
            const auto blockDuration = std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (blockSize / 48000.0));

            const auto engineBefore = threadCpuSeconds ("Brimvault IRs");
            const auto cpuBefore = processCpuSeconds();
            const auto start = Clock::now();
            auto next = start;

            for (int block = 0; block < numBlocks; ++block)
            {
                std::this_thread::sleep_until (next);
                fill (buffer, noise, (block % blocksPerNoise) * blockSize);

                if (automatedId != nullptr)
                    setRaw (processor, automatedId, values[(size_t) block % values.size()]);

                processor.processBlock (buffer, midi);
                next += blockDuration;
            }

            const auto wall = std::chrono::duration<double> (Clock::now() - start).count();
            used.process = (processCpuSeconds() - cpuBefore) / wall;
            used.engineThread = (threadCpuSeconds ("Brimvault IRs") - engineBefore) / wall;
        });

        sched_param priority {};
        priority.sched_priority = 70;
        pthread_setschedparam (audio.native_handle(), SCHED_FIFO, &priority);
        audio.join();
        return used;
    }
}

namespace
{
    /** Points the data folders at a folder of its own while it lives, so that these rows
        read their presets, index and settings there and the library's root stays as it is. */
    struct ScopedDataRoot
    {
        ScopedDataRoot()
            : root (juce::File::getSpecialLocation (juce::File::tempDirectory)
                        .getNonexistentChildFile ("brimvault-bench-xml", {}, false)),
              previous (juce::SystemStats::getEnvironmentVariable (DataFolders::rootVariable, {}))
        {
            root.createDirectory();
        }

        ~ScopedDataRoot()
        {
            ::setenv (DataFolders::rootVariable, previous.toRawUTF8(), 1);
            root.deleteRecursively();
        }

        void use() const { ::setenv (DataFolders::rootVariable, root.getFullPathName().toRawUTF8(), 1); }

        juce::File factoryPreset() const { return root.getChildFile ("common/Tolvermarch/Brimvault/Presets/Factory/Quillmoor.preset"); }
        juce::File index() const { return root.getChildFile ("common/Tolvermarch/Brimvault/files.xml"); }

        const juce::File root;
        const juce::String previous;
    };

    /** count attributes " a0=\"\" a1=\"\" ..." */
    std::string manyAttributes (int count)
    {
        std::string text;

        for (int i = 0; i < count; ++i)
            text += " a" + std::to_string (i) + "=\"\"";

        return text;
    }

    std::string textOf (const juce::MemoryBlock& blob)
    {
        return std::string (static_cast<const char*> (blob.getData()) + 8, blob.getSize() - 9);
    }

    juce::MemoryBlock blobOf (const std::string& text)
    {
        juce::MemoryBlock blob;
        juce::MemoryOutputStream out (blob, false);
        out.writeInt (0x21324356);
        out.writeInt ((int) text.size());
        out.write (text.data(), text.size());
        out.writeByte (0);
        out.flush();
        return blob;
    }

    void write (const juce::File& file, const void* data, size_t size)
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithData (data, size);
    }

    /** What the standalone window keeps, as it writes it: the device set-up, the state, a few flags. */
    void writeIntactSettings (juce::PropertiesFile& settings, juce::XmlElement& setup, const juce::MemoryBlock& state)
    {
        setup.setAttribute ("deviceType", "ALSA");
        setup.setAttribute ("audioOutputDeviceName", "default");
        settings.setValue ("audioSetup", &setup);
        settings.setValue ("filterState", state.toBase64Encoding());
        settings.setValue ("shouldMuteInput", true);
        settings.setValue ("windowX", 100);
        settings.setValue ("windowY", 100);
        settings.save();
    }

    /** A host's restore of the state, then its next save. */
    std::function<void()> restoreAndSave (PluginAudioProcessor& processor, const juce::MemoryBlock& state)
    {
        return [&processor, &state]
        {
            processor.setStateInformation (state.getData(), (int) state.getSize());
            juce::MemoryBlock saved;
            processor.getStateInformation (saved);
        };
    }

    /** The two jobs in turn, each after its own set-up (not timed); prints both medians
        and their ratio. */
    void printSideBySide (const char* what, int runs,
                          const std::function<void()>& setUpIntact, const std::function<void()>& intact,
                          const std::function<void()>& setUpHostile, const std::function<void()>& hostile)
    {
        std::vector<double> intactTimes, hostileTimes;

        for (int run = 0; run < runs; ++run)
        {
            setUpIntact();
            intactTimes.push_back (secondsOf (intact));
            setUpHostile();
            hostileTimes.push_back (secondsOf (hostile));
        }

        std::cout << what << ": median " << milliseconds (median (hostileTimes)) << " vs "
                  << milliseconds (median (intactTimes)) << " intact, ratio "
                  << juce::String (median (hostileTimes) / median (intactTimes), 2) << " (" << runs << " runs each)" << std::endl;
    }

    /** XML made to cost the square of its attributes or entries, against the intact
        file or state it was made from. */
    void measureHostileXml()
    {
        const auto nothing = [] {};
        juce::MemoryBlock intactState;
        std::string intactText;
        {
            ScopedDataRoot scratch;
            scratch.use();
            PluginAudioProcessor source;
            source.parameterTree.getParameter ("bass")->setValueNotifyingHost (0.8f);
            source.getStateInformation (intactState);
            intactText = textOf (intactState);
        }

        const auto firstParameterEnd = intactText.find ("/>");
        const auto withAttributes = [&] (size_t size)
        {
            auto text = intactText;
            const auto count = (int) ((size - text.size()) / 9); // " a12345=\"\"" is 10 or 11 bytes
            text.insert (firstParameterEnd, manyAttributes (count));
            text.resize (juce::jmin (text.size(), size), ' ');
            return text;
        };

        {
            ScopedDataRoot intact, hostile;
            write (intact.factoryPreset(), intactState.getData(), intactState.getSize());
            const auto blob = blobOf (withAttributes (tolvermarch::PresetManager::maxPresetBytes - 16));
            write (hostile.factoryPreset(), blob.getData(), blob.getSize());

            printSideBySide ("create a processor, its default preset of 1 MB with ~95k attributes on one PARAM", 7,
                             [&] { intact.use(); }, [] { PluginAudioProcessor processor; },
                             [&] { hostile.use(); }, [] { PluginAudioProcessor processor; });
        }

        {
            ScopedDataRoot scratch;
            scratch.use();
            PluginAudioProcessor processor;
            const auto manyAttributesState = blobOf (withAttributes (720000));

            auto copies = intactText;
            const std::string copy = "<PARAM id=\"bass\" value=\"40.0\"/>";
            const auto count = (tolvermarch::PresetManager::maxPresetBytes - copies.size()) / copy.size();
            std::string run;

            for (size_t i = 0; i < count; ++i)
                run += copy;

            copies.insert (firstParameterEnd + 2, run);
            const auto manyCopiesState = blobOf (copies);

            printSideBySide ("restore and save a state of 720 kB with ~70k attributes on one PARAM", 7,
                             nothing, restoreAndSave (processor, intactState), nothing, restoreAndSave (processor, manyAttributesState));
            printSideBySide ("restore and save a state of 1 MB with ~34k copies of one PARAM", 7,
                             nothing, restoreAndSave (processor, intactState), nothing, restoreAndSave (processor, manyCopiesState));
        }

        {
            ScopedDataRoot intact, hostile;
            intact.use();
            { PluginAudioProcessor processor; } // writes the intact index
            const auto intactIndex = intact.index().loadFileAsString().toStdString();
            auto hostileIndex = intactIndex;
            hostileIndex.insert (hostileIndex.find ("<Files") + 6, manyAttributes (200000));

            // 32 MB of elements, each a tree node where the index is read.
            auto elementsIndex = intactIndex;
            const std::string element = "<e/>";
            std::string elements;

            while (elementsIndex.size() + elements.size() + element.size() <= ((size_t) 32 << 20))
                elements += element;

            elementsIndex.insert (elementsIndex.find ("<Factory>") + 9, elements);

            // Every instance writes the index it rebuilt over the one it read.
            const auto createWith = [&] (const char* what, const std::string& hostileText)
            {
                printSideBySide (what, 7,
                                 [&] { intact.use(); write (intact.index(), intactIndex.data(), intactIndex.size()); },
                                 [] { PluginAudioProcessor processor; },
                                 [&] { hostile.use(); write (hostile.index(), hostileText.data(), hostileText.size()); },
                                 [] { PluginAudioProcessor processor; });
            };

            createWith ("create a processor, files.xml of 2 MB with 200k attributes on its root", hostileIndex);
            createWith ("create a processor, files.xml of 32 MB with 8M elements", elementsIndex);
        }

        {
            ScopedDataRoot folder;
            auto options = StandaloneSettings::options();
            options.folderName = folder.root.getFullPathName();
            const auto file = options.getDefaultFile();
            juce::String intactSettings, hostileSettings;
            {
                juce::PropertiesFile settings (options);
                juce::XmlElement setup ("DEVICESETUP");
                writeIntactSettings (settings, setup, intactState);
                intactSettings = file.loadFileAsString();

                std::string entries;

                for (int i = 0; i < 100000; ++i)
                    entries += "  <VALUE name=\"k" + std::to_string (i) + "\" val=\"v\"/>\n";

                hostileSettings = intactSettings.replace ("</PROPERTIES>", juce::String (entries) + "</PROPERTIES>");
            }

            const auto readSettings = [&options, &file]
            {
                StandaloneSettings::setAsideIfUnsafe (file);
                juce::PropertiesFile settings (options);
                settings.setNeedsToBeSaved (false);
            };

            printSideBySide ("the standalone's settings read, 100k entries (3 MB)", 7,
                             [&] { file.replaceWithText (intactSettings); }, readSettings,
                             [&] { file.replaceWithText (hostileSettings); }, readSettings);
        }
    }

    std::string repeatedText (size_t count, const std::string& what)
    {
        std::string text;
        text.reserve (count * what.size());

        for (size_t i = 0; i < count; ++i)
            text += what;

        return text;
    }

    /** XML whose attribute values are full of references, which JUCE decodes at a cost
        of their number times the value's length, against the intact file or state; and
        the costliest documents the bounds still accept. */
    void measureReferences()
    {
        juce::MemoryBlock intactState;
        {
            ScopedDataRoot scratch;
            scratch.use();
            PluginAudioProcessor source;
            source.parameterTree.getParameter ("bass")->setValueNotifyingHost (0.8f);
            source.parameterTree.state.setProperty ("path", "/p/Quillmoor.preset", nullptr);
            source.getStateInformation (intactState);
        }

        const auto intactText = textOf (intactState);
        const std::string path = "path=\"/p/Quillmoor.preset\"";
        const auto bassAt = intactText.find ("id=\"bass\" value=\"") + 17;

        const auto withPath = [&] (const std::string& value)
        {
            auto text = intactText;
            return blobOf (text.replace (text.find (path), path.size(), "path=\"" + value + "\""));
        };
        const auto withBass = [&] (const std::string& value)
        {
            auto text = intactText;
            return blobOf (text.replace (bassAt, text.find ('"', bassAt) - bassAt, value));
        };

        const auto pathOfReferences = withPath (std::string (440000, 'p') + repeatedText (150000, "&lt;"));
        const auto valueOfReferences = withBass (std::string (440000, '8') + repeatedText (100000, "&#x41;"));
        const auto fewAfterMuchText = withPath (std::string (1000000, 'p') + repeatedText (4000, "&lt;"));

        // At the bounds: the largest preset's path of text, then as many references as
        // the decoding bound allows after it; and the longest path, all references.
        const auto textBefore = tolvermarch::PresetManager::maxPresetBytes - intactText.size() - 64;
        const auto atTheBound = withPath (std::string (textBefore, 'p') + repeatedText (8, "&lt;"));
        const auto longestPath = withPath (repeatedText (PATH_MAX - 1, "&amp;"));

        // Each must be within a preset's size, or its row would measure that bound instead.
        for (const auto* blob : { &pathOfReferences, &valueOfReferences, &fewAfterMuchText, &atTheBound })
        {
            if (blob->getSize() > tolvermarch::PresetManager::maxPresetBytes)
            {
                std::cerr << "a preset with references is larger than a preset may be\n";
                return;
            }
        }

        const auto createWith = [&] (const char* what, const juce::MemoryBlock& preset)
        {
            ScopedDataRoot intact, hostile;
            write (intact.factoryPreset(), intactState.getData(), intactState.getSize());
            write (hostile.factoryPreset(), preset.getData(), preset.getSize());

            printSideBySide (what, 7,
                             [&] { intact.use(); }, [] { PluginAudioProcessor processor; },
                             [&] { hostile.use(); }, [] { PluginAudioProcessor processor; });
        };

        createWith ("create a processor, its default preset of 1 MB: 440 kB of path, then 150k '&lt;'", pathOfReferences);
        createWith ("create a processor, its default preset of 1 MB: 440 kB of a PARAM's value, then 100k '&#x41;'", valueOfReferences);
        createWith ("create a processor, its default preset: 1 MB of path, then 4000 '&lt;'", fewAfterMuchText);
        createWith ("create a processor, its default preset at the bounds: 1 MB of path, then 8 '&lt;' (accepted)", atTheBound);

        {
            ScopedDataRoot scratch;
            scratch.use();
            PluginAudioProcessor processor;

            const auto nothing = [] {};
            printSideBySide ("restore and save a state of 1 MB: 440 kB of path, then 150k '&lt;'", 7,
                             nothing, restoreAndSave (processor, intactState), nothing, restoreAndSave (processor, pathOfReferences));
            printSideBySide ("restore and save a state with the longest path, every byte a reference (accepted)", 7,
                             nothing, restoreAndSave (processor, intactState), nothing, restoreAndSave (processor, longestPath));
        }

        {
            ScopedDataRoot folder;
            auto options = StandaloneSettings::options();
            options.folderName = folder.root.getFullPathName();
            const auto file = options.getDefaultFile();
            juce::String intactSettings, hostileSettings, boundSettings;
            {
                juce::PropertiesFile settings (options);
                juce::XmlElement setup ("DEVICESETUP");
                writeIntactSettings (settings, setup, intactState);
                intactSettings = file.loadFileAsString();

                // The device set-up with many MIDI inputs, kept as a value of text: JUCE
                // writes each of its '<', '>' and '"' as a reference.
                for (int i = 0; i < 74000; ++i)
                {
                    auto* input = setup.createNewChildElement ("MIDIINPUT");
                    input->setAttribute ("name", "in " + juce::String (i));
                }

                juce::XmlElement entry ("VALUE");
                entry.setAttribute ("name", "audioSetup");
                entry.setAttribute ("val", setup.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));
                const auto escaped = entry.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
                hostileSettings = intactSettings.replace ("</PROPERTIES>", escaped + "\n</PROPERTIES>");

                // Two paths of a saved state, every byte of each a reference: the decoding bound.
                for (const auto* key : { "lastStateFile", "lastStateFile2" })
                    settings.setValue (key, juce::String::repeatedString ("&", PATH_MAX - 1));

                settings.save();
                boundSettings = file.loadFileAsString();
            }

            if ((size_t) hostileSettings.getNumBytesAsUTF8() > StandaloneSettings::maxBytes)
            {
                std::cerr << "the settings with references are larger than settings may be\n";
                return;
            }

            const auto readSettings = [&options, &file]
            {
                StandaloneSettings::setAsideIfUnsafe (file);
                juce::PropertiesFile settings (options);
                settings.setNeedsToBeSaved (false);
            };

            printSideBySide (("the standalone's settings read, the device set-up as escaped text ("
                              + juce::String (hostileSettings.getNumBytesAsUTF8() / 1000) + " kB, "
                              + juce::String (hostileSettings.retainCharacters ("&").length() / 1000) + "k references)").toRawUTF8(), 7,
                             [&] { file.replaceWithText (intactSettings); }, readSettings,
                             [&] { file.replaceWithText (hostileSettings); }, readSettings);
            printSideBySide ("the standalone's settings read, two paths of references at the decoding bound (accepted)", 7,
                             [&] { file.replaceWithText (intactSettings); }, readSettings,
                             [&] { file.replaceWithText (boundSettings); }, readSettings);
        }
    }

    /** The catalogue scan as it read the library before archives were opened through
        ArchiveSource: File::existsAsFile, then a juce::ZipFile straight on the file. Kept
        here only, to weigh the checks for hostile files against it. */
    namespace PlainScan
    {
        using namespace CabinetTable;

        constexpr int entriesPerGroup = 1 + numPositions;
        constexpr int tailLength = 7;
        constexpr struct { int cabinet, folderEntry; } defaultBlocks[] { { 11, 1 }, { 23, 238 }, { 18, 475 } };

        juce::String entryName (const juce::ZipFile& zip, int index)
        {
            const auto* entry = zip.getEntry (index);
            return entry != nullptr ? entry->filename : juce::String();
        }

        void readGroup (IrCatalogue& catalogue, const juce::ZipFile& zip, int cabinet, int folderEntry, int start)
        {
            const auto folderEntryName = entryName (zip, folderEntry);
            const auto slash = folderEntryName.indexOf (start, "/");
            const auto microphone = microphoneIndex (slash < 0 ? juce::String() : folderEntryName.substring (slash + 1, folderEntryName.length() - 1));

            if (microphone < 0 || folderEntry + numPositions >= zip.getNumEntries())
                return;

            catalogue.microphoneEntryIndex.getReference (cabinet).set (microphone, folderEntry);
            catalogue.microphoneAvailable.getReference (cabinet).set (microphone, true);

            auto& names = catalogue.positionEntryNames.getReference (cabinet).getReference (microphone);

            for (int k = 0; k < numPositions; ++k)
            {
                const auto name = entryName (zip, folderEntry + 1 + k);
                const auto cabinetSlash = name.indexOf (start, "/");
                const auto microphoneSlash = cabinetSlash < 0 ? -1 : name.indexOf (cabinetSlash + 1, "/");
                names.set (k, microphoneSlash < 0 ? juce::String() : name.substring (microphoneSlash + 1).dropLastCharacters (tailLength));
            }
        }

        void readOwnArchive (IrCatalogue& catalogue, const juce::File& archive)
        {
            juce::ZipFile zip (archive);
            const auto folder = entryName (zip, 0).dropLastCharacters (1);
            const auto cabinet = indexFromFolderName (folder);

            if (cabinet < 0)
                return;

            catalogue.cabinetFolderNames.set (cabinet, folder);
            catalogue.cabinetAvailable.set (cabinet, true);

            for (int group = 0; group < zip.getNumEntries() / numPositions; ++group)
                readGroup (catalogue, zip, cabinet, 1 + group * entriesPerGroup, 0);
        }

        void readDefaultBlock (IrCatalogue& catalogue, const juce::File& archive, int cabinet, int blockStart)
        {
            juce::ZipFile zip (archive);
            const juce::String top ("DEFAULT/");

            if (indexFromFolderName (entryName (zip, blockStart).substring (top.length()).dropLastCharacters (1)) != cabinet)
                return;

            catalogue.cabinetInDefaultArchive.set (cabinet, true);
            catalogue.cabinetFolderNames.set (cabinet, folderName (cabinet));
            catalogue.cabinetAvailable.set (cabinet, true);

            for (int group = 0; group < 2; ++group)
                readGroup (catalogue, zip, cabinet, blockStart + 1 + group * entriesPerGroup, top.length());
        }

        void stampFolder (const juce::File& folder)
        {
            for (int cabinet = 0; cabinet <= numCabinets; ++cabinet)
            {
                struct stat info {};
                ::stat (folder.getChildFile (cabinet < numCabinets ? folderName (cabinet) + ".cab" : juce::String ("DEFAULT.cab"))
                            .getFullPathName().toRawUTF8(), &info);
            }
        }

        /** With what IrCatalogue::scan does around the reading, then as now: the folder's
            stamps before and after, and a copy of the tables kept for later instances. */
        void scan (IrCatalogue& catalogue, const juce::File& folder)
        {
            stampFolder (folder);
            catalogue.irFolder = folder;
            const auto defaultArchive = folder.getChildFile ("DEFAULT.cab");

            for (int cabinet = 0; cabinet < numCabinets; ++cabinet)
            {
                const auto ownArchive = folder.getChildFile (folderName (cabinet) + ".cab");
                int blockStart = -1;

                for (const auto& block : defaultBlocks)
                    if (block.cabinet == cabinet)
                        blockStart = block.folderEntry;

                if (ownArchive.existsAsFile())
                    readOwnArchive (catalogue, ownArchive);
                else if (blockStart > 0 && defaultArchive.existsAsFile())
                    readDefaultBlock (catalogue, defaultArchive, cabinet, blockStart);
            }

            stampFolder (folder);
            const IrCatalogue kept (catalogue);
        }
    }

    /** The first scan of the process over the full library, with the checks for hostile
        files (IrCatalogue::scan) against the plain path it took before them, runs taken
        in turn so that both see the same machine. */
    void measureCatalogueScan (const juce::File& irFolder)
    {
        constexpr int runs = 15;
        std::vector<double> checked, plain;

        const auto withChecks = [&]
        {
            IrCatalogue::forgetSharedScans();
            IrCatalogue catalogue;
            catalogue.scan (irFolder);
            return catalogue;
        };

        const auto withoutChecks = [&]
        {
            IrCatalogue catalogue;
            PlainScan::scan (catalogue, irFolder);
            return catalogue;
        };

        // Both read the same library into the same tables; the first runs also bring the
        // archives' directories into the page cache.
        const auto checkedTables = withChecks(), plainTables = withoutChecks();

        if (checkedTables.positionEntryNames != plainTables.positionEntryNames
            || checkedTables.microphoneEntryIndex != plainTables.microphoneEntryIndex
            || checkedTables.cabinetAvailable != plainTables.cabinetAvailable)
            std::cout << "  (the two scans disagree on the library: the figures below compare unlike work)\n";

        for (int run = 0; run < runs; ++run)
        {
            const bool checkedFirst = run % 2 == 0;

            for (int turn = 0; turn < 2; ++turn)
            {
                if ((turn == 0) == checkedFirst)
                    checked.push_back (secondsOf ([&] { withChecks(); }));
                else
                    plain.push_back (secondsOf ([&] { withoutChecks(); }));
            }
        }

        std::cout << "catalogue scan over the full library, checked (ArchiveSource) vs plain (ZipFile on the file, as before): median "
                  << milliseconds (median (checked)) << " vs " << milliseconds (median (plain)) << " of " << runs
                  << ", ratio " << juce::String (median (checked) / median (plain), 3) << "\n";
    }
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    juce::File root;
    bool temporaryRoot = true;
    juce::StringArray only;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);

        if (arg == "--library-root" && i + 1 < argc)
        {
            root = juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]);
            temporaryRoot = false;
        }
        else if (arg == "--only" && i + 1 < argc)
        {
            only.addTokens (argv[++i], ",", {});
        }
        else
        {
            std::cout << "Usage: BrimvaultBench [--library-root FOLDER] [--only GROUP,...]\n"
                         "groups: construct, xml, editor, bake, block, sliced, pool, heard, idle, cores\n";
            return arg == "--help" ? 0 : 1;
        }
    }

    if (temporaryRoot)
        root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                   .getNonexistentChildFile ("brimvault-bench-" + juce::String::toHexString (juce::Random().nextInt64()), {}, false);

    ::setenv (DataFolders::rootVariable, root.getFullPathName().toRawUTF8(), 1);
    const auto irFolder = irFolderBelow (root);
    const auto wanted = [&only] (const char* group) { return only.isEmpty() || only.contains (group); };

    std::cout << "Brimvault benchmark\n"
              << "machine: " << juce::SystemStats::getCpuModel() << ", " << juce::SystemStats::getNumCpus()
              << " logical CPUs, " << juce::SystemStats::getOperatingSystemName() << "\n"
              << "JUCE " << juce::SystemStats::getJUCEVersion() << "\n\n";

    // The XML rows read no library.
    const auto needsLibrary = only.isEmpty() || only.size() > (only.contains ("xml") ? 1 : 0);

    if (needsLibrary && irFolder.findChildFiles (juce::File::findFiles, false, "*.cab").size() < CabinetTable::numCabinets + 1)
    {
        std::cout << "writing the full library (35 cabinets x 12 microphones x 117 positions) to "
                  << irFolder.getFullPathName() << " ..." << std::endl;
        double seconds = 0.0;
        bool written = false;
        seconds = secondsOf ([&] { written = writeFullLibrary (irFolder); });

        if (! written)
        {
            std::cerr << "could not write the library\n";
            return 1;
        }

        std::cout << "  written in " << juce::String (seconds, 1) << " s\n\n";

        // Scans of archives written within the last few seconds are not shared (they could
        // still change unseen): let the new library settle, as an installed one has.
        juce::Thread::sleep (3500);
    }

    // The first instance of a process reads the directory of every archive; later ones
    // share its scan while the library folder is unchanged.
    if (wanted ("construct"))
    {
        std::vector<double> first, later;

        for (int run = 0; run < 7; ++run)
        {
            IrCatalogue::forgetSharedScans();
            first.push_back (secondsOf ([] { PluginAudioProcessor processor; }));
            later.push_back (secondsOf ([] { PluginAudioProcessor processor; }));
        }

        std::cout << "construct a processor over the full library, first in the process (catalogue scan): median "
                  << milliseconds (median (first)) << " of 7\n"
                  << "construct a processor over the full library, later instances (shared scan):     median "
                  << milliseconds (median (later)) << " of 7\n";

        measureCatalogueScan (irFolder);
    }

    if (wanted ("xml"))
    {
        measureHostileXml();
        measureReferences();
    }

    // The first editor of the process finds no artwork decoded (no editor was opened above).
    if (wanted ("editor"))
        measureEditor();

    if (wanted ("bake"))
    {
        PluginAudioProcessor processor;
        processor.prepareToPlay (48000.0, 512);
        feedSilence (processor, 512, 512);
        auto& engine = *processor.dspMain;

        std::vector<double> bakes, loads;
        float value = 0.0f;

        const auto takeHandedOver = [&engine]
        {
            const juce::SpinLock::ScopedLockType lock (engine.handOffLock);
            return std::exchange (engine.impulsePending, false);
        };

        // This is JUCE's message thread, which bakes a change itself when the engine is free.
        // The change comes from another thread, as a host's automation does: it is only
        // recorded there and the engine's thread bakes. The time runs from the change until
        // the new response is handed over. Each change comes after a quiet spell, which the
        // engine's thread takes up at once (a change soon after its last round waits its turn).
        for (int run = 0; run < 41; ++run)
        {
            value = value == 40.0f ? 60.0f : 40.0f;
            takeHandedOver();
            std::this_thread::sleep_for (std::chrono::duration<double, std::milli> (DSPmain::workIntervalMs + 10.0));

            std::thread changer ([&]
            {
                bakes.push_back (secondsOf ([&]
                {
                    setRaw (processor, ParameterSet::ID::bass, value);

                    while (! takeHandedOver())
                        std::this_thread::yield();
                }));
            });
            changer.join();
        }

        const juce::String codes[] { "Z00_XL01_W00", "Z01_XR03_W02" };

        for (int run = 0; run < 21; ++run)
            loads.push_back (secondsOf ([&] { engine.loadImpulse (18, 0, codes[run % 2], "1"); }));

        std::cout << "one bake after a parameter change on a thread other than the message thread after a quiet\n"
                     "spell, by the engine's thread, from the change until handed over: median "
                  << milliseconds (median (bakes)) << " of 41\n"
                  << "load one slot (read, unscramble, decode, then bake): median " << milliseconds (median (loads))
                  << " of 21\n\n";
    }

    if (wanted ("block"))
    {
        std::cout << "processBlock against a bare juce::dsp::Convolution with the same 2 x 9644 response,\n"
                     "48 kHz stereo, median per block of 25 rounds of 1 s of audio each:\n";

        for (const int blockSize : { 64, 128, 512 })
        {
            const auto cost = measureBlockCost (blockSize);
            std::printf ("  %4d samples: processBlock %s, bare convolution %s, ratio %.3f\n", blockSize,
                         microseconds (cost.plugin).toRawUTF8(), microseconds (cost.bare).toRawUTF8(), cost.plugin / cost.bare);
        }
    }

    if (wanted ("sliced"))
    {
        std::cout << "\nprocessBlock cost per sample when prepared for 1024 samples and called with smaller blocks,\n"
                     "against prepared for the block size itself (median of 15 rounds of 1 s of audio):\n";

        for (const int calledSize : { 16, 64, 128, 512 })
        {
            const auto sliced = costPerSample (1024, calledSize);
            const auto matched = costPerSample (calledSize, calledSize);
            std::printf ("  %4d-sample blocks: prepared 1024 %.1f ns/sample, prepared %d %.1f ns/sample, ratio %.2f\n",
                         calledSize, sliced * 1.0e9, calledSize, matched * 1.0e9, sliced / matched);
        }
    }

    if (wanted ("pool"))
    {
        constexpr int blockSize = 256, rounds = 8;
        const auto costs = measurePoolCosts (blockSize, ParameterSet::ID::mix, rounds);
        const auto& plain = costs.plain;
        const auto& automated = costs.automated;

        std::printf ("\nprocessBlock on a pool of %d audio threads taking the blocks in turn, against one thread:\n"
                     "48 kHz stereo, %d-sample blocks handed out in real time, %d runs of 375 blocks per case on one\n"
                     "settled processor, the cases in turn; timed on the thread from just before the block's\n"
                     "parameter change (delivered there, right before processBlock, as VST3 hosts do) to the end\n"
                     "of processBlock; median (worst) per block:\n",
                     hostPoolSize, blockSize, rounds);

        const auto print = [] (const char* what, const PoolCost& cost)
        {
            std::printf ("  %-32s one thread %s (%s), pool %s (%s), pool / one %.3f\n", what,
                         microseconds (cost.one.median()).toRawUTF8(), microseconds (cost.one.worst()).toRawUTF8(),
                         microseconds (cost.pool.median()).toRawUTF8(), microseconds (cost.pool.worst()).toRawUTF8(),
                         cost.ratio());
        };

        print ("without automation:", plain);
        print ("\"mix\" changed in every block:", automated);
        std::printf ("  pool / one with automation, over pool / one without: %.3f (target at most 1.1)\n%s",
                     automated.ratio() / plain.ratio(),
                     costs.realTime ? "  (these audio threads, and those below, ran at real-time priority, SCHED_FIFO 70)\n"
                                    : "  (the audio threads could not get real-time priority, which needs root or an rtprio limit)\n");
    }

    if (wanted ("heard"))
    {
        constexpr int runs = 9;
        const auto elsewhere = measureChangeLatency (128, runs, ChangeDelivery::otherThread);
        const auto onPool = measureChangeLatency (128, runs, ChangeDelivery::insideBlockOnPool);

        std::printf ("\nsource parameter change (micAimX1) while audio plays in real time, 128-sample blocks, median of %d:\n"
                     "  on another thread, one audio thread:  first heard %s, fully faded in (+50 ms) %s\n"
                     "  inside the block on a pool of %d audio threads (on the thread taking it, as VST3 hosts do):\n"
                     "                                        first heard %s, fully faded in (+50 ms) %s\n",
                     runs, milliseconds (elsewhere.firstHeard).toRawUTF8(), milliseconds (elsewhere.fullyIn).toRawUTF8(),
                     hostPoolSize, milliseconds (onPool.firstHeard).toRawUTF8(), milliseconds (onPool.fullyIn).toRawUTF8());
    }

    if (wanted ("idle"))
        measureIdleWakeUps();

    // One instance only, and nothing else of the bench running: the process's CPU time is the
    // instance's (with JUCE's convolution loader, which polls every 10 ms, in both figures).
    if (wanted ("cores"))
    {
        // Two values in turn, as swinging automation; the sweep also moves the place further in
        // every block, so that no later reload finds the place it loaded last.
        std::vector<float> sweep;

        for (int x = -6; x < 6; ++x)
            sweep.push_back ((float) x);

        for (int x = 6; x > -6; --x)
            sweep.push_back ((float) x);

        struct Case { const char* what; juce::String id; std::vector<float> values; };
        const auto micAimX1 = ParameterSet::slotId (ParameterSet::ID::micAimX, 1);
        const Case cases[] { { "\"mix\" (baked) 20 <-> 80", ParameterSet::ID::mix, { 20.0f, 80.0f } },
                             { "micAimX1 (source) -4 <-> 4", micAimX1, { -4.0f, 4.0f } },
                             { "micAimX1 swept -6 .. 6 .. -6", micAimX1, sweep } };

        std::printf ("\ncores used by the whole process, one instance, one audio thread playing 64-sample blocks at\n"
                     "48 kHz in real time for 4 s (SCHED_FIFO 70), without automation and with the parameter changed\n"
                     "on that thread right before every processBlock (target: at most 0.10 core extra):\n");

        for (const auto& c : cases)
        {
            CoresUsed plain, automated;
            {
                const auto processor = settledProcessor (64);
                plain = measureCoresUsed (*processor, nullptr, {});
                automated = measureCoresUsed (*processor, c.id.toRawUTF8(), c.values);
            }

            std::printf ("  %-30s without %.3f, with %.3f, extra %.3f core (the engine's thread %.3f -> %.3f)\n",
                         c.what, plain.process, automated.process, automated.process - plain.process,
                         plain.engineThread, automated.engineThread);
        }
    }

    if (temporaryRoot)
        root.deleteRecursively();

    return 0;
}
