#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Identifiers of the 42 host parameters.

    Per-slot parameters exist twice; their identifiers are the base name followed
    by the slot digit, built with slotId() so that each name is written once.
*/
namespace ParameterSet
{
    constexpr int numParameters = 42;
    constexpr int numSlots = 2;
    constexpr int numExportTargets = 14;
    constexpr int defaultExportTarget = 13;

    /** State type of the parameter tree and root tag of every state blob. */
    inline constexpr const char* stateType = "parametros";

    namespace ID
    {
        inline constexpr const char* bass = "bass";
        inline constexpr const char* mid = "mid";
        inline constexpr const char* treble = "treble";
        inline constexpr const char* freq = "freq";
        inline constexpr const char* gain = "gain";
        inline constexpr const char* listen = "listen";
        inline constexpr const char* volume = "volume";
        inline constexpr const char* mix = "mix";
        inline constexpr const char* magic = "magic";
        inline constexpr const char* wowfx = "wowfx";
        inline constexpr const char* exportTarget = "export";
        inline constexpr const char* power = "power";

        // Per-slot base names: use slotId() to get the real identifier.
        inline constexpr const char* bypass = "bypass";
        inline constexpr const char* cabinets = "cabinets";
        inline constexpr const char* microphones = "microphones";
        inline constexpr const char* slotVolume = "volume";
        inline constexpr const char* pan = "pan";
        inline constexpr const char* offset = "offset";
        inline constexpr const char* lowcut = "lowcut";
        inline constexpr const char* highcut = "highcut";
        inline constexpr const char* linkcut = "linkcut";
        inline constexpr const char* phase = "phase";
        inline constexpr const char* micAimX = "micAimX";
        inline constexpr const char* micAimZ = "micAimZ";
        inline constexpr const char* micDegree = "micDegree";
        inline constexpr const char* easySlider = "easySlider";
        inline constexpr const char* swap = "swap";
    }

    /** "cabinets" and slot 2 give "cabinets2". Slots are numbered 1 and 2. */
    juce::String slotId (const char* baseName, int slot);

    /** The identifier with its first letter in upper case, as hosts show it. */
    juce::String displayNameFor (const juce::String& identifier);

    /** Item texts of the "export" choice, in target-index order. */
    juce::StringArray exportTargets();

    /** Raw (denormalised) value truncated toward zero, as everything that wants an integer reads it. */
    int readInt (const juce::AudioProcessorValueTreeState& tree, const juce::String& identifier);
    float readRaw (const juce::AudioProcessorValueTreeState& tree, const juce::String& identifier);
}
