#include "DSPmain.h"

#include "MessageThread.h"

#include "ParameterSet.h"
#include "PluginAudioProcessor.h"

#include <cerrno>
#include <cmath>

#include <pthread.h>
#include <sched.h>
#include <semaphore.h>

/** The engine's own thread: loads the slots whose source changed (and both, once, when
    the engine is built), and takes up requests that found the engine busy or came from a
    thread that may not bake (a bake allocates and takes the engine lock). It sleeps until
    someone posts such work and wakes it; a wake-up that comes while it works is kept and
    runs it once more, so nothing posted is ever left lying.

    A round that finds work starts no sooner than workInterval after the last such round
    ended: the convolution takes up a new response only once the fade into the one before
    is over, so automation that moves in every block would otherwise have this thread bake
    for every block, nearly all of it never heard. Work after a quiet spell starts at once,
    the latest values are always carried out, and a bounce waiting for its block (or the
    engine going away) cuts the wait short. */
class DSPmain::BackgroundThread : public juce::Thread
{
public:
    // The system keeps no thread name longer than 15 characters.
    explicit BackgroundThread (DSPmain& e) : juce::Thread ("Brimvault IRs"), engine (e)
    {
        sem_init (&wakeUps, 0, 0);
    }

    // A load in progress is let finish: it takes milliseconds.
    ~BackgroundThread() override
    {
        signalThreadShouldExit();
        wake();
        hurry();
        stopThread (30000);
        sem_destroy (&wakeUps);
    }

    /** Ends a wait for the next round's turn; only callers that may wait call it. */
    void hurry() const { turnCutShort.signal(); }

    /** Takes no lock and allocates nothing (a semaphore post), so that a host's audio thread
        may call it. Wake-ups given before the thread looks for work again count as one. */
    void wake() noexcept
    {
        if (! wakePending.exchange (true))
            sem_post (&wakeUps);
    }

    void run() override
    {
        // Batch scheduling: woken by a host's audio thread that runs without real-time
        // priority, this thread must not take that thread's CPU before the block is done.
        const sched_param batch {};
        pthread_setschedparam (pthread_self(), SCHED_BATCH, &batch);

        while (! threadShouldExit())
        {
            while (sem_wait (&wakeUps) != 0 && errno == EINTR) {}

            if (threadShouldExit())
                break;

            // Wake-ups that come while this round waits for its turn are taken up by it.
            const bool working = engine.hasWork();

            if (working)
                waitForTurn();

            // Cleared before looking for work: a wake-up from now on runs another round.
            wakePending = false;

            if (threadShouldExit())
                break;

            const auto reached = engine.postedWork.load();

            while (engine.callersWaiting.load() > 0 && ! threadShouldExit())
                juce::Thread::sleep (1);

            {
                EngineLock lock (engine.engineLock);
                engine.reloadMarkedSlots (lock);
                engine.finishAndUnlock (lock);
            }

            if (working)
                lastWorkEnded = juce::Time::getMillisecondCounterHiRes();

            engine.completedWork = reached;
            engine.roundDone.signal();
        }
    }

private:
    void waitForTurn()
    {
        const double due = lastWorkEnded + DSPmain::workIntervalMs;

        while (! threadShouldExit() && engine.hurryingCallers.load() == 0)
        {
            const double now = juce::Time::getMillisecondCounterHiRes();

            if (now >= due)
                break;

            turnCutShort.wait ((int) std::ceil (due - now));
        }
    }

    DSPmain& engine;
    sem_t wakeUps;
    std::atomic<bool> wakePending { false };
    juce::WaitableEvent turnCutShort;
    double lastWorkEnded = -1.0e9;   // only this thread reads and writes it
};

