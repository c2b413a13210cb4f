/*
 * Tests a freshly built `PluginAudioProcessor` on a temporary data root. The tests cover the
 * folders it creates and reports, the A/B memories and sync flag its constructor sets, the factory
 * default preset it loads at start, its name and MIDI and bus identity, the bus layouts it
 * accepts, and the environment variable that moves the data folders. Each test declares its
 * `TemporaryDataRoot` before any processor, so every processor is built after the root is in
 * place.
 */
#include "TestHelpers.h"

#include "engine/ParameterSet.h"
#include "engine/PluginAudioProcessor.h"
#include "menu/PresetManager.h"

TEST (PluginProcessor, FreshInstanceCreatesItsFoldersAndCapturesTheStartingState)
{
    TemporaryDataRoot dataRoot;
    PluginAudioProcessor processor;

    // Building the processor is enough to make the IR folder exist under the temporary root.
    EXPECT_TRUE (dataRoot.irFolder().isDirectory());
    EXPECT_EQ (processor.getDataFolder(), dataRoot.productData());
    EXPECT_EQ (processor.getUserPresetFolder(),
               dataRoot.user().getChildFile ("Tolvermarch/Brimvault/Presets/User"));
    EXPECT_EQ (PluginAudioProcessor::getIrFolder(), dataRoot.irFolder());

    // The constructor saves the state into the A/B memories, which raises the flag
    // the editor's first refresh uses to select both cabinets.
    EXPECT_TRUE (processor.stateSyncPending);
    // 18 and 23 are the starting values of cabinets1 and cabinets2, captured by the constructor's
    // own save.
    EXPECT_EQ (processor.cabinetAtSync[0], 18);
    EXPECT_EQ (processor.cabinetAtSync[1], 23);
    EXPECT_FALSE (processor.layoutChangePending);

    auto& manager = *processor.presetManager;
    EXPECT_EQ (manager.powerParameterId, "power");
    EXPECT_EQ (manager.productId, "brimvault");
    EXPECT_EQ (processor.defaultPresetName, "Quillmoor");
    // The blob's framing alone takes 9 bytes, so anything larger holds some state text.
    EXPECT_GT (manager.memoryA.getSize(), 9u);
    // Both memories hold the same starting state.
    EXPECT_EQ (manager.memoryA, manager.memoryB);
}

TEST (PluginProcessor, StartsOnTheFactoryDefaultPresetWhileTheMemoriesKeepTheDefaults)
{
    TemporaryDataRoot dataRoot;
    juce::MemoryBlock presetBlob;

    {
        PluginAudioProcessor author;
        auto* cabinets = author.parameterTree.getParameter ("cabinets1");
        cabinets->setValueNotifyingHost (cabinets->convertTo0to1 (5));
        author.getStateInformation (presetBlob);
    }

    auto factory = dataRoot.productData().getChildFile ("Presets/Factory");
    ASSERT_TRUE (factory.createDirectory());
    ASSERT_TRUE (factory.getChildFile ("Quillmoor.preset").replaceWithData (presetBlob.getData(), presetBlob.getSize()));

    // This processor finds the factory file when it starts, so cabinets1 reads 5 instead of its
    // starting 18.
    PluginAudioProcessor processor;
    EXPECT_EQ (ParameterSet::readInt (processor.parameterTree, "cabinets1"), 5);
    EXPECT_EQ (processor.cabinetAtSync[0], 5);

    // Restoring memory A into a second processor shows that the memories still hold cabinets1 at
    // 18, the default, and not the preset's 5.
    PluginAudioProcessor reference;
    reference.setStateInformation (processor.presetManager->memoryA.getData(), (int) processor.presetManager->memoryA.getSize());
    EXPECT_EQ (ParameterSet::readInt (reference.parameterTree, "cabinets1"), 18);
}

TEST (PluginProcessor, ReportsItsIdentity)
{
    TemporaryDataRoot dataRoot;
    PluginAudioProcessor processor;

    EXPECT_EQ (processor.getName(), "Brimvault");
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "");
    EXPECT_FALSE (processor.acceptsMidi() || processor.producesMidi() || processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    // The cast goes through `juce::AudioProcessor*`, so it succeeds only if the processor also
    // derives from `MenuAudioProcessor`.
    EXPECT_NE (dynamic_cast<tolvermarch::MenuAudioProcessor*> (static_cast<juce::AudioProcessor*> (&processor)), nullptr);
}

TEST (PluginProcessor, AcceptsMonoOrStereoOutputOnly)
{
    TemporaryDataRoot dataRoot;
    PluginAudioProcessor processor;

    struct Case { juce::AudioChannelSet input, output; bool supported; };
    // Any input is accepted, even 5.1, as long as the output is mono or stereo; a 5.1 or disabled
    // output is refused.
    const Case cases[] {
        { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(), true },
        { juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo(), true },
        { juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono(), true },
        { juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::stereo(), true },
        { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::create5point1(), false },
        { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::disabled(), false },
    };

    for (auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);
        // The message names both channel sets, so a failing case can be told apart from the
        // others.
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.supported)
            << c.input.getDescription() << " -> " << c.output.getDescription();
    }
}

TEST (PluginProcessor, DataRootOverrideMovesBothFoldersAndIgnoresRelativePaths)
{
    TemporaryDataRoot dataRoot;
    // While the temporary root is in force, both folder queries resolve under it.
    EXPECT_EQ (DataFolders::commonApplicationData(), dataRoot.common());
    EXPECT_EQ (DataFolders::userApplicationData(), dataRoot.user());

    ::setenv (DataFolders::rootVariable, "relative/path", 1);
    // A relative override is ignored, so the query falls back to the system folder. The variable
    // is then set back to the temporary root's absolute path, so the override stays in force for
    // whatever runs after this check.
    EXPECT_EQ (DataFolders::commonApplicationData(),
               juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory));
    ::setenv (DataFolders::rootVariable, dataRoot.root.getFullPathName().toRawUTF8(), 1);
}
