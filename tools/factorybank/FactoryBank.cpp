/*
 * Defines the presets of the Factory bank and saves each one as a processor state file. For each
 * preset, write resets every parameter to its default and applies the preset's raw values. It then
 * records the target path in the state tree and stores the processor's state blob under the
 * preset's name plus the index extension. Because every preset starts again from defaults, each
 * preset lists only where it differs from them, and no values carry over from the preset before
 * it.
 */
#include "FactoryBank.h"

#include "engine/ParameterSet.h"
#include "engine/PluginAudioProcessor.h"
#include "menu/PresetIndex.h"

namespace FactoryBank
{
namespace
{
    // Builds the per-slot parameter ID from a base name and a slot number, for example the
    // microphones parameter of slot 2.
    juce::String slot (const char* baseName, int slotNumber) { return ParameterSet::slotId (baseName, slotNumber); }

    // Microphone choice indices of the demo library's microphones.
    constexpr float mic57 = 0, mic87 = 1, mic545D = 8, mic906 = 9;
}

// The bank is built on the first call and lives for the rest of the program, so callers may keep
// the returned reference.
const std::vector<Preset>& presets()
{
    using namespace ParameterSet::ID;

    // Cabinets 18 and 23 (the slots' defaults) are the ones the demo library holds.
    static const std::vector<Preset> bank {
        { "Quillmoor", { { bass, 54 }, { treble, 56 }, { slot (microphones, 1), mic57 },
                         { slot (microphones, 2), mic545D } } },
        { "Mix Blend", { { slot (microphones, 1), mic87 }, { slot (microphones, 2), mic906 }, { mix, 35 },
                         { slot (pan, 1), -25 }, { slot (pan, 2), 25 },
                         { slot (micAimX, 1), -3 }, { slot (micAimX, 2), 2 } } },
        { "Slot One Solo", { { slot (bypass, 2), 1 }, { slot (micAimX, 1), 0 },
                             { slot (lowcut, 1), 15 }, { slot (highcut, 1), 85 } } },
        { "Slot Two Far", { { slot (bypass, 1), 1 }, { slot (microphones, 2), mic906 },
                            { slot (micAimZ, 2), -2 }, { slot (micDegree, 2), 1 }, { slot (slotVolume, 2), 60 } } },
        { "Tone Scoop", { { bass, 72 }, { mid, 28 }, { treble, 66 }, { freq, 60 }, { gain, 35 } } },
        { "Wide Voicing", { { wowfx, 1 }, { slot (pan, 1), -40 }, { slot (pan, 2), 40 } } },
        { "Magic Voicing", { { magic, 1 }, { slot (offset, 2), 12 }, { mix, 55 } } },
    };

    return bank;
}

bool write (PluginAudioProcessor& processor, const juce::File& folder)
{
    // An existing directory is used as it is. Otherwise the directory is created, and a failure to
    // create it ends the write.
    if (! folder.isDirectory() && folder.createDirectory().failed())
        return false;

    auto& tree = processor.parameterTree;

    for (const auto& preset : presets())
    {
        // Resetting to defaults before each preset keeps the previous preset's values out of this
        // one.
        for (auto* parameter : processor.getParameters())
            parameter->setValueNotifyingHost (parameter->getDefaultValue());

        for (const auto& [id, raw] : preset.values)
        {
            auto* parameter = tree.getParameter (id);

            // An unknown ID stops the whole write. Files already written for earlier presets are
            // left in place.
            if (parameter == nullptr)
                return false;

            // Raw values such as bass 54 are mapped into the normalised 0 to 1 range that
            // setValueNotifyingHost expects.
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (raw));
        }

        const auto file = folder.getChildFile (preset.name + tolvermarch::PresetIndex::extension);
        // The path is set before the state is taken, so each blob names the file it is stored in.
        tree.state.setProperty (tolvermarch::PresetIndex::path, file.getFullPathName(), nullptr);

        juce::MemoryBlock blob;
        processor.getStateInformation (blob);

        // An empty state blob counts as a failure, just like a failed file write.
        if (blob.isEmpty() || ! file.replaceWithData (blob.getData(), blob.getSize()))
            return false;
    }

    return true;
}
}