DSPmain::DSPmain (juce::AudioProcessorValueTreeState& tree,
                  const PositionEntryNames& entryNames,
                  const MicrophoneEntryIndex& entryIndex,
                  const juce::File& folder,
                  const juce::Array<bool>& inDefaultArchive)
    : valueTreeState (tree),
      positionEntryNames (entryNames),
      microphoneEntryIndex (entryIndex),
      irFolder (folder),
      cabinetInDefaultArchive (inDefaultArchive)
{
    // Made before anyone can post work for it; it starts once the engine is complete.
    backgroundThread = std::make_unique<BackgroundThread> (*this);

    // Processors are normally built on the message thread. Where a host builds them on one of
    // its own threads, the message thread is learnt as soon as JUCE there writes the changed
    // parameters into the tree, which it does for every change.
    MessageThread::learn();
    valueTreeState.state.addListener (this);

    for (auto& gainStage : slotGain)
    {
        gainStage.setRampDurationSeconds (0.0);
        gainStage.prepare (monoSpec);
    }

    for (auto& chain : slotCutFilters)
        chain.prepare (monoSpec);

    toneFilters.prepare (stereoSpec);
    voicingFilters.prepare (monoSpec);

    exportGain.setRampDurationSeconds (0.0);
    exportGain.prepare (monoSpec);

    cutFilterQ = 1.0 / std::sqrt (2.0);

    ciphManager = std::make_unique<CiphManager>();

    const auto& ids = trackedParameterIds();

    for (int index = 0; index < numTracked; ++index)
    {
        trackedValues[index] = valueTreeState.getRawParameterValue (ids[index]);
        jassert (trackedValues[index] != nullptr);
    }

    for (const auto& id : ids)
        valueTreeState.addParameterListener (id, this);

    for (const auto& id : sourceParameterIds())
        valueTreeState.addParameterListener (id, this);

    jassert (sourceParameterIds().size() == (int) std::size (sourceParameters));

    for (int index = 0; index < sourceParameterIds().size(); ++index)
        sourceParameters[index] = valueTreeState.getParameter (sourceParameterIds()[index]);

    offsetParameters[0] = valueTreeState.getParameter (ids[offset1]);
    offsetParameters[1] = valueTreeState.getParameter (ids[offset2]);

    // Until a host prepares, the bake follows the processor's own layout, as its prepare will.
    auto& processor = valueTreeState.processor;
    numChannels = juce::jmax (1, processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
    cacheValues (allValues);

    // Both slots are read right away, so that the response is there before any device is.
    reloadMarks = 3u;
    backgroundThread->startThread();
    wakeBackgroundThread();
}

DSPmain::~DSPmain()
{
    valueTreeState.state.removeListener (this);

    for (const auto& id : trackedParameterIds())
        valueTreeState.removeParameterListener (id, this);

    for (const auto& id : sourceParameterIds())
        valueTreeState.removeParameterListener (id, this);

    backgroundThread.reset();
}

const juce::StringArray& DSPmain::sourceParameterIds()
{
    static const juce::StringArray ids = []
    {
        using namespace ParameterSet;
        juce::StringArray list;

        for (int slot = 1; slot <= numSlots; ++slot)
            for (auto* base : { ID::cabinets, ID::microphones, ID::micAimX, ID::micAimZ, ID::micDegree })
                list.add (slotId (base, slot));

        return list;
    }();

    return ids;
}

const juce::StringArray& DSPmain::trackedParameterIds()
{
    static const juce::StringArray ids = []
    {
        using namespace ParameterSet;
        juce::StringArray list;

        for (auto* base : { ID::offset, ID::slotVolume, ID::pan, ID::bypass })
            for (int slot = 1; slot <= numSlots; ++slot)
                list.add (slotId (base, slot));

        list.add (ID::mix);

        for (auto* base : { ID::lowcut, ID::highcut, ID::phase, ID::swap, ID::easySlider })
            for (int slot = 1; slot <= numSlots; ++slot)
                list.add (slotId (base, slot));

        for (auto* id : { ID::bass, ID::mid, ID::treble, ID::freq, ID::gain, ID::listen, ID::wowfx, ID::magic })
            list.add (id);

        return list;
    }();

    return ids;
}

//==============================================================================
// Curves

float DSPmain::bandGainFactor (int value)
{
    static constexpr float cutSideScale[] { 1.2641f, 1.2166f, 1.1868f, 1.1571f, 1.1285f,
                                            1.1f, 1.0777f, 1.0555f, 1.0277f, 1.0f };
    static constexpr float boostSideScale[] { 0.735f, 0.783f, 0.813f, 0.842f, 0.871f,
                                              0.9f, 0.933f, 0.944f, 0.972f, 1.0f };
    value = juce::jlimit (0, 100, value);

    if (value == 50)
        return 1.0f;

    if (value < 50)
    {
        const int d = 50 - value;
        return (50.0f - (float) d * cutSideScale[(d - 1) / 5]) * 0.00874f + 0.563f;
    }

    const int d = value - 50;
    return (float) d * boostSideScale[(d - 1) / 5] * 0.01546f + 1.0f;
}

float DSPmain::notchGainFactor (int value)
{
    static constexpr float scale[] { 1.7333f, 1.6f, 1.55f, 1.5f, 1.4666f, 1.4333f, 1.3916f,
                                     1.35f, 1.315f, 1.28f, 1.2641f, 1.2166f, 1.1868f, 1.1571f,
                                     1.1285f, 1.1f, 1.0777f, 1.0555f, 1.0277f, 1.0f };
    if (value <= 0)
        return 1.0f;

    value = juce::jmin (100, value);
    const float x = (float) value * scale[(value - 1) / 5];
    return (100.0f - x) * 0.00684f + 0.316f;
}

int DSPmain::offsetSamples (int value)
{
    return (int) ((double) ((float) value / 10.0f) * 4.4);
}

float DSPmain::lowCutFrequency (int value)
{
    return 20.0f * std::exp ((float) value * std::log (250.0f) / 100.0f);
}

float DSPmain::highCutFrequency (int value)
{
    return 500.0f * std::exp ((float) value * std::log (40.0f) / 100.0f);
}

float DSPmain::readRaw (Tracked index) const { return trackedValues[index]->load(); }
int DSPmain::readInt (Tracked index) const   { return (int) readRaw (index); }

float DSPmain::volume1Decibels() const  { return PluginAudioProcessor::volumeDecibels (readInt (volume1)); }
float DSPmain::volume2Decibels() const  { return PluginAudioProcessor::volumeDecibels (readInt (volume2)); }
float DSPmain::bassGainFactor() const   { return bandGainFactor (readInt (bass)); }
float DSPmain::midGainFactor() const    { return bandGainFactor (readInt (mid)); }
float DSPmain::trebleGainFactor() const { return bandGainFactor (readInt (treble)); }
float DSPmain::freqGainFactor() const   { return notchGainFactor (readInt (gain)); }
bool DSPmain::isBypassed1() const       { return readRaw (bypass1) != 0.0f; }
bool DSPmain::isBypassed2() const       { return readRaw (bypass2) != 0.0f; }
bool DSPmain::isEasyMode1() const       { return readRaw (swap1) != 0.0f; }
bool DSPmain::isEasyMode2() const       { return readRaw (swap2) != 0.0f; }
bool DSPmain::isListening() const       { return readRaw (listen) != 0.0f; }
float DSPmain::isWowfxOn() const        { return readRaw (wowfx) != 0.0f ? 1.0f : 0.0f; }
float DSPmain::isMagicOn() const        { return readRaw (magic) != 0.0f ? 1.0f : 0.0f; }

//==============================================================================
// Requests and the engine lock

void DSPmain::parameterChanged (const juce::String& parameterID, float)
{
    // The background thread reloads marked slots; this thread may be the audio thread.
    if (const int sourceIndex = sourceParameterIds().indexOf (parameterID); sourceIndex >= 0)
    {
        reloadMarks.fetch_or (sourceIndex < 5 ? 1u : 2u);
        wakeBackgroundThread();
        return;
    }

    const int index = trackedParameterIds().indexOf (parameterID);
    requestedChanges.fetch_or (index >= 0 ? 1u << index : bakeOnlyRequest);

    // The engine applies an offset when it reads a response.
    const bool offsetChanged = index == offset1 || index == offset2;

    if (offsetChanged)
        reloadMarks.fetch_or (index == offset1 ? 1u : 2u);

    submitRequest();    // never waits: elsewhere, or on a busy engine, the background thread bakes

    if (offsetChanged)
        wakeBackgroundThread();
}

void DSPmain::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&)
{
    // Never an audio thread: JUCE writes the parameters into the tree from its message thread,
    // and a restored state arrives on whichever thread the host restores it.
    MessageThread::learn();
}

