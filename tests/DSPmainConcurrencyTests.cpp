/*
 * Checks that the engine answers at once while something holds it busy, and that no change is lost
 * when loads, automation and audio run on several threads. DSPmainTestAccess::hold keeps the
 * engine busy. Calls made meanwhile run through std::async and must return within noWait. The test
 * then checks, after release or once the engine is idle, that the deferred work was done. The
 * later cases drive a whole processor with audio blocks and compare its final response with a
 * fresh engine built from the same values and slots.
 */
#include "EngineTestRig.h"
#include "ProcessorTestRig.h"

#include "engine/MicPositionCode.h"

#include <future>
#include <thread>

using namespace ParameterSet;

namespace
{
    // Generous: a call that waits for the held lock would never finish in time.
    constexpr auto noWait = std::chrono::seconds (5);

    bool playingWithTheResponseIn (ProcessorTestRig& rig)
    {
        rig.prepare (48000.0, 256);
        rig.processSilence (256);
        // Returns whether the response was loaded within the waiting that waitForResponse allows
        // after one silent block.
        return rig.waitForResponse (256);
    }

    template <typename Fn>
    bool finishesWhileTheEngineIsBusy (Fn&& fn)
    {
        auto done = std::async (std::launch::async, std::forward<Fn> (fn));
        // True only if fn has returned before noWait runs out.
        return done.wait_for (noWait) == std::future_status::ready;
    }
}

TEST (DSPmainConcurrency, ASlotAskedForOnABusyEngineReturnsAtOnceAndIsLoadedOnTheEnginesThread)
{
    EngineTestRig rig;
    const juce::String code = "Z00_XL01_W00";
    // Installs an archive for cabinet 18 and microphone 0 holding one entry for this position
    // code.
    rig.installArchive (18, 0, { { TestImpulseArchive::storedNameFor (code), TestImpulseArchive::wavBytes (testResponse()) } });
    rig.prepare();

    {
        auto busy = DSPmainTestAccess::hold (*rig.engine);
        EXPECT_TRUE (finishesWhileTheEngineIsBusy ([&] { rig.engine->loadSlot (1); }));
        // loadSlot has returned, but the slot must not be loaded yet: the load is left to the
        // engine's thread.
        EXPECT_FALSE (rig.engine->slotLoaded[0]) << "nothing loaded while the engine was busy";
    }

    // Waits until the engine's thread has done the deferred load.
    DSPmainTestAccess::holdWhenIdle (*rig.engine);
    EXPECT_TRUE (rig.engine->slotLoaded[0]);
}

TEST (DSPmainConcurrency, ChangesAndPreparesMetByABusyEngineAreCarriedOutBeforeItLetsGo)
{
    EngineTestRig rig;
    rig.fillSlot (1, testResponse());
    rig.fillSlot (2, testResponse());
    // Prepared for one channel, so the later prepare for two channels shows as a change in
    // numChannels.
    rig.prepare (1);
    rig.takePending();

    auto busy = DSPmainTestAccess::hold (*rig.engine);

    EXPECT_TRUE (finishesWhileTheEngineIsBusy ([&] { setParameter (rig.host.tree, slotId (ID::offset, 1), 100.0f); }));
    EXPECT_TRUE (finishesWhileTheEngineIsBusy ([&] { setParameter (rig.host.tree, ID::wowfx, 1.0f); }));
    EXPECT_TRUE (finishesWhileTheEngineIsBusy ([&] { rig.engine->prepare ({ 48000.0, 512, 2 }); }));
    // Neither the offset change nor the prepare may take effect while the engine is held.
    EXPECT_EQ (rig.engine->slotOffsetSamples[0], 0);
    EXPECT_EQ (rig.engine->numChannels, 1);

    // Releases the hold and runs the requests queued meanwhile.
    DSPmainTestAccess::finish (*rig.engine, busy);

    // The offset change also marked slot 1 for the engine's thread: read once it is done.
    const auto idle = DSPmainTestAccess::holdWhenIdle (*rig.engine);
    EXPECT_EQ (rig.engine->slotOffsetSamples[0], 44);
    EXPECT_EQ (rig.engine->numChannels, 2);
    // wowfx set to 1 is expected to show up as stereoMode 1.
    EXPECT_EQ (rig.engine->stereoMode, 1);
    EXPECT_EQ (rig.takePending().getNumSamples(), 9644) << "the changes were baked";
}

