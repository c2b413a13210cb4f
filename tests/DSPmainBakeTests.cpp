/*
 * Checks how the engine bakes its two slots' responses into one stereo response. Each case fills
 * the slots with synthetic responses, sets parameters, and takes the pending response. It then
 * compares that response with a reference built here: the same response run through a 20 Hz
 * high-pass and a 20 kHz low-pass, then scaled. BakeRig fixes two distinct slot responses and adds
 * a helper that applies settings, prepares and rebuilds before taking the result. The cases cover
 * pan, polarity and mix weights, bypass, trim and volume gain, the tone stages, the export copy,
 * superseded bakes, the voicing modes and baking with no prepare at all.
 */
#include "EngineTestRig.h"

#include "engine/MicPositionCode.h"

using namespace ParameterSet;

namespace
{
    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    constexpr double rate = 48000.0;
    // A Q of 1/√2 makes these second-order cuts Butterworth, with a maximally flat passband.
    const float cutQ = (float) (1.0 / std::sqrt (2.0));

    std::vector<float> filtered (std::vector<float> samples, Coefficients::Ptr coefficients)
    {
        juce::dsp::IIR::Filter<float> filter (coefficients);
        // Each call starts from a cleared filter state, so earlier runs leave no tail behind.
        filter.reset();

        for (auto& s : samples)
            s = filter.processSample (s);

        return samples;
    }

    /** A slot response after its default cuts (20 Hz and 20 kHz), scaled. */
    std::vector<float> afterDefaultCuts (const std::vector<float>& response, float scale)
    {
        std::vector<float> samples (response);
        // The response is padded with zeros, or cut, to the 9644 samples that every baked response
        // here has, so the cuts' tails are kept up to that length.
        samples.resize (9644, 0.0f);
        samples = filtered (samples, Coefficients::makeHighPass (rate, 20.0f, cutQ));
        samples = filtered (samples, Coefficients::makeLowPass (rate, 20000.0f, cutQ));

        for (auto& s : samples)
            s *= scale;

        return samples;
    }

    // Two different responses, so a test can tell which slot's sound reached the output.
    const auto response1 = testResponse (0.8f, 2000, 0.995f);
    const auto response2 = testResponse (0.6f, 1500, 0.99f);

    struct BakeRig : EngineTestRig
    {
        BakeRig()
        {
            fillSlot (1, response1);
            fillSlot (2, response2);
        }

        /** Prepares (which bakes the responses waiting for it) and returns the latest response. */
        juce::AudioBuffer<float> bakeWith (std::initializer_list<std::pair<juce::String, float>> settings)
        {
            for (const auto& [id, value] : settings)
                set (id, value);

            prepare();
            // Any response left pending by prepare is dropped first, so the one returned comes
            // from a bake made after every setting above.
            rebuildLatest();
            return takePending();
        }

        void rebuildLatest()
        {
            takePending();
            rebuild();
        }
    };

    constexpr float tolerance = 2.0e-6f;
}