void DSPmain::rebuildImpulse()
{
    requestedChanges.fetch_or (bakeOnlyRequest);
    submitRequest();
}

void DSPmain::prepare (const juce::dsp::ProcessSpec& spec)
{
    auto safeSpec = spec;
    safeSpec.maximumBlockSize = juce::jmax (1u, spec.maximumBlockSize);

    // The convolution belongs to the thread that prepares and processes. Its partitions would
    // follow the block size it is prepared for, and every call costs a whole partition's
    // transforms however few samples it carries: it gets a small block of its own instead.
    convolutionSpec = { spec.sampleRate, (juce::uint32) convolutionBlockSize, spec.numChannels };
    convolution.reset();
    convolution.prepare (convolutionSpec);
    convolutionPrepared = true;

    {
        const juce::SpinLock::ScopedLockType specLock (requestedSpecLock);
        requestedSpec = safeSpec;
    }

    preparationRequested = true;

    // A host may prepare while a bake runs elsewhere: never wait here either.
    submitRequest();
}

void DSPmain::submitRequest()
{
    // Any other thread may be one of a host's audio threads, and it need not be the one
    // that processed the last block: only the message thread bakes here.
    if (MessageThread::isKnownToBeCurrent())
    {
        EngineLock lock (engineLock, std::try_to_lock);

        if (lock.owns_lock())
        {
            finishAndUnlock (lock);
            return;
        }
    }

    wakeBackgroundThread();   // a holder may have looked for requests already
}

