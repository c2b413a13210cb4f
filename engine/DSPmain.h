#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include "ArchiveSource.h"
#include "CiphManager.h"
#include "IrCatalogue.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

/** The impulse-response engine: holds the two slot responses, bakes them into
    one stereo response and owns the convolution that the processor runs.

    Loads, bakes, preparation and the cached parameter values are serialised by
    one engine lock. Only JUCE's message thread carries a parameter change or a
    preparation out itself, and only when the engine is free (it never waits there
    either). Every other thread may be one of a host's audio threads, which hosts
    hand out block by block from a pool and on which VST3 hosts deliver automation:
    there a change is only recorded and the engine's background thread is woken,
    without a lock or an allocation. The background thread takes up whatever is
    left, so that a stream of automation can never keep one caller baking and no
    request is lost. The audio callback reaches the baked response only through the
    hand-off below, and never reads the library.

    Both slots are loaded by the background thread as soon as the engine exists, and
    a slot follows its cabinet, microphone, position and offset parameters however
    they change: a change only marks the slot, and the background thread reloads it
    from the latest values when they differ from what it last loaded. Under automation
    that moves in every block the background thread works no more often than once per
    workIntervalMs (see BackgroundThread). The bake runs
    at the responses' own rate and needs no audio device: an engine that is never
    prepared still bakes, so the export works without one. The background thread
    sleeps until one of these is posted.
*/
class DSPmain : public juce::Component,
                public juce::AudioProcessorValueTreeState::Listener,
                private juce::ValueTree::Listener
{
public:
    using PositionEntryNames = juce::Array<juce::Array<juce::StringArray>>;
    using MicrophoneEntryIndex = juce::Array<juce::Array<int>>;

    DSPmain (juce::AudioProcessorValueTreeState& valueTreeState,
             const PositionEntryNames& positionEntryNames,
             const MicrophoneEntryIndex& microphoneEntryIndex,
             const juce::File& irFolder,
             const juce::Array<bool>& cabinetInDefaultArchive);
    ~DSPmain() override;

    /** Prepares the convolution for the host's rate and channel count, clears the bake
        filters' state and caches all tracked parameters. Does not bake. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** Asks the background thread to load a slot (1 or 2) from its own cabinet,
        microphone and position parameters. Never waits and never allocates: the audio
        callback asks again this way for a slot that could not be read. */
    void loadSlot (int slot);

    /** Called by the audio callback: moves a pending response into the convolution.
        In real time it only tries the hand-off lock. When the host renders offline it
        may wait, so that a bounce comes out the same every time: for the lock, and for
        the convolution to have built the response, which then plays from this block
        on (the first one without fading in from the dry signal). */
    void takeUpResponse (bool offline);

    /** For a host rendering offline: returns once the background thread has done the
        work posted so far (the first loads, changes handed over with this block), or
        after a few seconds at most. The background thread does not wait for its turn
        meanwhile. */
    void waitForPostedWork();

    /** The least time from the end of one round of the background thread's loads and bakes
        to the start of the next: the convolution's fade from one response into the next.
        Responses baked more often are never heard. */
    static constexpr double workIntervalMs = 50.0;

    /** How many responses have been handed over to the audio callback so far. */
    std::uint32_t bakeCount() const noexcept { return bakesHandedOver.load (std::memory_order_relaxed); }

    /** Loads one response into a slot ("1" is slot 1, any other text slot 2)
        and bakes. Waits for a load or bake running on another thread. */
    void loadImpulse (int cabinet, int microphone, const juce::String& positionCode, const juce::String& slot);

    /** Asks for a new combined response from the two slots and the cached values. */
    void rebuildImpulse();

    // Parameter curves, read from the current raw values.
    float volume1Decibels() const;
    float volume2Decibels() const;
    float bassGainFactor() const;
    float midGainFactor() const;
    float trebleGainFactor() const;
    float freqGainFactor() const;
    bool isBypassed1() const;
    bool isBypassed2() const;
    bool isEasyMode1() const;
    bool isEasyMode2() const;
    bool isListening() const;
    float isWowfxOn() const;
    float isMagicOn() const;

    /** The tone-band curve of "bass", "mid" and "treble" (0..100 to a linear factor). */
    static float bandGainFactor (int value);
    /** The curve of "gain", the cut of the freq stage (0..100 to a linear factor). */
    static float notchGainFactor (int value);
    static int offsetSamples (int value);
    static float lowCutFrequency (int value);
    static float highCutFrequency (int value);

    /** The 27 parameters the engine follows, in registration order. */
    static const juce::StringArray& trackedParameterIds();

    /** The parameters that choose what a slot loads besides its offset: "cabinets",
        "microphones", "micAimX", "micAimZ", "micDegree" of slot 1, then of slot 2. */
    static const juce::StringArray& sourceParameterIds();

    using StereoFilter = juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>,
                                                        juce::dsp::IIR::Coefficients<float>>;
    using MonoFilter = juce::dsp::IIR::Filter<float>;

    // Everything below that the bake writes is guarded by the engine lock; other
    // threads read the meter values without it.
    juce::AudioProcessorValueTreeState& valueTreeState;
    const PositionEntryNames& positionEntryNames;
    const MicrophoneEntryIndex& microphoneEntryIndex;
    const juce::File& irFolder;
    const juce::Array<bool>& cabinetInDefaultArchive;

    const double irSampleRate = 48000.0;
    int numChannels = 1;

    juce::AudioBuffer<float> slotImpulse[2];

    /** The convolution's layout, the same whatever block size the host prepares for: the
        first convolutionHeadSize samples of the response in partitions of convolutionBlockSize,
        the rest in partitions of convolutionHeadSize, with no added latency. A call then costs
        about the same per sample whether the host calls with the size it prepared or with
        much less; the audio callback hands it blocks of at most convolutionBlockSize. */
    static constexpr int convolutionBlockSize = 64;
    static constexpr int convolutionHeadSize = 512;

    // Builds new responses for the convolution on its own thread; declared first, as both
    // convolutions use it.
    juce::dsp::ConvolutionMessageQueue convolutionQueue;
    juce::dsp::Convolution convolution { juce::dsp::Convolution::NonUniform { convolutionHeadSize }, convolutionQueue };

    juce::dsp::Gain<float> slotGain[2];
    juce::dsp::ProcessorChain<StereoFilter, StereoFilter> slotCutFilters[2];

    // Read by the editor's meters while a bake writes them.
    std::atomic<float> slotBypassGain[2] { 1.0f, 1.0f };
    int slotOffsetSamples[2] { 0, 0 };
    const int irLength = 9644;
    float slotPan[2] { 0.0f, 0.0f };
    float slotLowCutHz[2] { 20.0f, 20.0f };
    float slotHighCutHz[2] { 20000.0f, 20000.0f };
    float slotPolarity[2] { 1.0f, 1.0f };
    std::atomic<float> slotMixShare[2] { 0.0f, 0.0f };
    bool slotEasyMode[2] { false, false };
    int slotEasySlider[2] { 5, 5 };
    double cutFilterQ = 0.0;

    std::unique_ptr<CiphManager> ciphManager;

    // The hand-off: the bake moves its result in under the spin lock; the audio
    // callback only tries the lock and moves the response into the convolution.
    juce::AudioBuffer<float> pendingImpulse;
    bool impulsePending = false;
    juce::SpinLock handOffLock;

    /** Left channel of the last bake, for the export; read it through withExportCopy. */
    juce::AudioBuffer<float> combinedImpulseCopy;

    /** Runs use with the export copy and exportGain under the engine lock, so that a
        bake or preparation on another thread cannot rewrite them meanwhile. Waits
        for a load or bake that is running, and first carries out the loads and
        changes still waiting for the background thread. */
    void withExportCopy (const std::function<void (const juce::AudioBuffer<float>& copy,
                                                   juce::dsp::Gain<float>& gain)>& use);

    juce::dsp::ProcessorChain<StereoFilter, StereoFilter, StereoFilter, StereoFilter> toneFilters;
    juce::dsp::ProcessorChain<MonoFilter, MonoFilter, MonoFilter, MonoFilter, MonoFilter, MonoFilter> voicingFilters;

    float bassGain = 1.0f;
    float midGain = 1.0f;
    float trebleGain = 1.0f;
    double freqHz = 3000.0;
    float freqGain = 1.0f;
    bool listenMode = false;
    int stereoMode = 0;
    int designedMode = 0;
    bool voicingDirty = false;

    std::atomic<bool> slotLoaded[2] { false, false };

    // The bake's filters work on whole responses at their own rate, whatever the device.
    juce::dsp::ProcessSpec monoSpec { 48000.0, 9644, 1 };
    juce::dsp::ProcessSpec stereoSpec { 48000.0, 9644, 2 };

    juce::dsp::Gain<float> exportGain;

    std::atomic<float> slotPeak[2] { 0.0f, 0.0f };

private:
    friend struct DSPmainTestAccess;

    enum Tracked
    {
        offset1, offset2, volume1, volume2, pan1, pan2, bypass1, bypass2, mix,
        lowcut1, lowcut2, highcut1, highcut2, phase1, phase2, swap1, swap2,
        easySlider1, easySlider2, bass, mid, treble, freq, gain, listen, wowfx, magic,
        numTracked
    };

    static constexpr std::uint32_t bakeOnlyRequest = 1u << numTracked;
    static constexpr std::uint32_t allValues = bakeOnlyRequest - 1u;

    using EngineLock = std::unique_lock<std::mutex>;

    // Carries out the requests left by callers that found the engine busy, then lets go.
    // Carries out a request just recorded when the engine is free; never waits.
    void submitRequest();
    void wakeBackgroundThread();
    void finishAndUnlock (EngineLock&);
    bool hasRequests() const noexcept;
    bool hasWork() const noexcept;
    void applyRequests();

    void applyPreparation (const juce::dsp::ProcessSpec&);
    void resetBakeFilters();
    void cacheValues (std::uint32_t changed);
    void applyStereoModeRule();
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;

    /** What a slot was loaded from: a reload is needed only when this changes. */
    struct SlotSource
    {
        int cabinet = -1, microphone = -1;
        juce::String positionCode;
        int offsetSamples = -1;

        bool operator== (const SlotSource&) const;
        bool operator!= (const SlotSource& other) const { return ! operator== (other); }
    };

    SlotSource sourceFromParameters (int slotIndex) const;
    void loadSlotFromParameters (int slotIndex);
    void loadImpulseWhileLocked (int cabinet, int microphone, const juce::String& positionCode, int slotIndex);

    // The archive each slot read last, with its directory and, once a load needed it, the
    // part of a cabinet that this directory holds.
    struct OpenArchive
    {
        juce::File file;
        ArchiveSource* source = nullptr;    // owned by zip
        std::unique_ptr<juce::ZipFile> zip;
        IrCatalogue::CabinetPart part;
        int partCabinet = -1;               // the cabinet whose part was read; -1 for none
    };

    OpenArchive openArchives[2];
    // The most an entry may inflate to; tests lower it.
    juce::int64 entryByteLimit = ArchiveSource::maxEntryBytes;

    OpenArchive& openArchive (int slotIndex, const juce::File&, bool readAgain);
    int findEntry (OpenArchive&, int cabinet, int microphone, const juce::String& storedName, int listedEntry, bool inDefaultArchive);

    enum class EntryRead { read, tooLarge, unavailable };
    EntryRead readEntry (int slotIndex, const juce::File& archive, int cabinet, int microphone,
                         const juce::String& storedName, int listedEntry, bool inDefaultArchive,
                         juce::MemoryOutputStream& plainBytes);
    // Runs on the background thread, and for an export: file access never happens on
    // the thread of a caller that must not wait.
    void reloadMarkedSlots (EngineLock&);
    void bakeWhileLocked();

    float readRaw (Tracked) const;
    int readInt (Tracked) const;

    std::mutex engineLock;
    // Callers blocked on the engine (a load from the editor, an export): the background
    // thread lets them go first, or a stream of automated source changes could keep
    // the engine for itself round after round.
    std::atomic<int> callersWaiting { 0 };
    EngineLock waitForEngine();
    std::atomic<std::uint32_t> requestedChanges { 0 };
    std::atomic<std::uint32_t> reloadMarks { 0 };      // bit per slot
    // Counted by every wake-up of the background thread, and the count it had reached
    // when its last round began, once that round is over.
    std::atomic<std::uint32_t> postedWork { 0 }, completedWork { 0 };
    juce::WaitableEvent roundDone;
    // Offline blocks waiting for the background thread: it then takes its turn at once.
    std::atomic<int> hurryingCallers { 0 };
    std::atomic<std::uint32_t> bakesHandedOver { 0 };

    // The audio callback's side of the convolution (and the preparing thread's).
    juce::dsp::Convolution queueFlusher { juce::dsp::Convolution::Latency { 0 }, convolutionQueue };
    juce::dsp::ProcessSpec convolutionSpec { 48000.0, (juce::uint32) convolutionBlockSize, 2 };
    bool convolutionPrepared = false;
    bool convolutionHasResponse = false;
    bool responseMayBeBuilding = false;
    SlotSource loadedSource[2];
    std::atomic<bool> preparationRequested { false };
    juce::SpinLock requestedSpecLock;
    juce::dsp::ProcessSpec requestedSpec { 48000.0, 512, 1 };

    // Raw values of the tracked parameters, looked up once.
    std::atomic<float>* trackedValues[numTracked] {};

    // A parameter holds its new value before any listener hears of it, the raw value only
    // once the tree's own listener has run: a load that reads the raw values in between
    // would load what an editor has just replaced.
    juce::RangedAudioParameter* sourceParameters[10] {};
    juce::RangedAudioParameter* offsetParameters[2] {};
    int currentInt (const juce::RangedAudioParameter*) const;

    class BackgroundThread;
    std::unique_ptr<BackgroundThread> backgroundThread;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DSPmain)
};
