#include "PluginAudioProcessor.h"

#include "ParameterSet.h"
#include "../menu/PresetManager.h"

#include <cmath>

namespace
{
    // A value that is not a finite number would reach the parameters as NaN; without
    // the attribute the parameter takes its default instead.
    void dropNonFiniteValues (juce::ValueTree& tree)
    {
        static const juce::Identifier value ("value");

        for (auto child : tree)
        {
            if (child.hasProperty (value) && ! std::isfinite ((float) child.getProperty (value)))
                child.removeProperty (value, nullptr);
        }
    }
}

void PluginAudioProcessor::storeCabinetsAtSync()
{
    for (int slot = 1; slot <= 2; ++slot)
        cabinetAtSync[slot - 1].exchange (ParameterSet::readInt (parameterTree,
                                                                 ParameterSet::slotId (ParameterSet::ID::cabinets, slot)));
}

void PluginAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    stateSyncPending.exchange (true);

    if (auto xml = parameterTree.copyState().createXml())
        copyXmlToBinary (*xml, destData);

    storeCabinetsAtSync();
}

void PluginAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    stateSyncPending.exchange (true);

    if (data == nullptr || sizeInBytes <= 0)
        return;

    const auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->hasTagName (ParameterSet::stateType))
        return;

    auto tree = juce::ValueTree::fromXml (*xml);

    if (! tree.isValid())
        return;

    dropNonFiniteValues (tree);
    parameterTree.replaceState (tree);
    storeCabinetsAtSync();

    if (presetManager != nullptr)
        presetManager->stateRestored.exchange (true);
}