DSPmain::EngineLock DSPmain::waitForEngine()
{
    ++callersWaiting;
    EngineLock lock (engineLock);
    --callersWaiting;
    return lock;
}

void DSPmain::wakeBackgroundThread()
{
    // Counted first: a round that sees the count also sees what was posted before it.
    ++postedWork;

    if (backgroundThread != nullptr)
        backgroundThread->wake();
}

bool DSPmain::hasRequests() const noexcept
{
    return preparationRequested.load() || requestedChanges.load() != 0;
}

bool DSPmain::hasWork() const noexcept
{
    return reloadMarks.load() != 0 || hasRequests();
}

void DSPmain::applyRequests()
{
    if (preparationRequested.exchange (false))
    {
        juce::dsp::ProcessSpec spec;
        {
            const juce::SpinLock::ScopedLockType specLock (requestedSpecLock);
            spec = requestedSpec;
        }
        applyPreparation (spec);
    }

    if (const auto changes = requestedChanges.exchange (0); changes != 0)
    {
        cacheValues (changes);
        bakeWhileLocked();
    }
}

void DSPmain::finishAndUnlock (EngineLock& lock)
{
    // One round only: requests arriving from now on are the background thread's.
    if (hasRequests())
        applyRequests();

    lock.unlock();
}

//==============================================================================
// Preparation and cached values

void DSPmain::applyPreparation (const juce::dsp::ProcessSpec& spec)
{
    numChannels = (int) spec.numChannels;
    resetBakeFilters();
    cacheValues (allValues);
}

void DSPmain::resetBakeFilters()
{
    // Each bake starts from the state the one before it left; only a preparation clears it.
    for (auto& gainStage : slotGain)
        gainStage.reset();

    for (auto& chain : slotCutFilters)
        chain.reset();

    toneFilters.reset();
    voicingFilters.reset();
    exportGain.reset();
}

