// brimvault-factorybank: writes the factory presets into a folder.

#include "FactoryBank.h"
#include "engine/DataFolders.h"
#include "engine/PluginAudioProcessor.h"

#include <iostream>
#include <cstdlib>

namespace
{
    const char* const usage = R"(Usage: brimvault-factorybank <output-folder>

Writes the factory presets as "<name>.preset" state files into the folder
(created when missing), replacing files of the same names. The plug-in reads
its Factory bank from <data folder>/Presets/Factory, for example
  /opt/Tolvermarch/Brimvault/Presets/Factory
or, with BRIMVAULT_DATA_ROOT set for the plug-in,
  "$BRIMVAULT_DATA_ROOT/common/Tolvermarch/Brimvault/Presets/Factory"
)";
}

int main (int argc, char* argv[])
{
    // A help request goes to stdout with exit code 0. It is checked first because the next test
    // rejects anything starting with "-".
    if (argc == 2 && (juce::String (argv[1]) == "--help" || juce::String (argv[1]) == "-h"))
    {
        std::cout << usage;
        return 0;
    }

    if (argc != 2 || juce::String (argv[1]).startsWith ("-"))
    {
        std::cerr << usage;
        return 2;
    }

    // A relative argument is resolved against the current directory, and an absolute one is used
    // as it is.
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));

    // The processor makes its own data folders on start: they go to a scratch folder,
    // never to the real ones.
    const auto scratch = juce::File::getSpecialLocation (juce::File::tempDirectory)
                             .getChildFile ("brimvault-factorybank-" + juce::Uuid().toString());
    ::setenv (DataFolders::rootVariable, scratch.getFullPathName().toRawUTF8(), 1);

    // Stays false unless FactoryBank::write succeeds for every preset.
    bool written = false;

    {
        // The scope tears down the processor and JUCE before the scratch folder is deleted.
        juce::ScopedJuceInitialiser_GUI juce;
        PluginAudioProcessor processor;
        written = FactoryBank::write (processor, folder);
    }

    // The scratch folder is removed whether or not the write succeeded.
    scratch.deleteRecursively();

    if (! written)
    {
        std::cerr << "Cannot write the factory presets into " << folder.getFullPathName() << "\n";
        return 1;
    }

    // The file list is printed only after every preset has been written.
    for (const auto& preset : FactoryBank::presets())
        std::cout << "wrote " << folder.getChildFile (preset.name + ".preset").getFullPathName() << "\n";

    return 0;
}