TEST (DSPmainConcurrency, ChangesLeftBehindByABusyEngineAreTakenUpWithoutAnotherCall)
{
    EngineTestRig rig;
    rig.fillSlot (1, testResponse());
    rig.fillSlot (2, testResponse());
    rig.prepare();
    rig.takePending();

    {
        // The holder lets go without looking for requests, as if the change came just after it looked.
        auto busy = DSPmainTestAccess::hold (*rig.engine);
        setParameter (rig.host.tree, slotId (ID::pan, 2), 50.0f);
    }

    const auto deadline = juce::Time::getMillisecondCounter() + 5000;

    // Polls every millisecond for up to 5 s until a bake appears, with no further call made to the
    // engine.
    while (rig.takePending().getNumSamples() == 0 && juce::Time::getMillisecondCounter() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));

    DSPmainTestAccess::settle (*rig.engine);
    // Pan 50 is expected to store as 1.0 in slotPan.
    EXPECT_EQ (rig.engine->slotPan[1], 1.0f);
    EXPECT_LT (juce::Time::getMillisecondCounter(), deadline) << "the change was baked";
}

TEST (DSPmainConcurrency, AStreamOfChangesCannotKeepTheAudioThreadBaking)
{
    EngineTestRig rig;
    const juce::String code = "Z00_XL01_W00";
    rig.installArchive (18, 0, { { TestImpulseArchive::storedNameFor (code), TestImpulseArchive::wavBytes (testResponse()) } });
    rig.fillSlot (2, testResponse());
    rig.prepare();

    std::atomic<bool> running { true };
    auto automation = [&] (int seed)
    {
        juce::Random random (seed);

        while (running)
            setParameter (rig.host.tree, DSPmain::trackedParameterIds()[random.nextInt (27)], (float) random.nextInt (3));
    };

    std::thread a (automation, 1), b (automation, 2);

    for (int round = 0; round < 20; ++round)
    {
        EXPECT_TRUE (finishesWhileTheEngineIsBusy ([&] { rig.engine->loadSlot (1); })) << round;
        // The block size changes every round (64 to 83), so each prepare is a real change.
        EXPECT_TRUE (finishesWhileTheEngineIsBusy ([&] { rig.engine->prepare ({ 48000.0, (juce::uint32) (64 + round), 2 }); }))
            << round;
    }

    running = false;
    a.join();
    b.join();
}

TEST (DSPmainConcurrency, PrepareForAnEmptyBlockSizeLeavesAWorkingConvolution)
{
    EngineTestRig rig;
    rig.fillSlot (1, testResponse());
    rig.fillSlot (2, testResponse());
    // A block size of 0 is passed to prepare.
    rig.prepare (2, 48000.0, 0);
    rig.rebuild();

    auto pending = rig.takePending();
    ASSERT_EQ (pending.getNumSamples(), 9644);
    // The pending bake is loaded straight into the convolution and one sample is processed; only a
    // finite output is required.
    rig.engine->convolution.loadImpulseResponse (std::move (pending), 48000.0, juce::dsp::Convolution::Stereo::yes,
                                                 juce::dsp::Convolution::Trim::no, juce::dsp::Convolution::Normalise::no);
    juce::AudioBuffer<float> buffer (2, 1);
    buffer.setSample (0, 0, 0.5f);
    buffer.setSample (1, 0, 0.5f);
    juce::dsp::AudioBlock<float> block (buffer);
    rig.engine->convolution.process (juce::dsp::ProcessContextReplacing<float> (block));
    EXPECT_TRUE (std::isfinite (buffer.getSample (0, 0)));
}

