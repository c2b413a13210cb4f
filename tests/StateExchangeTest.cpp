// The shared-code side of the exchange between deliverables; run in order by StateExchange.cmake.
#include "TestHelpers.h"

#include "engine/ParameterSet.h"
#include "engine/PluginAudioProcessor.h"

namespace
{
    juce::File exchangeFolder()
    {
        // An unset variable gives an empty path, which compares equal to juce::File() and makes
        // each test skip.
        return juce::File (juce::SystemStats::getEnvironmentVariable ("BRIMVAULT_STATE_EXCHANGE", {}));
    }
}

TEST (StateExchange, WriteFromSharedCode)
{
    if (exchangeFolder() == juce::File())
        GTEST_SKIP() << "runs inside the state exchange only";

    TemporaryDataRoot dataRoot;
    PluginAudioProcessor processor;

    // Raw values in each parameter's own units; convertTo0to1 maps them into the normalised range
    // that setValueNotifyingHost expects.
    const std::pair<const char*, float> values[] { { "cabinets1", 12 }, { "pan2", -20 }, { "power", 0 } };
    for (auto [id, raw] : values)
    {
        auto* p = processor.parameterTree.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (raw));
    }

    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    // Written into the exchange folder for another deliverable to read.
    ASSERT_TRUE (exchangeFolder().getChildFile ("shared.bin").replaceWithData (blob.getData(), blob.getSize()));
}

TEST (StateExchange, RestoreVst3BlobInSharedCode)
{
    if (exchangeFolder() == juce::File())
        GTEST_SKIP() << "runs inside the state exchange only";

    TemporaryDataRoot dataRoot;
    juce::MemoryBlock written;
    ASSERT_TRUE (exchangeFolder().getChildFile ("vst3.bin").loadFileAsData (written));

    PluginAudioProcessor processor;
    processor.setStateInformation (written.getData(), (int) written.getSize());

    EXPECT_EQ (ParameterSet::readInt (processor.parameterTree, "cabinets1"), 12);
    EXPECT_EQ (ParameterSet::readInt (processor.parameterTree, "pan2"), -20);
    EXPECT_EQ (ParameterSet::readInt (processor.parameterTree, "power"), 0);
    // microphones1 and mix are not set by WriteFromSharedCode, yet they are checked here as
    // restored from the VST3 blob.
    EXPECT_EQ (ParameterSet::readInt (processor.parameterTree, "microphones1"), 11);
    EXPECT_EQ (ParameterSet::readInt (processor.parameterTree, "mix"), 90);

    // The VST3's blob is the processor's own blob followed by the wrapper's trailer.
    juce::MemoryBlock resaved;
    processor.getStateInformation (resaved);
    // The processor's own state must be a prefix of the VST3 blob: it can be no longer than the
    // blob and must match it byte for byte up to its length.
    ASSERT_LE (resaved.getSize(), written.getSize());
    EXPECT_EQ (juce::MemoryBlock (written.getData(), resaved.getSize()), resaved);
}
