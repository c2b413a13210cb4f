#include "StandaloneSettings.h"

#include "RegularFile.h"
#include "menu/XmlNesting.h"

#include <cstdio>
#include <sys/stat.h>

namespace
{
    bool isPipeOrDevice (const juce::File& file)
    {
        struct stat info {};

        return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0
            && (S_ISFIFO (info.st_mode) || S_ISCHR (info.st_mode) || S_ISBLK (info.st_mode) || S_ISSOCK (info.st_mode));
    }
}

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
    const auto identity = RegularFile::identityOf (settingsFile);

    // JUCE opens the settings file itself: a pipe would block it for good and a device
    // never ends, so such a thing is moved aside (the link or pipe itself, never read).
    // Anything else that is no regular file (a folder, a broken link) reads as nothing
    // and stays where it is, as a file that cannot be read does.
    if (! identity.has_value() && ! isPipeOrDevice (settingsFile))
        return {};

    // Settings past the bound are no settings this program wrote: kept aside unread.
    if (identity.has_value() && (std::uint64_t) identity->size <= maxBytes)
    {
        juce::MemoryBlock content;

        if (! RegularFile::read (settingsFile, maxBytes, content))
            return {};

        const auto limits = tolvermarch::XmlNesting::Limits (maxLevels).withElements (maxElements)
                                                                      .withAttributes (maxAttributes)
                                                                      .withNames (maxNames);

        if (tolvermarch::XmlNesting::fits (static_cast<const char*> (content.getData()), content.getSize(), limits))
            return {};
    }

    // Never over an earlier file set aside: that is the user's too.
    auto aside = settingsFile.getSiblingFile (settingsFile.getFileName() + ".unreadable");

    for (int n = 2; aside.exists(); ++n)
        aside = settingsFile.getSiblingFile (settingsFile.getFileName() + ".unreadable" + juce::String (n));

    // rename() moves the link or pipe itself; JUCE's move would fall back to copying its content.
    return std::rename (settingsFile.getFullPathName().toRawUTF8(), aside.getFullPathName().toRawUTF8()) == 0 ? aside : juce::File();
}
