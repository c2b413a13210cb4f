/*
 * Renders deterministic synthetic impulse responses. render clamps its arguments, draws a speaker
 * character from a generator seeded by the cabinet, and builds a click plus a noise burst seeded
 * by cabinet, microphone and position. It passes this through a series of biquad stages for the
 * enclosure, cone break-up, microphone voice and placement. Then it delays the result, adds a
 * darker inverted reflection, fades the tail and normalises the peak. renderWav encodes that
 * buffer as a WAV in memory.
 */
#include "SyntheticResponse.h"

#include "engine/CabinetTable.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

namespace SyntheticResponse
{
namespace
{
    struct MicrophoneVoice
    {
        // Also lowered by lateral offset, angle and distance in render before use.
        double rollOffHz;   // where the top end goes
        double presenceHz;  // the microphone's own presence lift
        float presenceDb;
        float lowDb;        // body below 250 Hz
    };

    // Dynamics roll off early with a presence lift; condensers reach higher;
    // ribbons are dark and full. Indices follow the microphone table.
    constexpr MicrophoneVoice microphoneVoices[CabinetTable::numMicrophones] {
        { 7800.0,  5200.0, 4.5f,  0.0f }, // 57
        { 14500.0, 9000.0, 1.5f,  1.0f }, // 87
        { 6200.0,  3000.0, 1.0f,  3.0f }, // 122
        { 7000.0,  3800.0, 2.0f,  2.0f }, // 160
        { 16500.0, 11000.0, 3.0f, -2.0f }, // 184
        { 9200.0,  4500.0, 3.5f, -1.0f }, // 421M
        { 8600.0,  4000.0, 2.5f,  1.5f }, // 421V
        { 10500.0, 6000.0, 3.0f,  0.5f }, // 441
        { 8200.0,  5800.0, 5.0f, -0.5f }, // 545D
        { 9800.0,  3200.0, 4.0f, -1.5f }, // 906
        { 12500.0, 7000.0, 2.0f,  0.5f }, // FH
        { 5600.0,  2400.0, 1.5f,  3.5f }, // VR2
    };

    /** Low resonance of the enclosure from the speaker layout the folder name starts with. */
    double layoutResonanceHz (int cabinet)
    {
        // For example, a folder name starting "412" gives 80 Hz; any layout not listed gives 95
        // Hz.
        const auto layout = CabinetTable::folderName (cabinet).substring (0, 3);

        if (layout == "112") return 108.0;
        if (layout == "210") return 128.0;
        if (layout == "412") return 80.0;
        return 95.0;
    }

    float decibels (double db) { return juce::Decibels::decibelsToGain ((float) db); }

