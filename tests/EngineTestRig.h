#pragma once

#include "TestHelpers.h"
#include "DSPmainTestAccess.h"
#include "NullProcessor.h"
#include "TestImpulseArchive.h"

#include "engine/CabinetTable.h"
#include "engine/DSPmain.h"
#include "engine/ParameterSet.h"
#include "engine/PluginAudioProcessor.h"

#include <mutex>
#include <vector>

/** Holds a parameter tree of the real layout without the rest of the processor. */
class ParameterHost : public NullProcessor
{
public:
    ParameterHost()
        : juce::AudioProcessor (BusesProperties()
                                    .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                    .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    {
    }

    juce::AudioProcessorValueTreeState tree { *this, nullptr, ParameterSet::stateType,
                                              PluginAudioProcessor::createParameterLayout() };
};

/** Sets a parameter to a raw value the way a host or an attachment does (listeners are called). */
inline void setParameter (juce::AudioProcessorValueTreeState& tree, const juce::String& id, float rawValue)
{
    auto* parameter = tree.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (rawValue));
}

/** An engine over a parameter tree and catalogue tables that a test fills itself. */
struct EngineTestRig
{
    static constexpr int irLength = 9644;

    EngineTestRig()
    {
        positionEntryNames.resize (CabinetTable::numCabinets);
        microphoneEntryIndex.resize (CabinetTable::numCabinets);
        cabinetInDefaultArchive.resize (CabinetTable::numCabinets);

        for (int cabinet = 0; cabinet < CabinetTable::numCabinets; ++cabinet)
        {
            auto& names = positionEntryNames.getReference (cabinet);
            names.resize (CabinetTable::numMicrophones);

            for (auto& list : names)
                for (int i = 0; i < CabinetTable::numPositions; ++i)
                    list.add ({});

            microphoneEntryIndex.getReference (cabinet).insertMultiple (0, 0, CabinetTable::numMicrophones);
        }

        irFolder = dataRoot.irFolder();
        irFolder.createDirectory();
        engine = std::make_unique<DSPmain> (host.tree, positionEntryNames, microphoneEntryIndex,
                                            irFolder, cabinetInDefaultArchive);

        // The engine's own first loads find the empty tables: let them be over before a
        // test fills the tables or the slots.
        DSPmainTestAccess::holdWhenIdle (*engine);
    }

    /** Sets a parameter and returns once the engine has done what the change asks of it
        (a slot's reload may follow on the engine's own thread), so that the test goes on
        from a settled engine. Tests of a busy engine set parameters with setParameter. */
    void set (const juce::String& id, float rawValue)
    {
        setParameter (host.tree, id, rawValue);

        if (engine != nullptr)
            DSPmainTestAccess::holdWhenIdle (*engine);
    }

    void setSlot (const char* base, int slot, float rawValue) { set (ParameterSet::slotId (base, slot), rawValue); }

    /** Prepares and returns once the engine has taken the preparation up: one that found the
        engine busy is left to its thread. Tests of a busy engine call engine->prepare. */
    void prepare (int channels = 2, double sampleRate = 48000.0, int blockSize = 512)
    {
        engine->prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) channels });
        idle();
    }

    /** Asks for a bake and returns once it is handed over, wherever it ran. */
    void rebuild()
    {
        engine->rebuildImpulse();
        idle();
    }

    /** The engine held once it has done all it was asked (loads, reloads, bakes): read what
        its thread writes while holding this. */
    std::unique_lock<std::mutex> idle() { return DSPmainTestAccess::holdWhenIdle (*engine); }

    /** Puts a response straight into a slot, as a successful load would. */
    void fillSlot (int slot, const std::vector<float>& samples)
    {
        const auto held = idle();
        auto& buffer = engine->slotImpulse[slot - 1];
        buffer.setSize (1, irLength);
        buffer.clear();
        buffer.copyFrom (0, 0, samples.data(), juce::jmin (irLength, (int) samples.size()));
        engine->slotLoaded[slot - 1] = true;
    }

    /** Writes an archive for one cabinet and microphone and records its entries in the tables,
        as the catalogue scan would. */
    juce::File installArchive (int cabinet, int microphone, const std::vector<TestImpulseArchive::Entry>& entries,
                               bool inDefaultArchive = false)
    {
        const auto folderName = CabinetTable::folderName (cabinet);
        const auto archive = irFolder.getChildFile (inDefaultArchive ? juce::String ("DEFAULT.cab") : folderName + ".cab");
        TestImpulseArchive::write (archive, folderName, CabinetTable::microphoneName (microphone), entries);

        // The engine's thread reads the tables while it loads.
        const auto held = idle();
        auto& names = positionEntryNames.getReference (cabinet).getReference (microphone);

        for (int i = 0; i < (int) entries.size(); ++i)
            names.set (i, entries[(size_t) i].storedName);

        microphoneEntryIndex.getReference (cabinet).set (microphone, 1);
        cabinetInDefaultArchive.set (cabinet, inDefaultArchive);
        return archive;
    }

    /** What a slot holds, read under the engine lock (a reload may still be running). */
    std::vector<float> slotSamples (int slot) const
    {
        const auto held = DSPmainTestAccess::hold (*engine);
        const auto& buffer = engine->slotImpulse[slot - 1];

        if (buffer.getNumChannels() == 0)
            return {};

        return { buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples() };
    }

    /** The pending response, or an empty buffer when none is pending. */
    juce::AudioBuffer<float> takePending()
    {
        const juce::SpinLock::ScopedLockType lock (engine->handOffLock);

        if (! std::exchange (engine->impulsePending, false))
            return {};

        return std::move (engine->pendingImpulse);
    }

    TemporaryDataRoot dataRoot;
    ParameterHost host;
    DSPmain::PositionEntryNames positionEntryNames;
    DSPmain::MicrophoneEntryIndex microphoneEntryIndex;
    juce::File irFolder;
    juce::Array<bool> cabinetInDefaultArchive;
    std::unique_ptr<DSPmain> engine;
};

/** Largest magnitude of the samples. */
inline float peakOf (const std::vector<float>& samples)
{
    float peak = 0.0f;

    for (auto s : samples)
        peak = juce::jmax (peak, std::abs (s));

    return peak;
}

/** A decaying, sign-alternating response: not symmetric, so that filters and
    channels can be told apart. */
inline std::vector<float> testResponse (float peak = 0.8f, int length = 2000, float decay = 0.995f)
{
    std::vector<float> samples ((size_t) length);
    float level = peak;

    for (int i = 0; i < length; ++i)
    {
        samples[(size_t) i] = level * std::sin (0.3f * (float) i + 0.5f);
        level *= decay;
    }

    samples[0] = peak;
    return samples;
}

inline std::vector<float> channelOf (const juce::AudioBuffer<float>& buffer, int channel)
{
    return { buffer.getReadPointer (channel), buffer.getReadPointer (channel) + buffer.getNumSamples() };
}

inline float maxAbsDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    float worst = a.size() == b.size() ? 0.0f : std::numeric_limits<float>::infinity();

    for (size_t i = 0; i < juce::jmin (a.size(), b.size()); ++i)
        worst = juce::jmax (worst, std::abs (a[i] - b[i]));

    return worst;
}