// Loads from the user interface, automation from two threads and the audio
// callback at once; meant to run under ThreadSanitizer as well.
TEST (DSPmainConcurrency, LoadsChangesAndAudioOnSeveralThreadsEndInTheLatestSettings)
{
    ProcessorTestRig rig (true);
    auto& processor = *rig.processor;
    rig.prepare (48000.0, 256);

    std::atomic<bool> running { true };
    const auto& ids = DSPmain::trackedParameterIds();

    auto automation = [&] (int seed)
    {
        juce::Random random (seed);

        while (running)
        {
            auto* parameter = processor.parameterTree.getParameter (ids[random.nextInt (ids.size())]);
            parameter->setValueNotifyingHost (random.nextFloat());

            // One pass in eight also moves volume, on top of the tracked parameter.
            if (random.nextInt (8) == 0)
                processor.parameterTree.getParameter (ID::volume)->setValueNotifyingHost (random.nextFloat());
        }
    };

    auto userInterface = [&]
    {
        juce::Random random (99);
        const juce::String codes[] { "Z00_XL01_W00", "Z01_XR03_W02", "Z02_XC00_W01" };

        while (running)
        {
            // Each load picks slot 1's or slot 2's cabinet and microphone and one of three
            // position codes.
            const bool first = random.nextBool();
            processor.dspMain->loadImpulse (first ? ProcessorTestRig::slot1Cabinet : ProcessorTestRig::slot2Cabinet,
                                            first ? ProcessorTestRig::slot1Microphone : ProcessorTestRig::slot2Microphone,
                                            codes[random.nextInt (3)], random.nextBool() ? "1" : "2");
        }
    };

    std::thread a (automation, 1), b (automation, 2), ui (userInterface);

    juce::Random random (5);
    const auto until = juce::Time::getMillisecondCounter() + 1500;
    int blocks = 0;

    // Runs for at least 1.5 s and at least 50 blocks. Every 40th block is 128 samples long, so the
    // block size also varies.
    while (juce::Time::getMillisecondCounter() < until || blocks < 50)
    {
        auto buffer = noiseBlock (2, blocks % 40 == 39 ? 128 : 256, random);
        rig.process (buffer);
        ASSERT_TRUE (allFinite (buffer));
        ++blocks;
    }

    running = false;
    a.join();
    b.join();
    ui.join();

    ASSERT_TRUE (processor.dspMain->slotLoaded[0] && processor.dspMain->slotLoaded[1]);

    // No change may be lost: a fresh engine with the same values and slots bakes the same response.
    EngineTestRig reference;

    // The reference engine gets every tracked parameter's final raw value.
    for (const auto& id : ids)
        reference.set (id, ParameterSet::readRaw (processor.parameterTree, id));

    {
        // Source changes among them are still being reloaded on the engine's thread.
        const auto idle = DSPmainTestAccess::holdWhenIdle (*processor.dspMain);
        // The first 9644 samples of channel 0 of each loaded slot are copied while the engine is
        // held idle, so a reload still running cannot change them mid-copy.
        reference.fillSlot (1, { processor.dspMain->slotImpulse[0].getReadPointer (0),
                                 processor.dspMain->slotImpulse[0].getReadPointer (0) + 9644 });
        reference.fillSlot (2, { processor.dspMain->slotImpulse[1].getReadPointer (0),
                                 processor.dspMain->slotImpulse[1].getReadPointer (0) + 9644 });
    }
    reference.prepare (2, 48000.0, 256);
    // Rebuilt at the same rate and block size as the processor, so only the settings and slots
    // decide the response.
    reference.engine->rebuildImpulse();

    // Its own background thread may have taken the bake up: read once it is done.
    DSPmainTestAccess::holdWhenIdle (*reference.engine);
    DSPmainTestAccess::settle (*processor.dspMain);
    // Both engines bake from their final settings, and the results are then compared.
    processor.dspMain->rebuildImpulse();
    const auto expected = reference.takePending();
    ASSERT_EQ (expected.getNumSamples(), 9644);

    // The engine's thread may still be at its last round, which leaves the bake to it.
    const auto idle = DSPmainTestAccess::holdWhenIdle (*processor.dspMain);
    const auto& actual = processor.dspMain->combinedImpulseCopy;
    const auto peak = expected.getMagnitude (0, 0, 9644);
    // The tolerance is relative to the expected peak, with a floor of 1e-3 so a near-silent
    // response does not demand exact equality. A peak of 0.5 allows 5e-4.
    EXPECT_LT (maxAbsDifference (channelOf (actual, 0), channelOf (expected, 0)), 1.0e-3f * juce::jmax (peak, 1.0e-3f));
}