TEST (DSPmainBake, SlotWeightsFollowMixPanAndPolarity)
{
    struct Case
    {
        const char* name;
        float pan1, phase1, mix;
        float leftWeight, rightWeight;
    };

    // With slot 2 left out, the weights are consistent with 0.25 at centre, moved linearly by pan,
    // halved or zeroed by mix and negated by phase. For example, pan 25 gives 0.25 − 0.125 = 0.125
    // on the left and 0.375 on the right; mix 50 at centre gives 0.125 on each side.
    const Case cases[] {
        { "centred", 0, 0, 0, 0.25f, 0.25f },
        { "fully left", -50, 0, 0, 0.5f, 0.0f },
        { "fully right", 50, 0, 0, 0.0f, 0.5f },
        { "half right", 25, 0, 0, 0.125f, 0.375f },
        { "inverted", 0, 1, 0, -0.25f, -0.25f },
        { "inverted, half left", -25, 1, 0, -0.375f, -0.125f },
        { "half the mix", 0, 0, 50, 0.125f, 0.125f },
        { "only slot 2", 0, 0, 100, 0.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        // A fresh rig for each case, so no setting carries over from the previous one.
        BakeRig rig;
        // Slot 2 is kept out of the sum by its bypass, so only slot 1's weights show.
        const auto baked = rig.bakeWith ({ { slotId (ID::pan, 1), c.pan1 }, { slotId (ID::phase, 1), c.phase1 },
                                           { ID::mix, c.mix }, { slotId (ID::bypass, 2), 1.0f } });
        ASSERT_EQ (baked.getNumChannels(), 2) << c.name;
        ASSERT_EQ (baked.getNumSamples(), 9644) << c.name;

        EXPECT_LT (maxAbsDifference (channelOf (baked, 0), afterDefaultCuts (response1, c.leftWeight)), tolerance) << c.name;
        EXPECT_LT (maxAbsDifference (channelOf (baked, 1), afterDefaultCuts (response1, c.rightWeight)), tolerance) << c.name;
    }
}

TEST (DSPmainBake, SameResponseInvertedAgainstItselfCancelsToSilence)
{
    // At mix 50 both slots get equal weights, and slot 2 is inverted, so identical responses are
    // expected to cancel exactly, not just within tolerance.
    EngineTestRig rig;
    rig.fillSlot (1, response1);
    rig.fillSlot (2, response1);
    rig.setSlot (ID::phase, 2, 1.0f);
    rig.set (ID::mix, 50.0f);
    rig.prepare();

    const auto baked = rig.takePending();
    ASSERT_EQ (baked.getNumSamples(), 9644);
    EXPECT_EQ (baked.getMagnitude (0, 9644), 0.0f);
}

TEST (DSPmainBake, BypassSilencesASlotButItsPeakIsStillMeasured)
{
    BakeRig rig;
    // With slot 1 bypassed, only slot 2 remains: 0.25 at centre, halved by mix 50, gives 0.125 in
    // both channels.
    const auto baked = rig.bakeWith ({ { slotId (ID::bypass, 1), 1.0f }, { ID::mix, 50.0f } });

    const auto expected = afterDefaultCuts (response2, 0.125f);
    EXPECT_LT (maxAbsDifference (channelOf (baked, 0), expected), tolerance);
    EXPECT_LT (maxAbsDifference (channelOf (baked, 1), expected), tolerance);

    // Each slot's peak is compared with its response after the default cuts at unit scale, so
    // bypass is expected not to affect what is measured.
    EXPECT_NEAR (rig.engine->slotPeak[0], peakOf (afterDefaultCuts (response1, 1.0f)), 1.0e-6f);
    EXPECT_NEAR (rig.engine->slotPeak[1], peakOf (afterDefaultCuts (response2, 1.0f)), 1.0e-6f);
}

TEST (DSPmainBake, EasyTrimAndSlotVolumeScaleTheSlotBeforeItsPeakIsTaken)
{
    struct Case
    {
        float swap, easySlider, volume, gain;
    };

    // The cases show trim acting only when swap is 1 (easySlider 0, 5, 10 gives 0.8, 1.0, 1.2;
    // with swap 0 the gain is 1.0). Slot volume 50 is unity, 100 is +6 dB (about 1.995) and 0 is
    // −50 dB.
    const Case cases[] { { 1, 0, 50, 0.8f }, { 1, 10, 50, 1.2f }, { 1, 5, 50, 1.0f }, { 0, 0, 50, 1.0f },
                         { 0, 5, 100, std::pow (10.0f, 6.0f / 20.0f) }, { 1, 10, 0, 1.2f * std::pow (10.0f, -50.0f / 20.0f) } };

    for (const auto& c : cases)
    {
        BakeRig rig;
        const auto baked = rig.bakeWith ({ { slotId (ID::swap, 1), c.swap }, { slotId (ID::easySlider, 1), c.easySlider },
                                           { slotId (ID::slotVolume, 1), c.volume }, { ID::mix, 0.0f } });

        // Scaling before rather than after the 20 Hz high-pass rounds differently, and
        // that filter's poles sit close to 1: compare relative to the response's peak.
        const auto expected = afterDefaultCuts (response1, 0.25f * c.gain);
        EXPECT_LT (maxAbsDifference (channelOf (baked, 0), expected), 5.0e-4f * peakOf (expected))
            << c.swap << " " << c.easySlider << " " << c.volume;
        // The tolerance grows with the gain, so louder cases are not held to a tighter relative
        // bound.
        EXPECT_NEAR (rig.engine->slotPeak[0], peakOf (afterDefaultCuts (response1, c.gain)), 1.0e-5f * c.gain);
    }
}

TEST (DSPmainBake, ToneStagesAtTheirNeutralSettingsChangeNothingAndListenIsANarrowBandPass)
{
    BakeRig rig;
    const auto neutral = rig.bakeWith ({ { ID::mix, 0.0f } });
    const auto mixed = afterDefaultCuts (response1, 0.25f);
    EXPECT_LT (maxAbsDifference (channelOf (neutral, 0), mixed), tolerance);

    rig.set (ID::bass, 100.0f);
    // Setting a parameter on a prepared rig is expected to leave a new bake pending without
    // another prepare.
    EXPECT_GT (maxAbsDifference (channelOf (rig.takePending(), 0), mixed), 1.0e-3f) << "the bass stage is live";
    // Bass goes back to 50, its neutral setting, so that only listen shapes the next comparison.
    rig.set (ID::bass, 50.0f);

    rig.set (ID::freq, 50.0f);
    rig.set (ID::listen, 1.0f);
    // The test expects freq 50 with listen on to act as a band-pass at 3 kHz with Q 25 on the
    // neutral mix.
    const auto expected = filtered (mixed, Coefficients::makeBandPass (rate, 3000.0f, 25.0f));
    EXPECT_LT (maxAbsDifference (channelOf (rig.takePending(), 0), expected), 1.0e-4f);
}

TEST (DSPmainBake, ExportCopyIsTheLeftChannelOfTheHandedOffResponse)
{
    BakeRig rig;
    const auto baked = rig.bakeWith ({ { slotId (ID::pan, 2), -30.0f } });

    // idle keeps the engine's thread out of the way while combinedImpulseCopy is read.
    const auto idle = rig.idle();
    ASSERT_EQ (rig.engine->combinedImpulseCopy.getNumChannels(), 1);
    // The export copy is expected to equal the baked left channel exactly, panned slot included.
    EXPECT_EQ (maxAbsDifference (channelOf (rig.engine->combinedImpulseCopy, 0), channelOf (baked, 0)), 0.0f);
}

TEST (DSPmainBake, OnlyTheLatestOfTwoBakesIsHandedOff)
{
    BakeRig rig;
    rig.prepare();
    rig.takePending();

    rig.set (ID::mix, 0.0f);
    // Two bakes are requested back to back. Only the second (mix 100: slot 2 alone at 0.25) is
    // expected to be handed off, and the next take is expected to be empty.
    rig.set (ID::mix, 100.0f);

    const auto baked = rig.takePending();
    EXPECT_LT (maxAbsDifference (channelOf (baked, 0), afterDefaultCuts (response2, 0.25f)), tolerance);
    EXPECT_EQ (rig.takePending().getNumSamples(), 0);
}

TEST (DSPmainBake, VoicingModesKeepIdenticalChannelsIdenticalAndShapeTheSound)
{
    BakeRig plain;
    const auto plainBake = plain.bakeWith ({});

    for (const auto* mode : { ID::magic, ID::wowfx })
    {
        BakeRig rig;
        const auto baked = rig.bakeWith ({ { mode, 1.0f } });

        // Both modes must leave the two channels bit-identical, yet differ audibly (above 1e-4)
        // from the plain bake.
        EXPECT_EQ (maxAbsDifference (channelOf (baked, 0), channelOf (baked, 1)), 0.0f) << mode;
        EXPECT_GT (maxAbsDifference (channelOf (baked, 0), channelOf (plainBake, 0)), 1.0e-4f) << mode;
    }
}

TEST (DSPmainBake, WowfxVoicingIsDesignedByTheNextBakeOnly)
{
    BakeRig rig;
    rig.prepare();
    rig.set (ID::wowfx, 1.0f);
    const auto first = rig.takePending();
    // The first bake after wowfx is switched on is expected to clear voicingDirty, so later bakes
    // reuse the filters it designed.
    EXPECT_FALSE (rig.engine->voicingDirty);

    // A panned slot makes the side filter audible: a later bake in the same mode
    // must give the same response as the first one (filters reused, not redesigned).
    rig.setSlot (ID::pan, 1, -50.0f);
    const auto panned = rig.takePending();
    rig.setSlot (ID::pan, 1, 0.0f);
    const auto again = rig.takePending();

    EXPECT_GT (maxAbsDifference (channelOf (panned, 0), channelOf (panned, 1)), 1.0e-3f);
    EXPECT_LT (maxAbsDifference (channelOf (again, 0), channelOf (first, 0)), 1.0e-5f);
}

// With no audio device nothing is ever prepared; the bake works on the responses at
// their own rate and must not wait for a device.
TEST (DSPmainBake, BakesWithoutEverBeingPreparedAndAPrepareDoesNotBake)
{
    EngineTestRig rig;
    rig.fillSlot (1, response1);
    rig.fillSlot (2, response2);
    rig.set (ID::mix, 0.0f);

    // No prepare has run, yet setting mix alone is expected to leave a full bake pending.
    const auto baked = rig.takePending();
    ASSERT_EQ (baked.getNumSamples(), 9644);
    EXPECT_LT (maxAbsDifference (channelOf (baked, 0), afterDefaultCuts (response1, 0.25f)), tolerance);

    rig.prepare (2, 44100.0, 64);
    // prepare takes channels, sample rate and block size here.
    EXPECT_EQ (rig.takePending().getNumSamples(), 0) << "a prepare does not bake";

    rig.rebuild();
    const auto afterPrepare = rig.takePending();
    ASSERT_EQ (afterPrepare.getNumSamples(), 9644);
    EXPECT_LT (maxAbsDifference (channelOf (afterPrepare, 0), channelOf (baked, 0)), tolerance)
        << "the device's rate and block size do not change the response";
}

TEST (DSPmainBake, AnEngineLoadsBothSlotsFromTheLibraryAndBakesWithNoPrepare)
{
    EngineTestRig rig;
    const auto code = MicPositionCode::fromSteps (0, 0, 0);
    // Slot 2 is pointed at slot 1's cabinet and microphone, and both aims are set to 0, so both
    // slots resolve to the one archive entry installed below.
    const int cabinet = (int) ParameterSet::readRaw (rig.host.tree, slotId (ID::cabinets, 1));
    const int microphone = (int) ParameterSet::readRaw (rig.host.tree, slotId (ID::microphones, 1));
    rig.setSlot (ID::cabinets, 2, (float) cabinet);
    rig.setSlot (ID::microphones, 2, (float) microphone);
    rig.setSlot (ID::micAimX, 1, 0.0f);
    rig.setSlot (ID::micAimX, 2, 0.0f);
    rig.installArchive (cabinet, microphone, { { TestImpulseArchive::storedNameFor (code), TestImpulseArchive::wavBytes (response1) } });

    // A second engine over the filled tables, built as the processor builds its own.
    DSPmain engine (rig.host.tree, rig.positionEntryNames, rig.microphoneEntryIndex, rig.irFolder, rig.cabinetInDefaultArchive);
    // Waits until the new engine's own thread is done before its slot and hand-off state is read.
    DSPmainTestAccess::holdWhenIdle (engine);

    EXPECT_TRUE (engine.slotLoaded[0] && engine.slotLoaded[1]);
    // The hand-off fields are read under the same lock that guards them.
    const juce::SpinLock::ScopedLockType lock (engine.handOffLock);
    EXPECT_TRUE (engine.impulsePending);
    EXPECT_EQ (engine.pendingImpulse.getNumSamples(), 9644);
}
