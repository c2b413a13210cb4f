#include "StandaloneSettings.h"

#include "RegularFile.h"
#include "menu/XmlNesting.h"

#include <cstdint>
#include <cstdio>
#include <sys/stat.h>

namespace
{
    const auto limits = tolvermarch::XmlNesting::Limits (StandaloneSettings::maxLevels)
                            .withElements (StandaloneSettings::maxElements)
                            .withAttributes (StandaloneSettings::maxAttributes)
                            .withNames (StandaloneSettings::maxNames)
                            .withDecoding (StandaloneSettings::maxDecodingCost);

    bool holdsAnElementAfterText (const juce::XmlElement& element)
    {
        bool afterText = false;

        for (auto* child : element.getChildIterator())
        {
            if (child->isTextElement())
                afterText = true;
            else if (afterText || holdsAnElementAfterText (*child))
                return true;
        }

        return false;
    }

    /** Whether JUCE's settings file reads the text, and the values it holds, within the
        bounds: it parses the file, keeps an entry's element as one-line text, and parses
        each value again that looks like XML. */
    bool juceReadsWithinBounds (const char* text, size_t numBytes)
    {
        if (! tolvermarch::XmlNesting::fits (text, numBytes, limits))
            return false;

        // JUCE's string code steps past the end of a truncated multi-byte sequence.
        if (! juce::CharPointer_UTF8::isValidString (text, (int) numBytes))
            return false;

        // Within the bounds, JUCE's own parse is what it will make of the file.
        const auto xml = juce::parseXML (juce::String::fromUTF8 (text, (int) numBytes));

        if (xml == nullptr || ! xml->hasTagName ("PROPERTIES"))
            return true;

        std::uint64_t spent = 0;

        for (auto* entry : xml->getChildWithTagNameIterator ("VALUE"))
        {
            if (entry->getStringAttribute ("name").isEmpty())
                continue;

            const auto* element = entry->getFirstChildElement();

            // JUCE's one-line text of an element that follows text writes a null pointer.
            if (element != nullptr && holdsAnElementAfterText (*element))
                return false;

            const auto value = element != nullptr
                                 ? element->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                 : entry->getStringAttribute ("val");

            // JUCE's parser gives up on anything else before reading further.
            if (! value.trimStart().startsWithChar ('<'))
                continue;

            if (! tolvermarch::XmlNesting::fits (value.toRawUTF8(), value.getNumBytesAsUTF8(), limits, spent))
                return false;
        }

        return true;
    }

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

        if (juceReadsWithinBounds (static_cast<const char*> (content.getData()), content.getSize()))
            return {};
    }

    // Never over an earlier file set aside: that is the user's too.
    auto aside = settingsFile.getSiblingFile (settingsFile.getFileName() + ".unreadable");

    for (int n = 2; aside.exists(); ++n)
        aside = settingsFile.getSiblingFile (settingsFile.getFileName() + ".unreadable" + juce::String (n));

    // rename() moves the link or pipe itself; JUCE's move would fall back to copying its content.
    return std::rename (settingsFile.getFullPathName().toRawUTF8(), aside.getFullPathName().toRawUTF8()) == 0 ? aside : juce::File();
}
