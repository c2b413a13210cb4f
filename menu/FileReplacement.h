#pragma once

#include <juce_core/juce_core.h>

namespace tolvermarch
{
/** Writes the data to a hidden file beside the target and renames it over the target in
    one step, so a failed or cut-short write leaves the old file whole. The target's
    folder must exist. False when the target was not replaced. */
bool replaceFileWith (const juce::File& file, const juce::MemoryBlock& data);
}
