/*
 * Checks the impulse export from end to end. A five-point Lagrange resampler, written out in
 * double precision with the gain and the -0.1 dBFS normalisation applied, gives the reference that
 * rendered buffers and written 24-bit WAV files are measured against. ExportRig wires a ComboBox
 * picker to ImpulseExport over a ProcessorTestRig, with a HOME of its own and RecordingDialogs
 * answering every file request at once, so choosing an item runs the whole export before choose
 * returns. Further tests force write failures and check the folder is left as it was, compare a
 * processor that never played with one that did, and race a baking thread against reads of the
 * export copy.
 */
#include "ProcessorTestRig.h"

#include "editor/ImpulseExport.h"
#include "engine/ParameterSet.h"
#include "menu/Dialogs.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <csignal>
#include <sys/resource.h>

namespace
{
    /** The interpolator's output i lies at input time i * ratio - 2 (its latency of two
        samples): the Lagrange polynomial through the five input samples ending at
        floor (i * ratio), written out from its definition in double precision. */
    std::vector<double> lagrangeResample (const std::vector<float>& input, double ratio, int numOutput)
    {
        // Indices outside the input read as zero. At a ratio of 1 this makes output i equal input
        // i - 2, so outputs 0 and 1 are zero.
        const auto at = [&] (long index) { return index >= 0 && index < (long) input.size() ? (double) input[(size_t) index] : 0.0; };
        std::vector<double> output ((size_t) numOutput);

        for (int i = 0; i < numOutput; ++i)
        {
            // Example at 44.1 kHz: the ratio is 48000 / 44100 ≈ 1.0884, so output 100 sits at t ≈
            // 108.84, with newest = 108 and x ≈ 0.84, and the value falls between inputs 106 and
            // 107.
            const double t = i * ratio;
            const auto newest = (long) std::floor (t);
            const double x = t - (double) newest;   // relative to the middle node at -0, nodes -2..2
            double value = 0.0;

            // Sums the five Lagrange basis polynomials, each equal to 1 at its own node k - 2 and
            // 0 at the other four, weighted by the sample that node stands for.
            for (int k = 0; k < 5; ++k)
            {
                double basis = 1.0;

                for (int j = 0; j < 5; ++j)
                    if (j != k)
                        basis *= (x - (j - 2)) / (double) (k - j);

                // Node k maps to input newest - 4 + k, so the middle node (k = 2) is input newest
                // - 2, which gives the two samples of latency.
                value += basis * at (newest - 4 + k);
            }

            output[(size_t) i] = value;
        }

        return output;
    }

    /** What the export should hold: resampled, scaled by the gain, normalised above -0.1 dBFS. */
    std::vector<double> expectedExport (const std::vector<float>& source, double rate, double gainDb)
    {
        // The length scales with the rate and truncates: 9644 samples give 9644 * 44100 / 48000 =
        // 8860.3, so 8860, and give 19288 at 96 kHz.
        const int length = (int) ((double) source.size() * rate / 48000.0);
        // The interpolator steps through the 48 kHz input by 48000 / rate input samples for each
        // output sample.
        auto samples = lagrangeResample (source, 48000.0 / rate, length);
        double peak = 0.0;

        for (auto& s : samples)
        {
            // Turns decibels into a linear factor: +0.75 dB multiplies by about 1.090 and -6 dB by
            // about 0.501.
            s *= std::pow (10.0, gainDb / 20.0);
            peak = std::max (peak, std::abs (s));
        }

        // Only a peak above -0.1 dBFS is rescaled, to exactly 0.9885. A source peak of 0.6 lifted
        // by 0.75 dB to about 0.654 is kept, while 0.95 lifted to about 1.036 is brought down.
        if (peak > 0.0 && 20.0 * std::log10 (peak) > -0.1)
            for (auto& s : samples)
                s *= 0.9885 / peak;

        return samples;
    }

    // An exponentially decaying sine whose frequency rises with i (the squared term), scaled so
    // its largest absolute sample equals peak. The default length is the 9644 samples the engine's
    // copy holds in these tests.
    std::vector<float> decayingResponse (float peak, int length = 9644)
    {
        std::vector<float> samples ((size_t) length);

        for (int i = 0; i < length; ++i)
            samples[(size_t) i] = std::exp (-0.0015f * (float) i) * std::sin (0.3f + 0.11f * (float) i + 0.00002f * (float) (i * i));

        const auto largest = std::abs (*std::max_element (samples.begin(), samples.end(),
                                                          [] (float a, float b) { return std::abs (a) < std::abs (b); }));
        for (auto& s : samples)
            s *= peak / largest;

        return samples;
    }

