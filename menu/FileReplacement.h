#pragma once

#include <juce_core/juce_core.h>

namespace tolvermarch
{
/** Writes the data to a new hidden file beside the target and renames it over the target
    in one step, so a failed or cut-short write leaves the old file whole. The temporary
    file has a short name of its own (".bv" and eight hex digits, extension ".tmp"), so it
    fits in any folder where the target's name fits, is never taken for a preset, and is
    removed again when anything fails. The target's folder must exist. False when the
    target was not replaced. */
bool replaceFileWith (const juce::File& file, const juce::MemoryBlock& data);
}
