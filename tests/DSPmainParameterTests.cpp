/*
 * Tests how DSPmain turns parameter values into its cached gains, frequencies and per-slot
 * settings, how it picks a stereo mode from the channel count and two switches, and when it marks
 * the voicing or bakes. They also check that it stops listening to the tree once destroyed. Most
 * tests set values through an EngineTestRig and compare the engine's cached fields with fixed
 * points or with the engine's own factor functions.
 */
#include "EngineTestRig.h"

using namespace ParameterSet;

namespace
{
    // A parameter value and the cached result expected for it.
    struct CurvePoint
    {
        int value;
        float expected;
    };
}

TEST (DSPmainParameters, ToneBandsFollowTheBandCurveWithItsStepsOfFive)
{
    EngineTestRig rig;
    rig.prepare();

    // The band curve maps 0 to 0.563, 50 to 1.0 and 100 to 1.773, but 4 gives 0.5980 and 5 gives
    // 0.5958, a dip at the step of five.
    const CurvePoint points[] { { 50, 1.0f }, { 0, 0.563f }, { 100, 1.773f }, { 25, 0.7534f },
                                { 75, 1.3366f }, { 4, 0.5980f }, { 5, 0.5958f } };

    for (const auto& point : points)
    {
        rig.set (ID::bass, (float) point.value);
        rig.set (ID::mid, (float) point.value);
        rig.set (ID::treble, (float) point.value);

        EXPECT_NEAR (rig.engine->bassGainFactor(), point.expected, 1.0e-4f) << point.value;
        // Each band's cached gain must equal its factor function for the value just set.
        EXPECT_EQ (rig.engine->bassGain, rig.engine->bassGainFactor()) << point.value;
        EXPECT_EQ (rig.engine->midGain, rig.engine->midGainFactor()) << point.value;
        EXPECT_EQ (rig.engine->trebleGain, rig.engine->trebleGainFactor()) << point.value;
    }

    EXPECT_EQ (DSPmain::bandGainFactor (50), 1.0f);
    EXPECT_GT (DSPmain::bandGainFactor (4), DSPmain::bandGainFactor (5)) << "the curve steps back at the step of five";
}

TEST (DSPmainParameters, FreqGainFollowsTheNotchCurve)
{
    EngineTestRig rig;
    rig.prepare();

    // The notch gain falls from 1.0 at 0 to 0.316 at 100, yet 96 gives more than 95.
    const CurvePoint points[] { { 0, 1.0f }, { 1, 0.9881f }, { 50, 0.5622f }, { 95, 0.3322f },
                                { 96, 0.3434f }, { 100, 0.316f } };

    for (const auto& point : points)
    {
        rig.set (ID::gain, (float) point.value);
        EXPECT_NEAR (rig.engine->freqGain, point.expected, 1.0e-4f) << point.value;
        EXPECT_EQ (rig.engine->freqGain, rig.engine->freqGainFactor()) << point.value;
    }

    rig.set (ID::freq, 0.0f);
    // The freq value 0 is 2000 Hz and 100 is 4000 Hz.
    EXPECT_EQ (rig.engine->freqHz, 2000.0);
    rig.set (ID::freq, 100.0f);
    EXPECT_EQ (rig.engine->freqHz, 4000.0);
}