    juce::AudioBuffer<float> toBuffer (const std::vector<float>& samples)
    {
        juce::AudioBuffer<float> buffer (1, (int) samples.size());
        buffer.copyFrom (0, 0, samples.data(), (int) samples.size());
        return buffer;
    }

    // A fresh Gain with no ramp, so any gain it is given applies from the first sample. The result
    // is compared with expectedExport for the same item's rate and gain.
    juce::AudioBuffer<float> render (const std::vector<float>& source, int itemId)
    {
        juce::dsp::Gain<float> gain;
        gain.setRampDurationSeconds (0.0);
        gain.prepare ({ 48000.0, 512, 1 });
        return ImpulseExport::renderImpulse (toBuffer (source), ImpulseExport::targetFor (itemId), gain);
    }

    // Filled by readWav. readable stays false, and the other fields zero or empty, when the file
    // cannot be opened or read as WAV.
    struct WavContent
    {
        bool readable = false;
        int channels = 0;
        int bits = 0;
        double rate = 0.0;
        std::vector<float> samples;
    };

    WavContent readWav (const juce::File& file)
    {
        juce::WavAudioFormat format;
        auto stream = file.createInputStream();
        WavContent content;

        if (stream == nullptr)
            return content;

        // The reader takes ownership of the released stream, and the true argument has it deleted
        // if the format rejects the data.
        std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (stream.release(), true));

        if (reader == nullptr)
            return content;

