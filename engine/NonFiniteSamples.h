#pragma once

#include <cmath>
#include <limits>

/** One NaN or infinite sample fed to a convolution or a recursive filter keeps
    its output non-finite from then on, so such samples are replaced by silence
    before they get there. */
namespace NonFiniteSamples
{
    inline void replaceWithZero (float* samples, int numSamples) noexcept
    {
        constexpr auto largest = std::numeric_limits<float>::max();

        // Written without a branch so that the compiler can vectorise it; the
        // comparison is false for NaN as well as for both infinities.
        for (int i = 0; i < numSamples; ++i)
            samples[i] = std::abs (samples[i]) <= largest ? samples[i] : 0.0f;
    }
}