// A reload that takes long (here: the engine held meanwhile) must not hold up the audio callback.
TEST (DSPmainConcurrency, AStalledReloadNeverStallsTheAudioCallback)
{
    ProcessorTestRig rig (true);
    ASSERT_TRUE (playingWithTheResponseIn (rig));

    auto& engine = *rig.processor->dspMain;
    // A unit click on both channels; the left answer is kept. The 16384 silent samples that follow
    // flush the tail, so the next click starts clean.
    const auto clickAnswer = [&]
    {
        juce::AudioBuffer<float> click (2, 256);
        click.clear();
        click.setSample (0, 0, 1.0f);
        click.setSample (1, 0, 1.0f);
        rig.process (click);
        const auto answer = channelOf (click, 0);
        rig.processSilence (16384);
        return answer;
    };

    rig.processSilence (16384);
    const auto before = clickAnswer();

    {
        auto stalled = DSPmainTestAccess::hold (engine);
        // The aim change arrives while the engine is held, so the reload of slot 1 has to wait.
        setParameter (rig.processor->parameterTree, slotId (ID::micAimX, 1), 5.0f);

        // Twenty audio blocks must still finish while the engine is held.
        EXPECT_TRUE (finishesWhileTheEngineIsBusy ([&]
        {
            for (int block = 0; block < 20; ++block)
                rig.processSilence (256);
        }));

        // Alike but for float rounding (the click meets the partitions at another place);
        // another response differs by far more, as below.
        EXPECT_LT (maxAbsDifference (clickAnswer(), before), 1.0e-6f) << "the previous response plays on";
    }

    // Once the engine is free again the slot is read.
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    bool changed = false;

    // Polls every 5 ms for up to 10 s until the click answer differs clearly (above 1e-3) from
    // before.
    while (! changed && juce::Time::getMillisecondCounter() < deadline)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
        changed = maxAbsDifference (clickAnswer(), before) > 1.0e-3f;
    }

    EXPECT_TRUE (changed);
}

TEST (DSPmainConcurrency, AReloadInTheBackgroundNeverUndoesALoadOfTheNewerValue)
{
    ProcessorTestRig rig (true);
    ASSERT_TRUE (playingWithTheResponseIn (rig));

    auto& engine = *rig.processor->dspMain;
    auto& x = *rig.processor->parameterTree.getParameter (slotId (ID::micAimX, 1));
    const auto copyOfSlot = [&] { return channelOf (engine.slotImpulse[0], 0); };

    // Added after the engine's, so it hears each change first, as an editor's slider does:
    // it loads the new position, and the background thread then runs a reload of the
    // slot before the engine has heard of the change.
    struct HeardFirst : juce::AudioProcessorParameter::Listener
    {
        HeardFirst (DSPmain& e, juce::RangedAudioParameter& p) : engine (e), parameter (p) {}

        void parameterValueChanged (int, float value) override
        {
            engine.loadImpulse (ProcessorTestRig::slot1Cabinet, ProcessorTestRig::slot1Microphone,
                                MicPositionCode::fromSteps ((int) parameter.convertFrom0to1 (value), 0, 0), "1");
            // Reports a slot 1 change to the engine, so its thread runs a reload of the slot while
            // the new position is already loaded.
            engine.parameterChanged (slotId (ID::micDegree, 1), 0.0f);

            // Waits for that reload to end before recording what the slot holds.
            auto idle = DSPmainTestAccess::holdWhenIdle (engine);
            loaded = channelOf (engine.slotImpulse[0], 0);
        }

        void parameterGestureChanged (int, bool) override {}

        DSPmain& engine;
        juce::RangedAudioParameter& parameter;
        std::vector<float> loaded;
    } heardFirst (engine, x);

    // The starting slot contents, read while the engine is idle.
    const auto before = [&] { auto idle = DSPmainTestAccess::holdWhenIdle (engine); return copyOfSlot(); }();

    x.addListener (&heardFirst);
    // The listener converts this back with convertFrom0to1, so it loads position step 4.
    x.setValueNotifyingHost (x.convertTo0to1 (4.0f));
    x.removeListener (&heardFirst);

    auto idle = DSPmainTestAccess::holdWhenIdle (engine);
    EXPECT_NE (copyOfSlot(), before);
    // The slot must still hold what the listener loaded at step 4, not what the background reload
    // produced.
    EXPECT_EQ (heardFirst.loaded, copyOfSlot());
}
