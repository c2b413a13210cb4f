#include "DSPmain.h"

void DSPmain::withExportCopy (const std::function<void (const juce::AudioBuffer<float>&, juce::dsp::Gain<float>&)>& use)
{
    // A bake clears and refills the copy, and a preparation resets the gain.
    EngineLock lock (engineLock);

    if (use)
        use (combinedImpulseCopy, exportGain);

    finishAndUnlock (lock);
}