        content.readable = true;
        content.channels = (int) reader->numChannels;
        content.bits = (int) reader->bitsPerSample;
        content.rate = reader->sampleRate;
        // Reads every channel but keeps only the first; the channel count is checked on its own.
        juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
        content.samples.assign (buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples());
        return content;
    }

    // A few float roundings of the interpolator and the gain, at full scale.
    constexpr double floatArithmetic = 3.0e-7;
    // One step of 24 bits on top of that.
    constexpr double quantisation = 1.0 / 8388608.0 + floatArithmetic;

    // Compares only over the shorter of the two lengths, so a length mismatch must be caught by
    // the size check each test makes first.
    double largestDifference (const std::vector<float>& actual, const std::vector<double>& expected)
    {
        double largest = 0.0;

        for (size_t i = 0; i < std::min (actual.size(), expected.size()); ++i)
            largest = std::max (largest, std::abs ((double) actual[i] - expected[i]));

        return largest;
    }

    // The file's whole contents, used to prove that a failed write left the target's bytes as they
    // were.
    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return block;
    }

    /** Stands in for the dialogs: records what was asked and told, and picks `answer`
        (an empty file cancels; with acceptProposed, the file the dialog opened on) as
        soon as a file is asked for. */
    struct RecordingDialogs : tolvermarch::Dialogs
    {
        // Calls done before returning, so an export started by a picker change is finished when
        // that change returns.
        void chooseFile (const FileRequest& request, std::function<void (const juce::File&)> done) override
        {
            requests.push_back (request);
            done (acceptProposed ? request.initialFile : answer);
        }

        // No export path here should ask a yes/no question; an unexpected one fails the test and
        // is answered no.
        void ask (const juce::String& title, const juce::String&, const juce::String&, const juce::String&,
                  std::function<void (bool)> done) override
        {
            ADD_FAILURE() << "unexpected question: " << title;
            done (false);
        }

        void tell (const juce::String& title, const juce::String& message) override
        {
            // Joins title and message with a newline, so a test can match the title by checking
            // that the text starts with it followed by a newline.
            told.add (title + "\n" + message);
        }

        juce::File answer;
        bool acceptProposed = false;
        std::vector<FileRequest> requests;
        juce::StringArray told;
    };

    /** Points the user's home at a folder of the test while it lives. */
    struct ScopedHome
    {
        // Creates the folder before pointing HOME at it, so lookups under the home find a real
        // directory.
        explicit ScopedHome (const juce::File& folder)
        {
            folder.createDirectory();
            ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        }

        // An empty previous value ends with HOME unset, so a HOME that was set but empty is not
        // restored as empty.
        ~ScopedHome()
        {
            if (previous.isEmpty())
                ::unsetenv ("HOME");
            else
                ::setenv ("HOME", previous.toRawUTF8(), 1);
        }

        // As a member initialiser this reads HOME before the constructor body replaces it.
        const juce::String previous = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    };

    /** The export as an editor wires it: a picker whose change exports, over a processor
        that is prepared as a host would, or never (no audio device). */
    struct ExportRig
    {
        explicit ExportRig (bool withLibrary, bool prepared = true) : rig (withLibrary)
        {
            folder.createDirectory();
            // Items get ids from 1 in the order of exportTargets, so an item's id is its index
            // plus one.
            picker.addItemList (ParameterSet::exportTargets(), 1);
            // Set without notification, so building the rig exports nothing.
            picker.setSelectedId (ImpulseExport::exportIdleItemId, juce::dontSendNotification);
            // Every change of the picker starts an export. The tests check that the picker is back
            // on the idle item afterwards, which makes choosing the same target twice two separate
            // changes.
            picker.onChange = [this] { exporter.exportImpulse(); };

            // With prepared false the processor is never prepared, like one without an audio
            // device.
            if (prepared)
                rig.prepare();
        }

        // The slots load and bake once the processor plays.
        bool bake()
        {
            const auto deadline = juce::Time::getMillisecondCounter() + 20000;

            // Feeds 512-sample blocks of silence until the engine's copy holds 9644 samples,
            // giving up after 20 seconds; false means the slots never baked.
            while (engineCopy().size() != 9644)
            {
                if (juce::Time::getMillisecondCounter() > deadline)
                    return false;

                rig.processSilence (512);
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            }

            return true;
        }

        std::vector<float> engineCopy()
        {
            std::vector<float> copy;
            // withExportCopy hands over the source buffer and the gain, and only channel 0 is
            // copied. The size of the copy is how bake tells that the slots have baked.
            rig.processor->dspMain->withExportCopy ([&] (const juce::AudioBuffer<float>& source, juce::dsp::Gain<float>&)
            {
                copy.assign (source.getReadPointer (0), source.getReadPointer (0) + source.getNumSamples());
            });
            return copy;
        }

        // sendNotificationSync runs onChange, and with it the whole export, before this returns.
        void choose (int itemId) { picker.setSelectedId (itemId, juce::sendNotificationSync); }

        ProcessorTestRig rig;
        const juce::File folder = rig.dataRoot.root.getChildFile ("exports");
        const juce::File home = rig.dataRoot.root.getChildFile ("home");
        // Declared after home, so HOME already points at the test's folder when the exporter and
        // dialogs are built.
        ScopedHome scopedHome { home };
        juce::ComboBox picker;
        ImpulseExport exporter { *rig.processor, picker };
        RecordingDialogs dialogs;
        // Sends the exporter's dialogs to the recorder for as long as the rig lives.
        tolvermarch::Dialogs::ScopedReplacement replacement { dialogs };
    };
}

TEST (ImpulseExport, EachExportChoiceHasItsRateAndGain)
{
    struct Case { const char* target; double rate; float gainDb; };
    const Case cases[] {
        { "BOSS", 48000, 0 }, { "FENDER", 48000, 0 }, { "FRACTAL", 48000, 0 }, { "FRIEDMAN", 48000, 0 },
        { "HEADRUSH", 48000, 0 }, { "HOTONE", 44100, 0.75f }, { "IK MULTIMEDIA", 48000, 0 },
        { "KEMPER", 44100, 0.75f }, { "LINE6", 48000, 0 }, { "MOOER", 44100, 0.75f },
        { "NEURAL DSP", 48000, 0 }, { "STRYMON", 96000, -6.0f }, { "ZOOM", 48000, 0 },
    };
    const auto choices = ParameterSet::exportTargets();

    for (const auto& c : cases)
    {
        // A name missing from exportTargets gives index -1 and so id 0, which stops the check at
        // the assertion below.
        const int itemId = choices.indexOf (c.target) + 1;
        ASSERT_GT (itemId, 0) << c.target;
        EXPECT_EQ (ImpulseExport::targetFor (itemId).sampleRate, c.rate) << c.target;
        EXPECT_EQ (ImpulseExport::targetFor (itemId).gainDecibels, c.gainDb) << c.target;
    }

    EXPECT_EQ (choices.indexOf ("DEFAULT") + 1, ImpulseExport::exportIdleItemId);
    // Id 0, with nothing selected, falls back to 44.1 kHz and +0.75 dB.
    EXPECT_EQ (ImpulseExport::targetFor (0).sampleRate, 44100.0) << "no item selected";
    EXPECT_EQ (ImpulseExport::targetFor (0).gainDecibels, 0.75f);
}

