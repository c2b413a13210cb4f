#include "StandaloneSettings.h"

#include "RegularFile.h"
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
    // Only a regular file is looked at; anything else is left where it is, as a file
    // that cannot be read is.
    const auto identity = RegularFile::identityOf (settingsFile);

    if (! identity.has_value())
        return {};

    // Settings past the bound are no settings this program wrote: kept aside unread.
    if ((std::uint64_t) identity->size <= maxBytes)
    {
        juce::MemoryBlock content;

        if (! RegularFile::read (settingsFile, maxBytes, content))
            return {};

        if (tolvermarch::XmlNesting::fits (static_cast<const char*> (content.getData()), content.getSize(), maxLevels))
            return {};
    }

    // Never over an earlier file set aside: that is the user's too.
    auto aside = settingsFile.getSiblingFile (settingsFile.getFileName() + ".unreadable");

    for (int n = 2; aside.exists(); ++n)
        aside = settingsFile.getSiblingFile (settingsFile.getFileName() + ".unreadable" + juce::String (n));

    return settingsFile.moveFileTo (aside) ? aside : juce::File();
}
