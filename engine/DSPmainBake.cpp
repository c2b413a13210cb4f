/*
 * Combines the two loaded slot responses into one stereo response and hands it to the audio
 * callback. Each slot's copy is trimmed by its easy-mode slider and slot gain, then cut by its
 * high- and low-pass pair, and its peak is stored for the meters. The two copies are weighted,
 * given polarity and pan into left and right, run through the tone chain and, in stereo modes 1
 * and 2, a mid/side voicing stage. The left channel is kept for the export, and the whole buffer
 * is swapped into pendingImpulse under handOffLock.
 */
#include "DSPmain.h"

namespace
{
    using Coefficients = juce::dsp::IIR::ArrayCoefficients<float>;

    // Wraps the whole buffer in one block, so every channel passes through the chain in place.
    template <typename Chain>
    void runChain (Chain& chain, juce::AudioBuffer<float>& buffer)
    {
        juce::dsp::AudioBlock<float> block (buffer);
        chain.process (juce::dsp::ProcessContextReplacing<float> (block));
    }

    // A peak filter of gain 1 passes everything unchanged, whatever its frequency.
    auto flatStage (double sampleRate)
    {
        return Coefficients::makePeakFilter (sampleRate, 1000.0f, 0.7f, 1.0f);
    }
}

void DSPmain::bakeWhileLocked()
{
    // Until both slots have decoded once, nothing is baked or handed over.
    if (! slotLoaded[0].load() || ! slotLoaded[1].load())
        return;

    const auto rate = irSampleRate;
    juce::AudioBuffer<float> copy[2];

    for (int slot = 0; slot < 2; ++slot)
    {
        copy[slot].makeCopyOf (slotImpulse[slot]);

        // Each slider step from 5 is 4% of gain: slider 8 gives 1 + 3 × 0.04 = 1.12, and slider 5
        // leaves the copy unchanged.
        if (slotEasyMode[slot])
            copy[slot].applyGain ((float) (1.0 + (slotEasySlider[slot] - 5) * 0.04));

        juce::dsp::AudioBlock<float> block (copy[slot]);
        // Only the copy is processed, so slotImpulse stays as loaded and every bake starts again
        // from it.
        slotGain[slot].process (juce::dsp::ProcessContextReplacing<float> (block));
    }

    for (int slot = 0; slot < 2; ++slot)
    {
        *slotCutFilters[slot].get<0>().state = Coefficients::makeHighPass (rate, slotLowCutHz[slot], (float) cutFilterQ);
        *slotCutFilters[slot].get<1>().state = Coefficients::makeLowPass (rate, slotHighCutHz[slot], (float) cutFilterQ);
    }

    for (int slot = 0; slot < 2; ++slot)
    {
        runChain (slotCutFilters[slot], copy[slot]);

        const auto range = juce::FloatVectorOperations::findMinAndMax (copy[slot].getReadPointer (0),
                                                                         copy[slot].getNumSamples());
        // The peak of the cut response is stored atomically, because the meters read it without
        // the engine lock.
        slotPeak[slot] = juce::jmax (std::abs (range.getStart()), std::abs (range.getEnd()));
    }

    juce::AudioBuffer<float> stereo (2, irLength);
    stereo.clear();

    {
        // A weight of zero, from bypass or mix share, drops that slot from both channels.
        const float weight1 = slotBypassGain[0] * slotMixShare[0];
        const float weight2 = slotBypassGain[1] * slotMixShare[1];
        const auto* in1 = copy[0].getReadPointer (0);
        const auto* in2 = copy[1].getReadPointer (0);
        auto* left = stereo.getWritePointer (0);
        auto* right = stereo.getWritePointer (1);
        // Samples past the shorter copy stay at the zero written by clear().
        const int length = juce::jmin (irLength, copy[0].getNumSamples(), copy[1].getNumSamples());

        for (int i = 0; i < length; ++i)
        {
            const float a = in1[i] * weight1;
            const float b = in2[i] * weight2;
            // With pan 0 each side gets 0.25 × a. With pan 1 the left gets 0 and the right gets
            // 0.5 × a. A polarity of -1 inverts the slot in both channels.
            left[i] = 0.25f * (slotPolarity[0] * (1.0f - slotPan[0]) * a + slotPolarity[1] * (1.0f - slotPan[1]) * b);
            right[i] = 0.25f * (slotPolarity[0] * (1.0f + slotPan[0]) * a + slotPolarity[1] * (1.0f + slotPan[1]) * b);
        }
    }

    *toneFilters.get<0>().state = Coefficients::makePeakFilter (rate, 120.0f, 0.7f, bassGain);
    *toneFilters.get<1>().state = Coefficients::makePeakFilter (rate, 950.0f, 0.84f, midGain);
    *toneFilters.get<2>().state = Coefficients::makePeakFilter (rate, 4000.0f, 0.7f, trebleGain);
    *toneFilters.get<3>().state = listenMode ? Coefficients::makeBandPass (rate, (float) freqHz, 25.0f)
                                             : Coefficients::makePeakFilter (rate, (float) freqHz, 8.9f, freqGain);
    runChain (toneFilters, stereo);

    // Voicing coefficients are rebuilt only when marked dirty. Stages a mode leaves unset keep the
    // flat peak, so every filter has defined coefficients.
    if (voicingDirty)
    {
        std::array<std::array<float, 6>, 6> stages;
        stages.fill (flatStage (rate));

        if (stereoMode == 1)
        {
            stages[0] = Coefficients::makePeakFilter (rate, 50.0f, 0.21f, 1.42f);
            stages[1] = Coefficients::makeHighPass (rate, 112.8f, 0.71f);
            stages[2] = stages[4] = Coefficients::makePeakFilter (rate, 304.19f, 0.7f, 0.794f);
            stages[3] = stages[5] = Coefficients::makePeakFilter (rate, 6118.3f, 0.6f, 1.4f);
        }
        else if (stereoMode == 2)
        {
            stages[0] = Coefficients::makePeakFilter (rate, 189.98f, 0.7f, 1.065f);
            stages[1] = Coefficients::makeLowShelf (rate, 541.1f, 1.6f, 1.32f);
        }

        *voicingFilters.get<0>().coefficients = stages[0];
        *voicingFilters.get<1>().coefficients = stages[1];
        *voicingFilters.get<2>().coefficients = stages[2];
        *voicingFilters.get<3>().coefficients = stages[3];
        *voicingFilters.get<4>().coefficients = stages[4];
        *voicingFilters.get<5>().coefficients = stages[5];
        voicingDirty = false;
    }

    // Stage 0 filters the sum and stage 1 the difference. With both flat, l = 0.4 and r = 0.2 give
    // mid 0.6 and side 0.2, which rebuild as left 0.4 and right 0.2.
    if (stereoMode == 1 || stereoMode == 2)
    {
        auto& midFilter = voicingFilters.get<0>();
        auto& sideFilter = voicingFilters.get<1>();
        auto* left = stereo.getWritePointer (0);
        auto* right = stereo.getWritePointer (1);

        for (int i = 0; i < irLength; ++i)
        {
            float l = left[i];
            float r = right[i];

            if (stereoMode == 1)
            {
                l = voicingFilters.get<3>().processSample (voicingFilters.get<2>().processSample (l));
                r = voicingFilters.get<5>().processSample (voicingFilters.get<4>().processSample (r));
            }

            const float midSample = midFilter.processSample (l + r);
            const float sideSample = sideFilter.processSample (l - r);
            left[i] = (sideSample + midSample) * 0.5f;
            right[i] = (midSample - sideSample) * 0.5f;
        }
    }

    // Only the left channel is kept for the export.
    combinedImpulseCopy.clear();
    combinedImpulseCopy.setSize (1, irLength);
    combinedImpulseCopy.copyFrom (0, 0, stereo, 0, 0, irLength);

    {
        const juce::SpinLock::ScopedLockType handOff (handOffLock);
        // Swapping keeps the spin lock short, with no copy or allocation inside it. An older
        // response that was never picked up moves into stereo.
        std::swap (pendingImpulse, stereo);
        impulsePending = true;
    }

    bakesHandedOver.fetch_add (1, std::memory_order_relaxed);

    // A response that was never picked up is freed here, outside the lock.
}
