/*
 * Wraps the in-house menu processor around one float "gain" parameter and one bool "power"
 * parameter, and points its data and user preset folders at folders the test supplies. The
 * constructor builds the preset manager and lets it choose the initial preset. Tests then drive
 * the processor through gain, setGain and the state methods. The static helpers build, write and
 * read preset blobs in the same "parametros" XML form the tree saves. PresetFolders places both
 * folders under one temporary root, and childNames reads the names under a preset index node.
 */
#pragma once

#include "NullProcessor.h"
#include "TestHelpers.h"

#include "engine/MenuAudioProcessor.h"
#include "menu/PresetIndex.h"
#include "menu/PresetManager.h"

/** A small processor on the in-house base with one "gain" parameter, whose
    preset folders are whatever the test gives it. It starts up as the real
    processor does: memories, power parameter, initial preset. */
class PresetTestProcessor : public tolvermarch::MenuAudioProcessor,
                            public NullProcessor
{
public:
    /* Members are built in declaration order, so tree is built last; MenuAudioProcessor is handed
       only its address. */
    PresetTestProcessor (juce::File dataFolderToUse, juce::File userFolderToUse)
        : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
          tolvermarch::MenuAudioProcessor ("Quillmoor", "brimvault", &tree),
          dataFolder (std::move (dataFolderToUse)),
          userFolder (std::move (userFolderToUse)),
          tree (*this, nullptr, "parametros", createLayout())
    {
        /* The calls after this one dereference presetManager, so it must be created first. */
        createPresetManager();
        presetManager->copyStateToMemories();
        presetManager->powerParameterId = "power";
        presetManager->chooseInitialPreset();
    }

    tolvermarch::PresetManager& manager() { return *presetManager; }

    /* The raw parameter value is the real gain in 0..10, not the normalised host value. */
    float gain() const { return tree.getRawParameterValue ("gain")->load(); }

    void setGain (float value)
    {
        auto* parameter = tree.getParameter ("gain");
        /* The host side takes 0..1, so a gain of 2.5 in the 0..10 range is sent as 0.25. */
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    /* Gives an empty string when the state has no path property. */
    juce::String statePath() const { return tree.state[tolvermarch::PresetIndex::path].toString(); }

    juce::AudioProcessorValueTreeState* getValueTreeState() override { return &tree; }
    juce::File getDataFolder() override { return dataFolder; }
    juce::File getUserPresetFolder() override { return userFolder; }

    void getStateInformation (juce::MemoryBlock& destData) override
    {
        /* If createXml gives null, destData is left as it was. */
        if (auto xml = tree.copyState().createXml())
            copyXmlToBinary (*xml, destData);
    }

    void setStateInformation (const void* data, int sizeInBytes) override
    {
        const auto xml = getXmlFromBinary (data, sizeInBytes);

        /* Blobs whose root is not the tree's "parametros" type are ignored, so the state keeps its
           type. */
        if (xml == nullptr || ! xml->hasTagName ("parametros"))
            return;

        tree.replaceState (juce::ValueTree::fromXml (*xml));

        /* The flag is raised only once a manager exists. */
        if (presetManager != nullptr)
            presetManager->stateRestored.exchange (true);
    }

    /** What a preset file written with this gain holds. */
    static juce::MemoryBlock blobWithGain (float gain, const juce::String& path = {})
    {
        /* The same shape the tree writes: a "parametros" root with one PARAM child holding the
           real (not normalised) value. */
        juce::XmlElement root ("parametros");

        /* With no path given, the attribute is left out, so pathInside reads it back as an empty
           string. */
        if (path.isNotEmpty())
            root.setAttribute ("path", path);

        auto* parameter = root.createNewChildElement ("PARAM");
        parameter->setAttribute ("id", "gain");
        parameter->setAttribute ("value", gain);

        juce::MemoryBlock blob;
        copyXmlToBinary (root, blob);
        return blob;
    }

    static void writePreset (const juce::File& file, float gain)
    {
        const auto blob = blobWithGain (gain);
        file.getParentDirectory().createDirectory();
        /* ASSERT_TRUE returns only from this helper; the calling test keeps running after a failed
           write. */
        ASSERT_TRUE (file.replaceWithData (blob.getData(), blob.getSize()));
    }

    /** The "path" a preset file's state carries. */
    static juce::String pathInside (const juce::File& file)
    {
        juce::MemoryBlock data;
        file.loadFileAsData (data);
        const auto xml = getXmlFromBinary (data.getData(), (int) data.getSize());
        /* A missing or unreadable file gives "<no state>", which is distinct from the empty string
           of a state with no path. */
        return xml != nullptr ? xml->getStringAttribute ("path") : juce::String ("<no state>");
    }

    static float gainInside (const juce::MemoryBlock& blob)
    {
        const auto xml = getXmlFromBinary (blob.getData(), (int) blob.getSize());

        if (xml != nullptr)
            if (auto* parameter = xml->getChildByAttribute ("id", "gain"))
                return (float) parameter->getDoubleAttribute ("value");

        /* -1 lies outside the 0..10 range, so it cannot be mistaken for a real gain. */
        return -1.0f;
    }


private:
    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
    {
        /* Gain runs from 0 to 10 and starts at 1; power starts on. */
        return { std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "gain", 1 }, "Gain",
                                                              juce::NormalisableRange<float> (0.0f, 10.0f), 1.0f),
                 std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "power", 1 }, "Power", true) };
    }

    const juce::File dataFolder, userFolder;
    juce::AudioProcessorValueTreeState tree;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetTestProcessor)
};

/** A data folder and a user preset folder inside one temporary folder. Nothing
    exists on disk until a test puts it there. */
struct PresetFolders
{
    TemporaryDataRoot temporary;
    /* The folder paths depend on temporary.root, so temporary must stay declared above them. */
    const juce::File data = temporary.root.getChildFile ("Tolvermarch/Brimvault");
    const juce::File user = temporary.root.getChildFile ("home/Tolvermarch/Brimvault/Presets/User");

    juce::File factory() const { return data.getChildFile ("Presets/Factory"); }
    juce::File artists() const { return data.getChildFile ("Presets/Artists"); }
    juce::File indexFile() const { return data.getChildFile ("files.xml"); }

    /* Each call builds a new processor over the same folders, so a second start sees what the
       first left on disk. */
    std::unique_ptr<PresetTestProcessor> start() const { return std::make_unique<PresetTestProcessor> (data, user); }
};

/** Names of a folder node's children, in index order. */
inline juce::StringArray childNames (const juce::ValueTree& folder)
{
    juce::StringArray names;

    /* A child without a name property adds an empty string, which keeps the positions in line with
       index order. */
    for (const auto& child : folder)
        names.add (child[tolvermarch::PresetIndex::name].toString());

    return names;
}
