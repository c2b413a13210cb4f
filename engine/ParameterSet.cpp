/*
 * Derives parameter identifiers and display names from base names, reads raw parameter values by
 * identifier, and defines the processor's parameter layout. The layout holds the global parameters
 * and export-target choice, then the same fifteen parameters for each slot with the slot number
 * appended to their identifiers, and the power switch last.
 */
#include "ParameterSet.h"

#include "CabinetTable.h"
#include "PluginAudioProcessor.h"

namespace ParameterSet
{
// Appends the slot number to the base name, so a base name "pan" and slot 2 give "pan2".
juce::String slotId (const char* baseName, int slot)
{
    jassert (slot == 1 || slot == 2);
    return juce::String (baseName) + juce::String (slot);
}

// Upper-cases only the first character, so "volume" becomes "Volume". An empty identifier stays
// empty.
juce::String displayNameFor (const juce::String& identifier)
{
    return identifier.substring (0, 1).toUpperCase() + identifier.substring (1);
}

// The choice parameter stores an index into this list, so reordering or inserting items changes
// what saved values select.
juce::StringArray exportTargets()
{
    return { "BOSS", "FENDER", "FRACTAL", "FRIEDMAN", "HEADRUSH", "HOTONE", "IK MULTIMEDIA",
             "KEMPER", "LINE6", "MOOER", "NEURAL DSP", "STRYMON", "ZOOM", "DEFAULT" };
}

// An unknown identifier gets no pointer from the tree. It asserts in debug builds and reads as 0
// otherwise.
float readRaw (const juce::AudioProcessorValueTreeState& tree, const juce::String& identifier)
{
    if (auto* value = tree.getRawParameterValue (identifier))
        return value->load();

    jassertfalse;
    return 0.0f;
}

int readInt (const juce::AudioProcessorValueTreeState& tree, const juce::String& identifier)
{
    // The cast truncates toward zero, so a raw value of 2.0f gives 2.
    return (int) readRaw (tree, identifier);
}
}

juce::AudioProcessorValueTreeState::ParameterLayout PluginAudioProcessor::createParameterLayout()
{
    using namespace ParameterSet;

    const auto cabinetNames = CabinetTable::allDisplayNames();
    const auto microphoneNames = CabinetTable::allMicrophoneNames();
    const auto targets = exportTargets();

    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    auto addInt = [&layout] (const juce::String& id, int min, int max, int defaultValue)
    {
        layout.add (std::make_unique<juce::AudioParameterInt> (juce::ParameterID { id, 1 }, displayNameFor (id),
                                                               min, max, defaultValue));
    };

    auto addBool = [&layout] (const juce::String& id, bool defaultValue)
    {
        layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 1 }, displayNameFor (id),
                                                                defaultValue));
    };

    auto addChoice = [&layout] (const juce::String& id, const juce::StringArray& items, int defaultIndex)
    {
        layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, 1 }, displayNameFor (id),
                                                                  items, defaultIndex));
    };

    addInt (ID::bass, 0, 100, 50);
    addInt (ID::mid, 0, 100, 50);
    addInt (ID::treble, 0, 100, 50);
    addInt (ID::freq, 0, 100, 50);
    addInt (ID::gain, 0, 100, 0);
    addBool (ID::listen, false);
    addInt (ID::volume, 0, 100, 50);
    addInt (ID::mix, 0, 100, 50);
    addBool (ID::magic, false);
    addBool (ID::wowfx, false);
    addChoice (ID::exportTarget, targets, defaultExportTarget);

    // The slots differ only in their starting cabinet, microphone and lateral position.
    struct SlotDefaults { int cabinet, microphone, micAimX; };
    // The defaults are indices into the cabinet and microphone name lists. Slot 1 starts on
    // cabinet 18 and slot 2 on cabinet 23, and both are cabinets that IrCatalogue finds a block
    // for in DEFAULT.cab.
    constexpr SlotDefaults slotDefaults[numSlots] { { 18, 0, -1 }, { 23, 8, 1 } };

    // Slots count from 1, matching the assertion in slotId, so the defaults are read at slot - 1.
    for (int slot = 1; slot <= numSlots; ++slot)
    {
        const auto& defaults = slotDefaults[slot - 1];

        addBool (slotId (ID::bypass, slot), false);
        addChoice (slotId (ID::cabinets, slot), cabinetNames, defaults.cabinet);
        addChoice (slotId (ID::microphones, slot), microphoneNames, defaults.microphone);
        addInt (slotId (ID::slotVolume, slot), 0, 100, 50);
        addInt (slotId (ID::pan, slot), -50, 50, 0);
        addInt (slotId (ID::offset, slot), 0, 100, 0);
        addInt (slotId (ID::lowcut, slot), 0, 100, 0);
        addInt (slotId (ID::highcut, slot), 0, 100, 100);
        addBool (slotId (ID::linkcut, slot), false);
        addInt (slotId (ID::phase, slot), 0, 1, 0);
        // The three position steps span 13, 3 and 3 values, which are the 117 combinations that
        // MicPositionCode::fromSteps names and LibrarySettings lists. Changing a range breaks that
        // match.
        addInt (slotId (ID::micAimX, slot), -6, 6, defaults.micAimX);
        addInt (slotId (ID::micAimZ, slot), -2, 0, 0);
        addInt (slotId (ID::micDegree, slot), 0, 2, 0);
        addInt (slotId (ID::easySlider, slot), 0, 10, 5);
        addBool (slotId (ID::swap, slot), false);
    }

    addBool (ID::power, true);

    return layout;
}
