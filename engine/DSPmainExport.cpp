#include "DSPmain.h"

void DSPmain::withExportCopy (const std::function<void (const juce::AudioBuffer<float>&, juce::dsp::Gain<float>&)>& use)
{
    // A bake clears and refills the copy, and a preparation resets the gain.
    auto lock = waitForEngine();

    // What the slots make now: a source change still waiting for the background thread
    // (the first loads, right after the engine was built) is read here.
    reloadMarkedSlots (lock);

    if (hasRequests())
        applyRequests();

    if (use)
        use (combinedImpulseCopy, exportGain);

    finishAndUnlock (lock);
}