TEST (DSPmainParameters, SlotValuesAreCachedConverted)
{
    EngineTestRig rig;
    rig.prepare();
    auto& engine = *rig.engine;

    // The offset values 1 and 2 give 0 samples, 3 gives 1, 50 gives 22 and 100 gives 44.
    const CurvePoint offsets[] { { 1, 0.0f }, { 2, 0.0f }, { 3, 1.0f }, { 50, 22.0f }, { 100, 44.0f } };

    for (const auto& point : offsets)
    {
        rig.setSlot (ID::offset, 1, (float) point.value);
        EXPECT_EQ (engine.slotOffsetSamples[0], (int) point.expected) << point.value;
    }

    // Each midpoint is the geometric mean of the ends, sqrt (20 × 5000) ≈ 316.23 and sqrt (500 ×
    // 20000) ≈ 3162.28, so the range is logarithmic. The tolerances are relative.
    const CurvePoint lowCuts[] { { 0, 20.0f }, { 50, 316.23f }, { 100, 5000.0f } };
    const CurvePoint highCuts[] { { 0, 500.0f }, { 50, 3162.28f }, { 100, 20000.0f } };

    for (const auto& point : lowCuts)
    {
        rig.setSlot (ID::lowcut, 1, (float) point.value);
        EXPECT_NEAR (engine.slotLowCutHz[0], point.expected, point.expected * 1.0e-5f) << point.value;
    }

    for (const auto& point : highCuts)
    {
        rig.setSlot (ID::highcut, 2, (float) point.value);
        EXPECT_NEAR (engine.slotHighCutHz[1], point.expected, point.expected * 1.0e-5f) << point.value;
    }

    // A mix of 0 gives slot 1 the whole share and 100 gives slot 2 all of it.
    rig.set (ID::mix, 0.0f);
    EXPECT_EQ (engine.slotMixShare[0], 1.0f);
    EXPECT_EQ (engine.slotMixShare[1], 0.0f);
    rig.set (ID::mix, 100.0f);
    EXPECT_EQ (engine.slotMixShare[0], 0.0f);
    EXPECT_EQ (engine.slotMixShare[1], 1.0f);

    // The pan value is divided by 50 here: -50 gives -1 and 25 gives 0.5.
    rig.setSlot (ID::pan, 2, -50.0f);
    EXPECT_EQ (engine.slotPan[1], -1.0f);
    rig.setSlot (ID::pan, 2, 25.0f);
    EXPECT_EQ (engine.slotPan[1], 0.5f);

    // The phase switch flips only its own slot's polarity.
    rig.setSlot (ID::phase, 1, 1.0f);
    EXPECT_EQ (engine.slotPolarity[0], -1.0f);
    EXPECT_EQ (engine.slotPolarity[1], 1.0f);

    // Bypass on slot 2 sets only that slot's gain to 0.
    rig.setSlot (ID::bypass, 2, 1.0f);
    EXPECT_EQ (engine.slotBypassGain[0], 1.0f);
    EXPECT_EQ (engine.slotBypassGain[1], 0.0f);
    EXPECT_TRUE (engine.isBypassed2());

    // After swap on slot 1 the slot is in easy mode, and the slider value 8 is cached as an
    // integer.
    rig.setSlot (ID::swap, 1, 1.0f);
    rig.setSlot (ID::easySlider, 1, 8.0f);
    EXPECT_TRUE (engine.slotEasyMode[0]);
    EXPECT_EQ (engine.slotEasySlider[0], 8);

    rig.setSlot (ID::slotVolume, 1, 0.0f);
    // The slot volume 0 is -50 dB, and below 100 is +6 dB.
    EXPECT_NEAR (engine.slotGain[0].getGainLinear(), std::pow (10.0f, -50.0f / 20.0f), 1.0e-6f);
    EXPECT_NEAR (engine.volume1Decibels(), -50.0f, 1.0e-4f);
    rig.setSlot (ID::slotVolume, 2, 100.0f);
    EXPECT_NEAR (engine.slotGain[1].getGainDecibels(), 6.0f, 1.0e-3f);
}

TEST (DSPmainParameters, PrepareCachesValuesSetBeforeTheEngineExisted)
{
    ParameterHost host;
    setParameter (host.tree, slotId (ID::offset, 2), 50.0f);
    setParameter (host.tree, ID::treble, 100.0f);
    setParameter (host.tree, ID::listen, 1.0f);

    DSPmain::PositionEntryNames names;
    DSPmain::MicrophoneEntryIndex entries;
    juce::File folder;
    juce::Array<bool> inDefault;
    // The engine is built over empty tables and a default folder, so it has nothing to load.
    DSPmain engine (host.tree, names, entries, folder, inDefault);
    engine.prepare ({ 44100.0, 256, 2 });

    // A prepare that found the engine's thread at its first loads is left to that thread.
    const auto idle = DSPmainTestAccess::holdWhenIdle (engine);
    // Prepare picks up values set before the engine existed: an offset of 50 becomes 22 samples
    // and a treble of 100 becomes 1.773. The mix share keeps 0.5.
    EXPECT_EQ (engine.slotOffsetSamples[1], 22);
    EXPECT_NEAR (engine.trebleGain, 1.773f, 1.0e-4f);
    EXPECT_TRUE (engine.listenMode);
    EXPECT_EQ (engine.numChannels, 2);
    EXPECT_EQ (engine.slotMixShare[0], 0.5f);
}

