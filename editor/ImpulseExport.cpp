/*
 * Exports the combined impulse response. The selected picker ID is mapped to a rate and gain by
 * targetFor, and the engine's response is copied through withExportCopy. renderImpulse resamples,
 * scales and peak-limits that copy. A save dialog is opened through the dialog owner; its answer
 * writes the buffer as a one-channel WAV, built in memory first and then handed to
 * replaceFileWith. The picker is set back to the idle item after each attempt.
 */
#include "ImpulseExport.h"

#include "../engine/PluginAudioProcessor.h"
#include "../menu/FileReplacement.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace
{
    // Rates of item IDs 1 to 13, in the order of the "export" choices.
    constexpr double targetRates[] { 48000.0, 48000.0, 48000.0, 48000.0, 48000.0, 44100.0, 48000.0,
                                     44100.0, 48000.0, 44100.0, 48000.0, 96000.0, 48000.0 };

    // Together, these limit the peak: a result whose peak exceeds -0.1 dBFS (about 0.98855 linear)
    // is scaled so its peak becomes exactly 0.9885.
    constexpr float normalisedPeak = 0.9885f;
    constexpr float normaliseAboveDecibels = -0.1f;

    void tellWriteFailed (tolvermarch::Dialogs& dialogs, const juce::File& file)
    {
        dialogs.tell ("Export failed",
                      "The impulse response could not be saved as\n"
                          + file.getFullPathName()
                          + "\n\nCheck that the folder can be written to and that the disk has room.");
    }
}

ImpulseExport::Target ImpulseExport::targetFor (int itemId)
{
    double rate = 44100.0;

    if (itemId >= 1 && itemId <= (int) std::size (targetRates))
        rate = targetRates[itemId - 1];

    // Gain follows the rate alone: item 6 gives 44100 Hz and 0.75 dB, item 12 gives 96000 Hz and
    // -6 dB, and item 1 gives 48000 Hz and 0 dB. An ID outside 1 to 13 falls back to 44100 Hz and
    // so to 0.75 dB.
    const float gain = rate == 44100.0 ? 0.75f : (rate == 96000.0 ? -6.0f : 0.0f);
    return { rate, gain };
}

ImpulseExport::ImpulseExport (PluginAudioProcessor& p, juce::ComboBox& box)
    : processor (p), picker (box)
{
}

void ImpulseExport::exportImpulse()
{
    const int itemId = picker.getSelectedId();

    // Item 14 and above never export, so a call while the picker rests on the idle entry does
    // nothing.
    if (itemId >= exportIdleItemId)
        return;

    // The copy is taken under the engine lock, so a state save in progress
    // (stateSyncPending) has no bearing on it.
    const auto target = targetFor (itemId);
    juce::AudioBuffer<float> rendered;

    // rendered stays empty when there is no engine or the copy callback does not run, which leads
    // to the "Nothing to export" message below.
    if (processor.dspMain != nullptr)
        processor.dspMain->withExportCopy ([&] (const juce::AudioBuffer<float>& copy, juce::dsp::Gain<float>& gain)
        {
            rendered = renderImpulse (copy, target, gain);
        });

    if (rendered.getNumSamples() > 0)
    {
        // The answer arrives only while this export (and so its dialogs) exists.
        dialogs.chooseFile (createExportChooser (defaultExportFile()),
                            [this, rendered, rate = target.sampleRate] (const juce::File& file)
        {
            // An empty File is what arrives when the dialog is dismissed; nothing is written.
            if (file == juce::File())
                return;

            if (! writeImpulseFile (rendered, rate, bitDepth, file))
                tellWriteFailed (dialogs, file);
        });
    }
    else
    {
        dialogs.tell ("Nothing to export",
                      "No impulse response has been loaded yet, so there is nothing to save.");
    }

    // This runs whether or not a file was chosen yet. If the notification leads back here, the
    // idle check at the top returns at once.
    picker.setSelectedId (exportIdleItemId, juce::sendNotification);
}

