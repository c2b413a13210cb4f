#include "StandaloneSettings.h"

#include "menu/XmlNesting.h"

juce::PropertiesFile::Options StandaloneSettings::options()
{
    juce::PropertiesFile::Options options;
    options.applicationName = JucePlugin_Name;
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
   #if JUCE_LINUX || JUCE_BSD
    options.folderName = "~/.config";
   #endif
    return options;
}

juce::File StandaloneSettings::setAsideIfUnsafe (const juce::File& settingsFile)
{
    juce::MemoryBlock content;

    if (! settingsFile.existsAsFile() || ! settingsFile.loadFileAsData (content))
        return {};

    if (tolvermarch::XmlNesting::fits (static_cast<const char*> (content.getData()), content.getSize(), maxLevels))
        return {};

    // Never over an earlier file set aside: that is the user's too.
    auto aside = settingsFile.getSiblingFile (settingsFile.getFileName() + ".unreadable");

    for (int n = 2; aside.exists(); ++n)
        aside = settingsFile.getSiblingFile (settingsFile.getFileName() + ".unreadable" + juce::String (n));

    return settingsFile.moveFileTo (aside) ? aside : juce::File();
}
