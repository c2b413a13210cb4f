#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "../menu/Dialogs.h"

class PluginAudioProcessor;

/** Writes the combined impulse response as a mono 24-bit WAV file for the target
    chosen in the export picker. The editor owns one and hands it the picker's box.

    exportImpulse starts an export; call it only when the user picked a target in the
    list. The box's onChange also fires when automation, a preset, an A/B switch or a
    host restore changes "export", and none of those may open a save dialog. */
class ImpulseExport
{
public:
    /** The picker's "DEFAULT" entry: no export. */
    static constexpr int exportIdleItemId = 14;
    static constexpr int bitDepth = 24;
    static constexpr double sourceSampleRate = 48000.0;

    struct Target
    {
        double sampleRate;
        float gainDecibels;
    };

    /** Rate and gain of a picker item ID (1 to 13; 0 or below counts as 44100 Hz).
        Meaningless for exportIdleItemId and above, which never export. */
    static Target targetFor (int itemId);

    ImpulseExport (PluginAudioProcessor& processor, juce::ComboBox& picker);

    /** Exports for the target selected in the picker, asks for the file, and returns
        the picker to exportIdleItemId. The dialog's answer writes the file; a response
        not baked yet, or a file that could not be written, is told to the user. */
    void exportImpulse();

    /** The source resampled from 48 kHz to the target's rate by a fresh 5-point Lagrange
        interpolator, scaled by the target's gain through gain, then brought down to a
        peak of 0.9885 if it would reach above -0.1 dBFS. */
    static juce::AudioBuffer<float> renderImpulse (const juce::AudioBuffer<float>& source, Target target,
                                                   juce::dsp::Gain<float>& gain);

    /** What the save dialog is opened with: "MyIR.wav" and the like, warning before a file is replaced. */
    static tolvermarch::Dialogs::FileRequest createExportChooser (const juce::File& initialFile);

    /** "MyIR.wav" in the user's documents folder, or in the home folder when there is no documents folder. */
    static juce::File defaultExportFile();

    /** Writes channel 0 of buffer as a one-channel WAV file. The data goes to a temporary
        file beside file, which replaces file only once completely written; on failure file
        is left as it was. An empty buffer writes nothing. Returns true on success. */
    static bool writeImpulseFile (const juce::AudioBuffer<float>& buffer, double sampleRate,
                                  int bitsPerSample, const juce::File& file);

    /** The save dialog and the messages of this export: they close with it, and so with the editor. */
    tolvermarch::DialogOwner dialogs;

private:
    PluginAudioProcessor& processor;
    juce::ComboBox& picker;

    JUCE_DECLARE_NON_COPYABLE (ImpulseExport)
};