TEST (DSPmainParameters, StereoModeRule)
{
    struct Case
    {
        int channels;
        bool wowfx, magic;
        int mode;
    };

    // With 2 channels wowfx gives mode 1 whether magic is on or not, magic alone gives 2 and
    // neither gives 0; with 1 channel the mode is 0.
    const Case cases[] { { 2, true, true, 1 }, { 2, false, true, 2 }, { 2, true, false, 1 }, { 2, false, false, 0 },
                         { 1, true, true, 0 }, { 1, false, true, 0 } };

    for (const auto& c : cases)
    {
        EngineTestRig rig;
        rig.prepare (c.channels);
        rig.set (ID::wowfx, c.wowfx ? 1.0f : 0.0f);
        rig.set (ID::magic, c.magic ? 1.0f : 0.0f);

        EXPECT_EQ (rig.engine->stereoMode, c.mode) << c.channels << c.wowfx << c.magic;
        // No slot is filled here, so nothing clears the mark, and voicingDirty stays set whenever
        // the mode is not 0.
        EXPECT_EQ (rig.engine->voicingDirty, c.mode != 0) << c.channels << c.wowfx << c.magic;
        EXPECT_EQ (rig.engine->isWowfxOn(), c.wowfx ? 1.0f : 0.0f);
        EXPECT_EQ (rig.engine->isMagicOn(), c.magic ? 1.0f : 0.0f);
    }
}

TEST (DSPmainParameters, MagicTogglesUnderWowfxNeitherChangeTheModeNorAskForARedesign)
{
    EngineTestRig rig;
    rig.fillSlot (1, testResponse());
    rig.fillSlot (2, testResponse());
    rig.prepare (2);

    rig.set (ID::wowfx, 1.0f);
    EXPECT_EQ (rig.engine->stereoMode, 1);
    EXPECT_FALSE (rig.engine->voicingDirty) << "the bake after the change designs the voicing";

    // Toggling magic while wowfx is on keeps both the mode and the designed mode at 1.
    rig.set (ID::magic, 1.0f);
    rig.set (ID::magic, 0.0f);
    EXPECT_EQ (rig.engine->stereoMode, 1);
    EXPECT_EQ (rig.engine->designedMode, 1);
    EXPECT_FALSE (rig.engine->voicingDirty);
}

TEST (DSPmainParameters, PrepareThatChangesTheModeMarksTheVoicingButDoesNotBake)
{
    EngineTestRig rig;
    rig.fillSlot (1, testResponse());
    rig.fillSlot (2, testResponse());
    rig.prepare (2);
    rig.set (ID::wowfx, 1.0f);
    ASSERT_GT (rig.takePending().getNumSamples(), 0);

    // Dropping to one channel moves the mode to 0 and marks the voicing, but leaves the bake for a
    // later change.
    rig.prepare (1);

    EXPECT_EQ (rig.engine->stereoMode, 0);
    EXPECT_TRUE (rig.engine->voicingDirty);
    EXPECT_EQ (rig.takePending().getNumSamples(), 0) << "prepare does not bake";
}

TEST (DSPmainParameters, EveryChangeBakesIncludingUntrackedIdentifiers)
{
    EngineTestRig rig;
    rig.fillSlot (1, testResponse());
    rig.fillSlot (2, testResponse());
    rig.prepare();

    rig.setSlot (ID::offset, 1, 30.0f);
    EXPECT_GT (rig.takePending().getNumSamples(), 0) << "an offset change bakes";
    // An offset of 30 becomes 13 samples.
    EXPECT_EQ (rig.engine->slotOffsetSamples[0], 13);

    // An id the engine does not track still bakes once the engine's thread has run.
    rig.engine->parameterChanged ("notTracked", 0.0f);
    rig.idle();
    EXPECT_GT (rig.takePending().getNumSamples(), 0);
}

TEST (DSPmainParameters, StopsListeningWhenDestroyed)
{
    EngineTestRig rig;
    // The engine tracks 27 parameter ids.
    EXPECT_EQ (DSPmain::trackedParameterIds().size(), 27);

    rig.engine.reset();

    // A change after the engine is gone must reach nobody.
    for (const auto& id : DSPmain::trackedParameterIds())
        rig.set (id, 1.0f);
}
