#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

class PluginAudioProcessor;

/** The presets the program ships in its Factory bank. */
namespace FactoryBank
{
    struct Preset
    {
        juce::String name;
        // Raw parameter values that differ from the defaults.
        std::vector<std::pair<juce::String, float>> values;
    };

    const std::vector<Preset>& presets();

    /** Writes each preset as "<name>.preset" into the folder (created when missing),
        setting the processor's parameters and taking its state blob, whose "path" names
        the file written. Files of the same names are replaced. Returns false as soon
        as a file cannot be written. */
    bool write (PluginAudioProcessor& processor, const juce::File& folder);
}
