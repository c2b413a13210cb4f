// BrimvaultBench: what the plug-in costs, measured side by side in one run.
//
//   BrimvaultBench [--library-root FOLDER]
//
// Without an argument the full library (35 cabinets x 12 microphones x 117
// positions, about 0.6 GB) is generated into a temporary folder and removed at
// the end; with --library-root it is generated there once and reused by later runs.

#include "tools/irlibrary/LibraryWriter.h"
#include "engine/CabinetTable.h"
#include "engine/DataFolders.h"
#include "engine/ParameterSet.h"
#include "engine/PluginAudioProcessor.h"
#include "editor/PluginAudioProcessorEditor.h"

#include <BinaryData.h>

#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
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

        juce::Random random (1);
        juce::AudioBuffer<float> noise (2, 48000);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < noise.getNumSamples(); ++i)
                noise.setSample (channel, i, 0.5f * (2.0f * random.nextFloat() - 1.0f));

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
}

namespace
{
    /** Bytes of decoded pictures the image cache holds for the embedded artwork. */
    juce::int64 decodedArtworkBytes (int& pictures)
    {
        juce::int64 bytes = 0;
        pictures = 0;

        for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        {
            int size = 0;
            const auto* data = BinaryData::getNamedResource (BinaryData::namedResourceList[i], size);
            // The cache keys a picture decoded from memory by the data's address.
            const auto image = juce::ImageCache::getFromHashCode ((juce::int64) (juce::pointer_sized_int) data);

            if (image.isValid())
            {
                bytes += (juce::int64) image.getWidth() * image.getHeight() * (image.hasAlphaChannel() ? 4 : 3);
                ++pictures;
            }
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

    void measureEditor()
    {
        PluginAudioProcessor processor;
        processor.prepareToPlay (48000.0, 512);

        std::unique_ptr<juce::AudioProcessorEditor> editor;
        const auto residentBefore = residentBytes();
        const auto first = openEditor (processor, editor);
        const auto residentAfter = residentBytes();
        closeEditor (processor, editor);
        const auto second = openEditor (processor, editor);

        int pictures = 0;
        const auto artwork = decodedArtworkBytes (pictures);
        closeEditor (processor, editor);

        std::printf ("open the editor (build and first paint): first in the process %s, second %s\n"
                     "decoded artwork held while it is open: %d pictures, %.1f MB "
                     "(process memory grew by %.1f MB with the first editor)\n\n",
                     milliseconds (first).toRawUTF8(), milliseconds (second).toRawUTF8(), pictures,
                     (double) artwork / 1.0e6, (double) (residentAfter - residentBefore) / 1.0e6);
    }
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    juce::File root;
    bool temporaryRoot = true;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);

        if (arg == "--library-root" && i + 1 < argc)
        {
            root = juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]);
            temporaryRoot = false;
        }
        else
        {
            std::cout << "Usage: BrimvaultBench [--library-root FOLDER]\n";
            return arg == "--help" ? 0 : 1;
        }
    }

    if (temporaryRoot)
        root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                   .getNonexistentChildFile ("brimvault-bench-" + juce::String::toHexString (juce::Random().nextInt64()), {}, false);

    ::setenv (DataFolders::rootVariable, root.getFullPathName().toRawUTF8(), 1);
    const auto irFolder = irFolderBelow (root);

    std::cout << "Brimvault benchmark\n"
              << "machine: " << juce::SystemStats::getCpuModel() << ", " << juce::SystemStats::getNumCpus()
              << " logical CPUs, " << juce::SystemStats::getOperatingSystemName() << "\n"
              << "JUCE " << juce::SystemStats::getJUCEVersion() << "\n\n";

    if (irFolder.findChildFiles (juce::File::findFiles, false, "*.cab").size() < CabinetTable::numCabinets + 1)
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
    }

    // First: the first editor of the process finds the image cache empty.
    measureEditor();

    // The catalogue scan reads the directory of every archive.
    {
        std::vector<double> times;

        for (int run = 0; run < 7; ++run)
            times.push_back (secondsOf ([] { PluginAudioProcessor processor; }));

        std::cout << "construct a processor over the full library (catalogue scan included): median "
                  << milliseconds (median (times)) << " of 7\n";
    }

    {
        PluginAudioProcessor processor;
        processor.prepareToPlay (48000.0, 512);
        feedSilence (processor, 512, 512);
        auto& engine = *processor.dspMain;

        std::vector<double> bakes, loads;
        float value = 0.0f;

        for (int run = 0; run < 41; ++run)
        {
            value = value == 40.0f ? 60.0f : 40.0f;
            bakes.push_back (secondsOf ([&] { setRaw (processor, ParameterSet::ID::bass, value); }));
        }

        const juce::String codes[] { "Z00_XL01_W00", "Z01_XR03_W02" };

        for (int run = 0; run < 21; ++run)
            loads.push_back (secondsOf ([&] { engine.loadImpulse (18, 0, codes[run % 2], "1"); }));

        std::cout << "one bake after a parameter change:         median " << milliseconds (median (bakes)) << " of 41\n"
                  << "load one slot (read, unscramble, decode, then bake): median " << milliseconds (median (loads))
                  << " of 21\n\n";
    }

    std::cout << "processBlock against a bare juce::dsp::Convolution with the same 2 x 9644 response,\n"
                 "48 kHz stereo, median per block of 25 rounds of 1 s of audio each:\n";

    for (const int blockSize : { 64, 128, 512 })
    {
        const auto cost = measureBlockCost (blockSize);
        std::printf ("  %4d samples: processBlock %s, bare convolution %s, ratio %.3f\n", blockSize,
                     microseconds (cost.plugin).toRawUTF8(), microseconds (cost.bare).toRawUTF8(), cost.plugin / cost.bare);
    }

    if (temporaryRoot)
        root.deleteRecursively();

    return 0;
}