TEST (ImpulseExport, WrittenFileIsTheResponseResampledToTheTargetsRateTimesItsGain)
{
    struct Case { int itemId; double rate; double gainDb; int length; };
    const Case cases[] {
        { 1, 48000, 0, 9644 },      // BOSS
        { 8, 44100, 0.75, 8860 },   // KEMPER
        { 10, 44100, 0.75, 8860 },  // MOOER
        { 12, 96000, -6, 19288 },   // STRYMON
    };

    // Low enough that +0.75 dB stays below -0.1 dBFS: the gain alone sets the level.
    const auto source = decayingResponse (0.6f);
    // One temporary path is reused for every case, and each write replaces the previous case's
    // file.
    const juce::TemporaryFile temporary (".wav");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.itemId);
        const auto rendered = render (source, c.itemId);
        // Writes at the target's own rate and at the exporter's bit depth, which the file must
        // report as 24 bits.
        ASSERT_TRUE (ImpulseExport::writeImpulseFile (rendered, ImpulseExport::targetFor (c.itemId).sampleRate,
                                                      ImpulseExport::bitDepth, temporary.getFile()));

        const auto file = readWav (temporary.getFile());
        ASSERT_TRUE (file.readable);
        EXPECT_EQ (file.channels, 1);
        EXPECT_EQ (file.bits, 24);
        EXPECT_EQ (file.rate, c.rate);
        // The exact length is checked first, since largestDifference looks only at the overlap.
        ASSERT_EQ ((int) file.samples.size(), c.length);
        // Allows one 24-bit step plus float rounding on each sample against the double-precision
        // reference.
        EXPECT_LE (largestDifference (file.samples, expectedExport (source, c.rate, c.gainDb)), quantisation);
    }
}

TEST (ImpulseExport, ResponsesReachingAboveMinusPointOneDecibelAreBroughtToAPeakOf0_9885)
{
    struct Case { int itemId; float sourcePeak; double expectedPeak; double tolerance; };
    const Case cases[] {
        { 1, 0.5f, 0.5, 1.0e-6 },           // 48 kHz, 0 dB: kept
        { 1, 1.0f, 0.9885, 1.0e-6 },        // 48 kHz, 0 dB: at full scale
        { 1, 0.9886f, 0.9885, 1.0e-6 },     // just above -0.1 dBFS
        { 1, 0.988f, 0.988, 1.0e-6 },       // just below it
        { 8, 0.95f, 0.9885, 1.0e-6 },       // +0.75 dB lifts it above
        { 12, 1.0f, 0.5012, 0.01 },         // -6 dB brings it below (resampled peak, about half)
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.itemId << " " << c.sourcePeak);
        const auto source = decayingResponse (c.sourcePeak);
        const auto target = ImpulseExport::targetFor (c.itemId);
        const auto rendered = render (source, c.itemId);

        // getMagnitude gives the largest absolute sample, which is the peak the normalisation acts
        // on.
        EXPECT_NEAR (rendered.getMagnitude (0, rendered.getNumSamples()), c.expectedPeak, c.tolerance);

        std::vector<float> samples (rendered.getReadPointer (0), rendered.getReadPointer (0) + rendered.getNumSamples());
        // Besides the peak, every sample must match the reference within float rounding alone,
        // since nothing is quantised before a file is written.
        EXPECT_LE (largestDifference (samples, expectedExport (source, target.sampleRate, target.gainDecibels)), floatArithmetic);
    }
}