void DSPmain::cacheValues (std::uint32_t changed)
{
    const auto isChanged = [changed] (int index) { return (changed & (1u << index)) != 0; };

    for (int slot = 0; slot < 2; ++slot)
    {
        const auto forSlot = [slot] (Tracked first) { return (Tracked) (first + slot); };

        if (isChanged (forSlot (offset1)))
            slotOffsetSamples[slot] = offsetSamples (readInt (forSlot (offset1)));

        if (isChanged (forSlot (volume1)))
            slotGain[slot].setGainDecibels (PluginAudioProcessor::volumeDecibels (readInt (forSlot (volume1))));

        if (isChanged (forSlot (pan1)))
            slotPan[slot] = (float) readInt (forSlot (pan1)) / 50.0f;

        if (isChanged (forSlot (bypass1)))
            slotBypassGain[slot] = readRaw (forSlot (bypass1)) != 0.0f ? 0.0f : 1.0f;

        if (isChanged (forSlot (lowcut1)))
            slotLowCutHz[slot] = lowCutFrequency (readInt (forSlot (lowcut1)));

        if (isChanged (forSlot (highcut1)))
            slotHighCutHz[slot] = highCutFrequency (readInt (forSlot (highcut1)));

        if (isChanged (forSlot (phase1)))
            slotPolarity[slot] = readInt (forSlot (phase1)) == 1 ? -1.0f : 1.0f;

        if (isChanged (forSlot (swap1)))
            slotEasyMode[slot] = readRaw (forSlot (swap1)) != 0.0f;

        if (isChanged (forSlot (easySlider1)))
            slotEasySlider[slot] = readInt (forSlot (easySlider1));
    }

    if (isChanged (mix))
    {
        const float share = (float) readInt (mix) / 100.0f;
        slotMixShare[0] = 1.0f - share;
        slotMixShare[1] = share;
    }

    if (isChanged (bass))    bassGain = bandGainFactor (readInt (bass));
    if (isChanged (mid))     midGain = bandGainFactor (readInt (mid));
    if (isChanged (treble))  trebleGain = bandGainFactor (readInt (treble));
    if (isChanged (freq))    freqHz = 2000.0 + 20.0 * readInt (freq);
    if (isChanged (gain))    freqGain = notchGainFactor (readInt (gain));
    if (isChanged (listen))  listenMode = readRaw (listen) != 0.0f;

    if (isChanged (wowfx) || isChanged (magic))
        applyStereoModeRule();
}

void DSPmain::applyStereoModeRule()
{
    int mode = 0;

    if (numChannels == 2)
        mode = readRaw (wowfx) != 0.0f ? 1 : (readRaw (magic) != 0.0f ? 2 : 0);

    stereoMode = mode;

    if (mode != designedMode)
    {
        designedMode = mode;
        voicingDirty = true;
    }
}

//==============================================================================
// The audio callback's side

void DSPmain::takeUpResponse (bool offline)
{
    const auto moveIntoConvolution = [this]
    {
        if (! impulsePending)
            return false;

        convolution.loadImpulseResponse (std::move (pendingImpulse), irSampleRate,
                                         juce::dsp::Convolution::Stereo::yes,
                                         juce::dsp::Convolution::Trim::no,
                                         juce::dsp::Convolution::Normalise::no);
        impulsePending = false;
        return true;
    };

    bool handedOver = false;

    if (offline)
    {
        const juce::SpinLock::ScopedLockType handOff (handOffLock);
        handedOver = moveIntoConvolution();
    }
    else
    {
        const juce::SpinLock::ScopedTryLockType handOff (handOffLock);
        handedOver = handOff.isLocked() && moveIntoConvolution();
    }

    // The convolution builds a response on its loader thread and takes it up at whichever
    // block finds it ready. Offline the build runs here instead (also that of a response
    // handed over in real time just before), so that the same blocks always hear it:
    // preparing the convolution builds and installs it at once, and preparing another one
    // on the same queue runs the queue's waiting builds.
    if (handedOver)
        responseMayBeBuilding = true;

    if (offline && convolutionPrepared && responseMayBeBuilding)
    {
        if (! convolutionHasResponse)
            convolution.prepare (convolutionSpec);
        else
            queueFlusher.prepare ({ convolutionSpec.sampleRate, convolutionSpec.maximumBlockSize, 1 });

        responseMayBeBuilding = false;
    }

    convolutionHasResponse = convolutionHasResponse || handedOver;
}

void DSPmain::waitForPostedWork()
{
    const auto ticket = postedWork.load();
    const auto giveUpAt = juce::Time::getMillisecondCounter() + 10000;

    // A bounce takes every change up in its own block: the engine's thread does not wait for
    // its turn meanwhile.
    ++hurryingCallers;
    backgroundThread->hurry();

    // Signed, so that the counts may wrap.
    while ((std::int32_t) (completedWork.load() - ticket) < 0 && juce::Time::getMillisecondCounter() < giveUpAt)
        roundDone.wait (10);

    --hurryingCallers;
}
