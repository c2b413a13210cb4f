#include "PluginAudioProcessor.h"

#include "ParameterSet.h"
#include "../menu/PresetIndex.h"
#include "../menu/PresetManager.h"
#include "../menu/XmlNesting.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <map>

namespace
{
    // The longest path this system opens, in bytes, its terminating zero left out.
    constexpr std::uint64_t longestPath = PATH_MAX - 1;

    // The root and its 42 PARAM elements. The root carries "path", a parameter its "id"
    // and "value": the bounds leave room beside them, but no more than costs nothing.
    // Only a path may hold references (JUCE writes '&', '<', '>', '"' and every character
    // beyond ASCII as one): no more than the longest path has bytes, and costing no more
    // to decode than that path written as nothing but references.
    const auto stateLimits = tolvermarch::XmlNesting::Limits (2).withElements (256).withAttributes (8).withNames (32)
                                                                .withReferences ((int) longestPath)
                                                                .withDecoding (tolvermarch::XmlNesting::costOfDecoding (longestPath));

    const juce::Identifier parameterType ("PARAM"), idProperty ("id"), valueProperty ("value");

    /** The XML of a state blob, or nothing when the data are not a usable blob.
        Text that is not valid UTF-8, larger than any state, or shaped unlike one
        (nested deeper, or with more elements, attributes or names), is refused. */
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

        // A state is about 1.5 kB; what a preset file, which holds one state, may not
        // be is no state either, and is not parsed.
        if ((size_t) numBytes > tolvermarch::PresetManager::maxPresetBytes)
            return {};

        return tolvermarch::XmlNesting::parse (bytes + 8, (size_t) numBytes, stateLimits);
    }

    /** What a restore keeps of a state: the root's "path" and, for each parameter,
        the last element that carries its id (the one JUCE's parameter tree would
        take its value from), as a PARAM with that id and value, where it stands.
        Copies and anything unknown would otherwise be kept and saved again with
        every later save, at a cost that grows with whatever came in. */
    juce::ValueTree stateToKeep (const juce::XmlElement& xml, const juce::Array<juce::AudioProcessorParameter*>& parameters)
    {
        std::map<juce::String, const juce::XmlElement*> last;

        for (auto* parameter : parameters)
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
                last.emplace (withId->paramID, nullptr);

        const auto known = [&last] (const juce::XmlElement& child) { return last.find (child.getStringAttribute (idProperty)); };

        for (auto* child : xml.getChildIterator())
            if (auto found = known (*child); found != last.end())
                found->second = child;

        juce::ValueTree tree (ParameterSet::stateType);

        // A path longer than any this system opens is none: the state restores without one.
        if (const auto path = xml.getStringAttribute (tolvermarch::PresetIndex::path);
            xml.hasAttribute (tolvermarch::PresetIndex::path) && path.getNumBytesAsUTF8() <= longestPath)
            tree.setProperty (tolvermarch::PresetIndex::path, path, nullptr);

        for (auto* child : xml.getChildIterator())
        {
            if (auto found = known (*child); found != last.end() && found->second == child)
            {
                juce::ValueTree parameter (parameterType);
                parameter.setProperty (idProperty, found->first, nullptr);

                if (child->hasAttribute (valueProperty))
                    parameter.setProperty (valueProperty, child->getStringAttribute (valueProperty), nullptr);

                tree.appendChild (parameter, nullptr);
            }
        }

        return tree;
    }

    // A value that is not a finite number would reach the parameters as NaN; without
    // the attribute the parameter takes its default instead.
    void dropNonFiniteValues (juce::ValueTree& tree)
    {
        for (auto child : tree)
        {
            if (child.hasProperty (valueProperty) && ! std::isfinite ((float) child.getProperty (valueProperty)))
                child.removeProperty (valueProperty, nullptr);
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

    auto tree = stateToKeep (*xml, getParameters());
    dropNonFiniteValues (tree);
    parameterTree.replaceState (tree);
    storeCabinetsAtSync();

    if (presetManager != nullptr)
        presetManager->stateRestored.exchange (true);
}