TEST (ImpulseExport, AFailedWriteLeavesTheFolderAsItWas)
{
    const TemporaryDataRoot root;
    const auto folder = root.root.getChildFile ("exports");
    const auto response = toBuffer (decayingResponse (0.5f));
    const juce::String precious = "the user's own file";

    // Files larger than this cannot be written, as on a full disk.
    struct FileSizeLimit
    {
        // Lowers only the soft limit and keeps the hard limit, then restores both together on
        // destruction.
        explicit FileSizeLimit (rlim_t bytes)
        {
            // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending
            // the test process.
            previousHandler = std::signal (SIGXFSZ, SIG_IGN);
            getrlimit (RLIMIT_FSIZE, &previous);
            rlimit limited = previous;
            limited.rlim_cur = bytes;
            setrlimit (RLIMIT_FSIZE, &limited);
        }

        ~FileSizeLimit()
        {
            setrlimit (RLIMIT_FSIZE, &previous);
            std::signal (SIGXFSZ, previousHandler);
        }

        rlimit previous {};
        void (*previousHandler) (int) = nullptr;
    };

    struct Case
    {
        const char* name;
        std::function<juce::File()> arrange;   // returns the target
        juce::AudioBuffer<float> buffer;
        // Permission bits do not stop root, so this case is skipped when the test runs as root.
        bool skipAsRoot = false;
        bool diskFull = false;
    };

    // The user's own file at the export name, so each case can check that its bytes survive.
    const auto existingTarget = [&]
    {
        const auto target = folder.getChildFile ("MyIR.wav");
        target.replaceWithText (precious);
        return target;
    };

    const Case cases[] {
        { "directory in the way", [&] { folder.getChildFile ("MyIR.wav").createDirectory(); return folder.getChildFile ("MyIR.wav"); }, response },
        { "folder is a file", [&] { folder.getChildFile ("sub").replaceWithText (precious); return folder.getChildFile ("sub").getChildFile ("MyIR.wav"); }, response },
        { "missing folder", [&] { return folder.getChildFile ("gone").getChildFile ("MyIR.wav"); }, response },
        { "read-only folder", [&] { auto t = existingTarget(); folder.setReadOnly (true, false); return t; }, response, true },
        { "disk full", existingTarget, response, false, true },
        { "nothing to write", existingTarget, juce::AudioBuffer<float> (1, 0) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        if (c.skipAsRoot && ::geteuid() == 0)
            continue;   // permission bits do not stop root

        // Each case starts from an empty folder.
        folder.deleteRecursively();
        folder.createDirectory();
        const auto target = c.arrange();
        // Taken after arrange, so whatever the case put in place (a directory, a text file) counts
        // as the state to keep.
        const auto before = folder.findChildFiles (juce::File::findFilesAndDirectories, true);
        const auto targetBytes = bytesOf (target);

        bool written = false;
        {
            // 4096 bytes is far below the 9644 × 3 = 28932 bytes of 24-bit audio, so the write
            // cannot finish. The limit is scoped to the write alone, so the checks and later cases
            // run without it.
            const auto limit = c.diskFull ? std::make_unique<FileSizeLimit> (4096) : nullptr;
            written = ImpulseExport::writeImpulseFile (c.buffer, 48000.0, 24, target);
        }
        // Undoes the read-only case so the next case can delete and recreate the folder.
        folder.setReadOnly (false, false);

        EXPECT_FALSE (written);
        // No temporary or partial file may remain anywhere below the folder.
        EXPECT_EQ (folder.findChildFiles (juce::File::findFilesAndDirectories, true), before) << "nothing left behind";
        EXPECT_EQ (bytesAsText (bytesOf (target)), bytesAsText (targetBytes));
    }

    // A write that can succeed replaces the user's text file in place and leaves nothing else in
    // the folder.
    folder.deleteRecursively();
    folder.createDirectory();
    const auto target = existingTarget();
    ASSERT_TRUE (ImpulseExport::writeImpulseFile (response, 48000.0, 24, target));
    EXPECT_EQ (readWav (target).samples.size(), 9644u) << "replaced once written";
    EXPECT_EQ (folder.findChildFiles (juce::File::findFilesAndDirectories, true), juce::Array<juce::File> { target });
}

TEST (ImpulseExport, ChoosingATargetAsksForAFileAndWritesTheEnginesResponse)
{
    ExportRig rig (true);
    ASSERT_TRUE (rig.bake());
    // The reference is the engine's own baked copy, not a synthetic response.
    const auto source = rig.engineCopy();

    // A host saving the state raises the flag; the export goes ahead regardless.
    juce::MemoryBlock state;
    rig.rig.processor->getStateInformation (state);
    ASSERT_TRUE (rig.rig.processor->stateSyncPending.load());

    rig.dialogs.answer = rig.folder.getChildFile ("first.wav");
    // Item 8 exports at 44.1 kHz with +0.75 dB, so the file should hold 8860 samples.
    rig.choose (8);   // KEMPER

    ASSERT_EQ (rig.dialogs.requests.size(), 1u);
    const auto& request = rig.dialogs.requests.front();
    EXPECT_EQ (request.title, "Please save your IR");
    EXPECT_EQ (request.patterns, "*.wav");
    EXPECT_EQ (request.initialFile.getFileName(), "MyIR.wav");
    EXPECT_TRUE (request.save);
    EXPECT_TRUE (request.warnAboutOverwriting);

    const auto first = readWav (rig.folder.getChildFile ("first.wav"));
    ASSERT_TRUE (first.readable);
    EXPECT_EQ (first.channels, 1);
    EXPECT_EQ (first.bits, 24);
    EXPECT_EQ (first.rate, 44100.0);
    ASSERT_EQ (first.samples.size(), 8860u);
    EXPECT_LE (largestDifference (first.samples, expectedExport (source, 44100.0, 0.75)), quantisation);
    EXPECT_TRUE (rig.dialogs.told.isEmpty());
    EXPECT_EQ (rig.picker.getSelectedId(), ImpulseExport::exportIdleItemId) << "back on DEFAULT";

    rig.dialogs.answer = rig.folder.getChildFile ("second.wav");
    rig.choose (8);
    EXPECT_EQ (rig.dialogs.requests.size(), 2u) << "the same target again exports again";
    EXPECT_EQ (readWav (rig.folder.getChildFile ("second.wav")).samples.size(), 8860u);

    // With the picker on the idle item, calling the exporter directly asks for no file.
    rig.exporter.exportImpulse();   // the picker rests on DEFAULT
    EXPECT_EQ (rig.dialogs.requests.size(), 2u);
}

TEST (ImpulseExport, WhatTheUserIsToldWhenAnExportCannotBeWritten)
{
    struct Case
    {
        const char* name;
        bool withLibrary;
        std::function<juce::File (const juce::File& folder)> answer;
        int requests;
        juce::String toldTitle;   // empty: nothing told
    };

    const Case cases[] {
        { "nothing baked yet", false, [] (const juce::File& f) { return f.getChildFile ("x.wav"); }, 0, "Nothing to export" },
        { "cancelled", true, [] (const juce::File&) { return juce::File(); }, 1, {} },
        { "directory in the way", true, [] (const juce::File& f) { f.getChildFile ("x.wav").createDirectory(); return f.getChildFile ("x.wav"); }, 1, "Export failed" },
        { "folder is a file", true, [] (const juce::File& f) { f.getChildFile ("sub").create(); return f.getChildFile ("sub/x.wav"); }, 1, "Export failed" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ExportRig rig (c.withLibrary);

        // Only a rig with a library can bake; the other one exports with nothing baked.
        if (c.withLibrary)
        {
            ASSERT_TRUE (rig.bake());
        }

        rig.dialogs.answer = c.answer (rig.folder);
        // Listed after the answer is prepared, so a directory or file the case made counts as
        // already there.
        const auto before = rig.folder.findChildFiles (juce::File::findFilesAndDirectories, true);
        rig.choose (1);

        // With nothing baked no file is asked for at all; every other case asks once.
        EXPECT_EQ ((int) rig.dialogs.requests.size(), c.requests);
        EXPECT_EQ (rig.folder.findChildFiles (juce::File::findFilesAndDirectories, true), before) << "nothing written";
        EXPECT_EQ (rig.picker.getSelectedId(), ImpulseExport::exportIdleItemId);

        if (c.toldTitle.isEmpty())
        {
            EXPECT_TRUE (rig.dialogs.told.isEmpty());
        }
        else
        {
            ASSERT_EQ (rig.dialogs.told.size(), 1);
            EXPECT_TRUE (rig.dialogs.told[0].startsWith (c.toldTitle + "\n")) << rig.dialogs.told[0];
        }
    }
}

TEST (ImpulseExport, TheDialogStartsInTheDocumentsFolderOrElseInTheHomeFolder)
{
    struct Case
    {
        const char* name;
        juce::String userDirs;        // the home's .config/user-dirs.dirs, if any
        const char* documents;        // created below the home, if any
        const char* expectedFolder;   // below the home; empty: the home itself
    };

    const Case cases[] {
        { "documents folder there", {}, "Documents", "Documents" },
        { "no documents folder", {}, nullptr, "" },
        { "documents folder named by the desktop, there", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", "Dokumente", "Dokumente" },
        { "documents folder named by the desktop, missing", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", nullptr, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ExportRig rig (true);

        if (c.userDirs.isNotEmpty())
        {
            // Written under the home that ScopedHome made HOME for this rig.
            const auto userDirs = rig.home.getChildFile (".config/user-dirs.dirs");
            ASSERT_TRUE (userDirs.getParentDirectory().createDirectory());
            ASSERT_TRUE (userDirs.replaceWithText (c.userDirs));
        }

        if (c.documents != nullptr)
        {
            ASSERT_TRUE (rig.home.getChildFile (c.documents).createDirectory());
        }

        // Saving where the dialog opened must work.
        rig.dialogs.acceptProposed = true;
        rig.choose (1);

        ASSERT_EQ (rig.dialogs.requests.size(), 1u);
        // An empty expectedFolder makes getChildFile return the home itself.
        const auto expected = rig.home.getChildFile (c.expectedFolder).getChildFile ("MyIR.wav");
        EXPECT_EQ (rig.dialogs.requests.front().initialFile, expected);
        EXPECT_TRUE (rig.dialogs.told.isEmpty()) << rig.dialogs.told.joinIntoString ("\n");
        // Item 1 is written at 48 kHz, so the file holds all 9644 samples.
        EXPECT_EQ (readWav (expected).samples.size(), 9644u);
    }
}

// Without an audio device (a standalone with no output, a host that has not started
// playback) nothing is ever prepared or played, yet the export must hold the response,
// and the same one a processor gives that did play.
TEST (ImpulseExport, AProcessorThatNeverPlayedExportsWhatOneThatPlayedDoes)
{
    using namespace ParameterSet;

    struct Case
    {
        const char* name;
        std::vector<std::pair<juce::String, float>> settings;
    };

    const Case cases[] {
        { "as it starts", {} },
        { "voicing, tone, mix and a slot's position changed", { { ID::wowfx, 1.0f }, { ID::bass, 80.0f }, { ID::mix, 30.0f },
                                                                { slotId (ID::pan, 1), -30.0f }, { slotId (ID::micAimX, 2), 3.0f } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Both are built unprepared. Declared in this order, played is destroyed first, so its
        // ScopedHome restores quiet's HOME and quiet's then restores the original.
        ExportRig quiet (true, false), played (true, false);

        for (auto* rig : { &quiet, &played })
        {
            // The same bakes in the same order on both: first the engine's own first loads.
            ASSERT_EQ (rig->engineCopy().size(), 9644u);

            for (const auto& [id, value] : c.settings)
            {
                auto* parameter = rig->rig.processor->parameterTree.getParameter (id);
                // convertTo0to1 turns the plain value, such as 80 for bass, into the normalised
                // value that setValueNotifyingHost takes.
                parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
            }

            // The changed settings must bake as well, without any audio having run.
            ASSERT_EQ (rig->engineCopy().size(), 9644u);
        }

        // A device at another rate and block size, and audio through it.
        played.rig.prepare (44100.0, 256);
        // A fixed seed, so the noise is the same on every run.
        juce::Random random (3);

        // 40 two-channel blocks of 256 samples, 10240 samples in all, go through a device that
        // only the played rig has.
        for (int block = 0; block < 40; ++block)
        {
            auto buffer = noiseBlock (2, 256, random);
            played.rig.process (buffer);
        }

        // One stand-in answers both, each export in its turn.
        RecordingDialogs dialogs;
        const tolvermarch::Dialogs::ScopedReplacement replacement { dialogs };
        const auto quietFile = quiet.folder.getChildFile ("quiet.wav");
        const auto playedFile = played.folder.getChildFile ("played.wav");

        // Each answer is set just before its choose, since chooseFile answers at once with
        // whatever answer holds at that moment.
        dialogs.answer = quietFile;
        quiet.choose (8);   // KEMPER: resampled to 44.1 kHz
        dialogs.answer = playedFile;
        played.choose (8);

        EXPECT_TRUE (dialogs.told.isEmpty()) << dialogs.told.joinIntoString ("\n");
        EXPECT_EQ (readWav (quietFile).samples.size(), 8860u);
        // The two files must hold the same content: neither preparing at another rate nor playing
        // audio may change what is exported.
        EXPECT_TRUE (contentOf (quietFile) == contentOf (playedFile));
    }
}

// A bake clears the copy and fills it again; a read that overlapped one would find part
// of it zero. With both slots alike, polarity on slot 1 cancels the response, so every
// whole copy is either the full response or silence. The reads go on until both have been
// seen many times over, each after a bake, however fast the machine is.
TEST (ImpulseExport, TheCopyIsNeverReadWhileABakeRewritesIt)
{
    ProcessorTestRig rig (false);
    rig.prepare();

    std::vector<float> response (9644);

    for (size_t i = 0; i < response.size(); ++i)
        response[i] = 0.5f * std::sin (0.13f * (float) i + 0.5f);

    rig.fillSlots (response);
    auto& engine = *rig.processor->dspMain;
    std::vector<float> full;
    // The reference copy, read before the baker thread starts flipping the phase.
    engine.withExportCopy ([&] (const juce::AudioBuffer<float>& copy, juce::dsp::Gain<float>&)
    {
        full.assign (copy.getReadPointer (0), copy.getReadPointer (0) + copy.getNumSamples());
    });
    ASSERT_EQ (full.size(), 9644u);

    // Each flip of slot 1's phase between 0 and 1 switches the copy between full and silent, which
    // is what the reads tell apart.
    auto* phase = rig.processor->parameterTree.getParameter (ParameterSet::slotId (ParameterSet::ID::phase, 1));
    std::atomic<bool> stop { false };
    std::thread baker ([&]
    {
        // Flips as fast as it can until stop is set, so bakes overlap the reads as often as
        // possible.
        for (int flips = 0; ! stop; ++flips)
            phase->setValueNotifyingHost ((flips & 1) != 0 ? 1.0f : 0.0f);
    });

    int torn = 0, reads = 0, changes = 0;
    // Starts true because the reference read above was whole.
    bool lastWasWhole = true;
    // Only a guard against a hang: the loop ends on what it has seen.
    const auto deadline = juce::Time::getMillisecondCounter() + 120000;

    // 40 changes means the reads saw the copy turn silent 20 times and turn full again 20 times.
    while (changes < 40 && juce::Time::getMillisecondCounter() < deadline)
    {
        engine.withExportCopy ([&] (const juce::AudioBuffer<float>& copy, juce::dsp::Gain<float>&)
        {
            int whole = 0, silent = 0;

            // Checks every 97th sample from 1, which gives 100 points across 9644 samples, enough
            // to catch a partly cleared copy.
            for (int i = 1; i < copy.getNumSamples(); i += 97)
            {
                const auto sample = copy.getSample (0, i);
                const auto reference = full[(size_t) i];

                // Where the reference is near zero a point cannot tell full from silent, so it is
                // left out.
                if (std::abs (reference) < 0.02f)
                    continue;

                // A point within 30% of the reference counts as full, one smaller than 30% of it
                // counts as silent, and anything else counts as neither.
                if (std::abs (sample - reference) < 0.3f * std::abs (reference))
                    ++whole;
                else if (std::abs (sample) < 0.3f * std::abs (reference))
                    ++silent;
            }

            // A mix of full and silent points, or no point of either kind, marks a copy that was
            // read mid-bake.
            if ((whole != 0 && silent != 0) || whole + silent == 0)
                ++torn;
            else if ((whole != 0) != lastWasWhole)
            {
                // A whole copy whose state differs from the last whole one counts as one change.
                lastWasWhole = whole != 0;
                ++changes;
            }
        });
        ++reads;

        // Lets the baker have the engine between reads.
        std::this_thread::yield();
    }

    stop = true;
    // Joined before the checks, so the thread never outlives stop, the phase parameter or the rig
    // it uses.
    baker.join();
    EXPECT_EQ (changes, 40) << "the reads saw the bakes change the copy";
    // The number of reads shows how many whole copies the zero count of torn reads covers.
    EXPECT_EQ (torn, 0) << "of " << reads << " reads";
}
