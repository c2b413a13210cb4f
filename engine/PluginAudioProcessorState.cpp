#include "PluginAudioProcessor.h"

#include "ParameterSet.h"
#include "../menu/PresetManager.h"
#include "../menu/XmlNesting.h"

#include <cmath>

namespace
{
    // The root and its PARAM elements.
    constexpr int stateLevels = 2;

    /** The XML of a state blob, or nothing when the data are not a usable blob.
        Text that is not valid UTF-8, or nests deeper than a state, is refused. */
    std::unique_ptr<juce::XmlElement> decodeStateBlob (const void* data, int sizeInBytes)
    {
        constexpr juce::uint32 magic = 0x21324356;

        if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magic)
            return {};

        const auto* bytes = static_cast<const char*> (data);
        const auto length = (int) juce::ByteOrder::littleEndianInt (bytes + 4);

        if (length <= 0)
            return {};

        const auto numBytes = juce::jmin (sizeInBytes - 8, length);
        return tolvermarch::XmlNesting::parse (bytes + 8, (size_t) numBytes, stateLevels);
    }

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

    const auto xml = decodeStateBlob (data, sizeInBytes);

    // Any letter case is accepted; XmlElement::hasTagName would assert on a different one.
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (ParameterSet::stateType))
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