    // A fresh filter per call means no state carries over between stages; each stage runs once
    // over the whole buffer, in series.
    void applyFilter (juce::AudioBuffer<float>& buffer, const juce::IIRCoefficients& coefficients)
    {
        juce::IIRFilter filter;
        filter.setCoefficients (coefficients);
        filter.processSamples (buffer.getWritePointer (0), buffer.getNumSamples());
    }
}

juce::AudioBuffer<float> render (int cabinet, int microphone, int micAimX, int micAimZ, int micDegree)
{
    cabinet = juce::jlimit (0, CabinetTable::numCabinets - 1, cabinet);
    // Clamping keeps the index into microphoneVoices valid.
    microphone = juce::jlimit (0, CabinetTable::numMicrophones - 1, microphone);

    const auto lateral = juce::jlimit (-6, 6, micAimX);
    // micAimZ is held as -2..0, so its magnitude becomes the distance step 0..2.
    const auto distance = juce::jlimit (0, 2, std::abs (micAimZ));
    const auto angle = juce::jlimit (0, 2, micDegree);
    const auto& voice = microphoneVoices[microphone];

    // Each cabinet gets its own speaker: resonance and break-up spread around the layout's.
    juce::Random cabinetCharacter (0x5eed0000 + cabinet);
    // nextDouble is in [0, 1), so for a 412 layout the resonance lands in 72..88 Hz and the
    // break-up lands in 1760..2860 Hz.
    const auto resonanceHz = layoutResonanceHz (cabinet) * (0.9 + 0.2 * cabinetCharacter.nextDouble());
    const auto breakUpHz = 2200.0 * (0.8 + 0.5 * cabinetCharacter.nextDouble());
    const auto breakUpDb = 4.0 + 4.0 * cabinetCharacter.nextDouble();

    // Off-centre the break-up moves (unevenly, so left and right differ) and loses edge.
    const auto breakUpAtPlace = breakUpHz * (1.0 + 0.035 * lateral + 0.01 * std::abs (lateral));
    // The factors stay positive: the worst case for a 57 is 7800 × 0.58 × 0.8 × 0.88 ≈ 3185 Hz.
    const auto rollOffHz = voice.rollOffHz * (1.0 - 0.07 * std::abs (lateral)) * (1.0 - 0.1 * angle)
                           * (1.0 - 0.06 * distance);

    juce::AudioBuffer<float> response (1, length);
    response.clear();
    auto* samples = response.getWritePointer (0);

    // Excitation: a click and a short burst of noise that is different at every position.
    samples[0] = 1.0f;
    // lateral + 6 (0..12) and distance × 3 + angle + 1 (1..9) each fit below 16, and microphone is
    // below 16, so each position gets its own seed.
    juce::Random texture (((cabinet * 16 + microphone) * 16 + lateral + 6) * 16 + distance * 3 + angle + 1);

    // The noise decays with a 40-sample time constant, about 0.25% of its start by sample 239.
    for (int i = 1; i < 240; ++i)
        samples[i] = 0.04f * (2.0f * texture.nextFloat() - 1.0f) * std::exp (-(float) i / 40.0f);

    applyFilter (response, juce::IIRCoefficients::makeHighPass (sampleRate, resonanceHz * 0.7, 0.9));
    applyFilter (response, juce::IIRCoefficients::makePeakFilter (sampleRate, resonanceHz, 1.8, decibels (7.0)));
    // The extra term adds 3 dB of body right at the cone and none at distance 2.
    applyFilter (response, juce::IIRCoefficients::makeLowShelf (sampleRate, 250.0, 0.7,
                                                                decibels (voice.lowDb + 1.5 * (2 - distance))));
    applyFilter (response, juce::IIRCoefficients::makePeakFilter (sampleRate, breakUpAtPlace, 2.5,
                                                                  decibels (breakUpDb - 0.4 * std::abs (lateral))));
    // A dip just above the break-up peak.
    applyFilter (response, juce::IIRCoefficients::makePeakFilter (sampleRate, breakUpAtPlace * 1.3, 3.0, decibels (-6.0)));
    // Gain runs from 6 dB at lateral -6 down to 0 dB at +6, which makes left and right differ.
    applyFilter (response, juce::IIRCoefficients::makePeakFilter (sampleRate, breakUpAtPlace * 1.75, 4.0,
                                                                  decibels (3.0 - 0.5 * lateral)));
    applyFilter (response, juce::IIRCoefficients::makePeakFilter (sampleRate, voice.presenceHz, 1.2, decibels (voice.presenceDb)));
    applyFilter (response, juce::IIRCoefficients::makeHighShelf (sampleRate, 2500.0, 0.7, decibels (-3.5 * angle)));
    // Two stacked low-passes at the same frequency steepen the roll-off.
    applyFilter (response, juce::IIRCoefficients::makeLowPass (sampleRate, rollOffHz, 0.6));
    applyFilter (response, juce::IIRCoefficients::makeLowPass (sampleRate, rollOffHz, 0.9));

    // Distance: the sound arrives later, and a darker reflection from the room follows.
    juce::AudioBuffer<float> placed (1, length);
    placed.clear();
    // For distance 0, 1 and 2: delay is 0, 14 and 28 samples, the reflection comes at 110, 194 and
    // 278, and its gain is -0.10, -0.22 and -0.34.
    const auto delay = 14 * distance;
    const auto reflectionDelay = delay + 110 + 70 * distance;
    const auto reflectionGain = -(0.1f + 0.12f * (float) distance);

    // Samples pushed past the end by the delay are dropped.
    placed.addFrom (0, delay, response, 0, 0, length - delay);

    juce::AudioBuffer<float> reflection (response);
    // The reflection is a low-passed copy of the undelayed response, added with negative gain.
    applyFilter (reflection, juce::IIRCoefficients::makeLowPass (sampleRate, 3000.0, 0.7));
    placed.addFrom (0, reflectionDelay, reflection, 0, 0, length - reflectionDelay, reflectionGain);

    // End in silence, and further away is quieter.
    auto* out = placed.getWritePointer (0);
    constexpr int fadeLength = 1200;

    // A raised cosine falls from 1 to exactly 0 over the last 1200 samples, so the final sample is
    // silent.
    for (int i = 0; i < fadeLength; ++i)
        out[length - fadeLength + i] *= 0.5f * (1.0f + std::cos (juce::MathConstants<float>::pi * (float) i / (float) (fadeLength - 1)));

    const auto peak = placed.getMagnitude (0, 0, length);

    // The guard skips gain on a silent buffer; otherwise the peak becomes 0.9 at distance 0 and
    // 0.9 / 1.7 ≈ 0.53 at distance 2.
    if (peak > 0.0f)
        placed.applyGain (0.9f / (1.0f + 0.35f * (float) distance) / peak);

    return placed;
}

juce::MemoryBlock renderWav (int cabinet, int microphone, int micAimX, int micAimZ, int micDegree)
{
    const auto response = render (cabinet, microphone, micAimX, micAimZ, micDegree);

    juce::MemoryBlock wav;
    juce::WavAudioFormat format;

    // The writer owns the stream. Both are destroyed at the end of the if, which completes the
    // data in wav before it is returned; if no writer is created, the block returned is empty.
    if (std::unique_ptr<juce::AudioFormatWriter> writer { format.createWriterFor (new juce::MemoryOutputStream (wav, false),
                                                                                  sampleRate, 1, 24, {}, 0) })
        writer->writeFromAudioSampleBuffer (response, 0, response.getNumSamples());

    return wav;
}
}
