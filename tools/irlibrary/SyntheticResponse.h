#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Speaker-like impulse responses made up for the library generator and the tests.

    Not recordings: a short excitation through filters that stand for the cabinet
    (low resonance by speaker layout, cone break-up), the microphone (presence and
    roll-off) and the position (lateral place darkens and shifts the break-up,
    distance adds delay, loses bass and brings a room reflection, angle tilts the
    top end). Every cabinet, microphone and position sounds different, and the
    same arguments always give the same samples. */
namespace SyntheticResponse
{
    constexpr double sampleRate = 48000.0;
    constexpr int length = 4800;

    /** One channel of `length` samples; position steps as the parameters hold them
        (micAimX -6..6, micAimZ -2..0, micDegree 0..2). */
    juce::AudioBuffer<float> render (int cabinet, int microphone, int micAimX, int micAimZ, int micDegree);

    /** The response as a mono 24-bit WAV file at `sampleRate`. */
    juce::MemoryBlock renderWav (int cabinet, int microphone, int micAimX, int micAimZ, int micDegree);
}