juce::AudioBuffer<float> ImpulseExport::renderImpulse (const juce::AudioBuffer<float>& source, Target target,
                                                       juce::dsp::Gain<float>& gain)
{
    // With no channels the length is 0, and an empty one-channel buffer is returned.
    const int sourceLength = source.getNumChannels() > 0 ? source.getNumSamples() : 0;
    // Output length scales with the rate ratio: 48000 source samples become 44100 at 44.1 kHz, or
    // 96000 at 96 kHz.
    const int length = (int) ((double) sourceLength * (target.sampleRate / sourceSampleRate));

    juce::AudioBuffer<float> result (1, juce::jmax (0, length));
    result.clear();

    if (result.getNumSamples() == 0)
        return result;

    // Zeros past the end: rounding in the interpolator's position may read one sample further.
    juce::AudioBuffer<float> input (1, sourceLength + 8);
    input.clear();
    input.copyFrom (0, 0, source, 0, 0, sourceLength);

    // A fresh interpolator each call, so no history from an earlier export leaks in. The speed is
    // source rate over target rate; for example, 48000 / 44100 means about 1.088 input samples per
    // output sample.
    juce::LagrangeInterpolator interpolator;
    interpolator.process (sourceSampleRate / target.sampleRate, input.getReadPointer (0),
                          result.getWritePointer (0), result.getNumSamples());

    // The gain object is passed in, and its setting is changed here before it is applied in place.
    gain.setGainDecibels (target.gainDecibels);
    juce::dsp::AudioBlock<float> block (result);
    gain.process (juce::dsp::ProcessContextReplacing<float> (block));

    const float peak = result.getMagnitude (0, result.getNumSamples());

    // Example: a peak of 1.2 (about +1.6 dB) is scaled by 0.9885 / 1.2, about 0.824; a peak of 0.5
    // (about -6 dB) is left alone. A silent result (peak 0) is never divided by.
    if (peak > 0.0f && juce::jmax (20.0f * std::log10 (peak), -100.0f) > normaliseAboveDecibels)
        result.applyGain (normalisedPeak / peak);

    return result;
}

tolvermarch::Dialogs::FileRequest ImpulseExport::createExportChooser (const juce::File& initialFile)
{
    tolvermarch::Dialogs::FileRequest request;
    request.title = "Please save your IR";
    request.initialFile = initialFile;
    request.patterns = "*.wav";
    request.save = true;
    request.warnAboutOverwriting = true;
    return request;
}

juce::File ImpulseExport::defaultExportFile()
{
    // Minimal installations have no documents folder, and saving into it would fail.
    auto folder = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);

    if (! folder.isDirectory())
        folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    return folder.getChildFile ("MyIR.wav");
}

bool ImpulseExport::writeImpulseFile (const juce::AudioBuffer<float>& buffer, double sampleRate,
                                      int bitsPerSample, const juce::File& file)
{
    // A null or directory target, or a buffer without a channel or sample, fails before anything
    // is written.
    if (file == juce::File() || file.isDirectory()
        || buffer.getNumChannels() < 1 || buffer.getNumSamples() < 1)
        return false;

    // The whole file is made in memory first: writing it out is then the only step that can fail.
    juce::MemoryBlock wav;
    {
        auto stream = std::make_unique<juce::MemoryOutputStream> (wav, false);
        juce::WavAudioFormat format;
        // The writer gets one channel at the given rate and bit depth, with no metadata.
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream.get(), sampleRate, 1,
                                                                                 bitsPerSample, {}, 0));
        if (writer == nullptr)
            return false;

        // Once the writer exists it owns the stream; if creation fails, the unique_ptr still owns
        // it and deletes it on return.
        stream.release();

        // Only the first channel's pointer is used.
        if (! writer->writeFromFloatArrays (buffer.getArrayOfReadPointers(), 1, buffer.getNumSamples()))
            return false;
    }

    // The writer is destroyed at the end of the block above, which completes the WAV data before
    // the block is handed over.
    return tolvermarch::replaceFileWith (file, wav);
}
