/*
 * Builds the plugin's processor: stereo buses, the parameter tree, preset setup, the IR library
 * scan and the DSP engine, in that order in the constructor. The audio and state methods live
 * elsewhere; here are the folder getters, the library-name lookups that forward to CabinetTable,
 * and fixed answers about identity and programs. The IR folder getter creates its folders, while
 * the data and user preset getters only compute paths, factory data under common application data
 * and user presets under per-user application data.
 */
#include "PluginAudioProcessor.h"

#include "DataFolders.h"
#include "ParameterSet.h"
#include "../editor/PluginAudioProcessorEditor.h"
#include "../menu/PresetManager.h"

juce::File createFolderIfMissing (const juce::File& folder)
{
    // Failures of createDirectory are not checked: the folder is returned whether or not it now
    // exists.
    if (folder.getFullPathName().isEmpty() || ! folder.exists())
        folder.createDirectory();

    return folder;
}

PluginAudioProcessor::PluginAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      tolvermarch::MenuAudioProcessor ("Quillmoor", "brimvault", &parameterTree),
      parameterTree (*this, nullptr, ParameterSet::stateType, createParameterLayout()),
      volumeValue (parameterTree.getRawParameterValue (ParameterSet::ID::volume))
{
    // The order matters: the initial preset sets the parameters before the
    // library is scanned and before the engine reads them.
    createPresetManager();
    presetManager->copyStateToMemories();
    presetManager->powerParameterId = ParameterSet::ID::power;
    presetManager->chooseInitialPreset();

    // Runs after the initial preset is chosen, and before the engine is built.
    catalogue.scan (getIrFolder());

    // The engine holds references into the catalogue's tables, so it is made only once the scan
    // has filled them.
    dspMain = std::make_unique<DSPmain> (parameterTree, catalogue.positionEntryNames, catalogue.microphoneEntryIndex,
                                         catalogue.irFolder, catalogue.cabinetInDefaultArchive);
    // Cached once so processBlock can read "power" each block without a lookup by name; it must be
    // set before any block is processed.
    powerValue = parameterTree.getRawParameterValue (ParameterSet::ID::power);

    // Registered last, after the engine exists: from here on each change of "volume" recomputes
    // outputGainTarget through parameterChanged.
    parameterTree.addParameterListener (ParameterSet::ID::volume, this);
}

PluginAudioProcessor::~PluginAudioProcessor() = default;

juce::AudioProcessorValueTreeState* PluginAudioProcessor::getValueTreeState()
{
    return &parameterTree;
}

juce::File PluginAudioProcessor::getDataFolder()
{
    return DataFolders::commonApplicationData().getChildFile ("Tolvermarch").getChildFile ("Brimvault");
}

juce::File PluginAudioProcessor::getUserPresetFolder()
{
    return DataFolders::userApplicationData()
        .getChildFile ("Tolvermarch")
        .getChildFile ("Brimvault")
        .getChildFile ("Presets")
        .getChildFile ("User");
}

juce::File PluginAudioProcessor::getIrFolder()
{
    // Both levels go through createFolderIfMissing, so even a first run hands the catalogue an
    // existing IRfiles folder to scan.
    auto product = createFolderIfMissing (DataFolders::commonApplicationData().getChildFile ("Tolvermarch")
                                                                              .getChildFile ("Brimvault"));
    return createFolderIfMissing (product.getChildFile ("IRfiles"));
}

juce::String PluginAudioProcessor::cabinetFolderName (int cabinetIndex)
{
    return CabinetTable::folderName (cabinetIndex);
}

int PluginAudioProcessor::cabinetIndexFromFolderName (const juce::String& folderName)
{
    return CabinetTable::indexFromFolderName (folderName);
}

int PluginAudioProcessor::microphoneIndex (const juce::String& microphoneName)
{
    return CabinetTable::microphoneIndex (microphoneName);
}

const juce::String PluginAudioProcessor::getName() const { return "Brimvault"; }
double PluginAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool PluginAudioProcessor::acceptsMidi() const { return false; }
bool PluginAudioProcessor::producesMidi() const { return false; }
bool PluginAudioProcessor::isMidiEffect() const { return false; }
bool PluginAudioProcessor::hasEditor() const { return true; }
// Hosts see one nameless program; selecting or renaming it changes nothing.
int PluginAudioProcessor::getNumPrograms() { return 1; }
int PluginAudioProcessor::getCurrentProgram() { return 0; }
void PluginAudioProcessor::setCurrentProgram (int) {}
const juce::String PluginAudioProcessor::getProgramName (int) { return {}; }
void PluginAudioProcessor::changeProgramName (int, const juce::String&) {}

juce::AudioProcessorEditor* PluginAudioProcessor::createEditor()
{
    return new PluginAudioProcessorEditor (*this, parameterTree);
}

// Every host shell creates its instances through this.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PluginAudioProcessor();
}
