#include "HostileFiles.h"
#include "TestHelpers.h"

#include "engine/StandaloneSettings.h"

#include <cstring>
#include <functional>
#include <sys/stat.h>

namespace
{
    /** The kind of thing at the path itself (a link is a link), or 0 when there is none. */
    mode_t typeAt (const juce::File& file)
    {
        struct stat info {};
        return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
    }

    juce::String nested (int levels)
    {
        juce::String text;
        text.preallocateBytes ((size_t) levels * 8);

        for (int i = 0; i < levels; ++i)
            text << "<VALUE>";

        return "<?xml version=\"1.0\"?>\n<PROPERTIES>" + text + "</PROPERTIES>";
    }
}

TEST (StandaloneSettings, LivesInTheUsersConfigFolder)
{
    const auto file = StandaloneSettings::options().getDefaultFile();
    EXPECT_EQ (file.getFileName(), "Brimvault.settings");
    EXPECT_EQ (file.getParentDirectory(), juce::File ("~/.config"));
}

TEST (StandaloneSettings, SettingsJuceWroteStayWhereTheyAre)
{
    TemporaryDataRoot root;
    auto options = StandaloneSettings::options();
    options.folderName = root.root.getFullPathName();
    const auto file = options.getDefaultFile();

    {
        // What the standalone window keeps: the device setup as nested XML, the state as text.
        juce::PropertiesFile settings (options);
        juce::XmlElement setup ("DEVICESETUP");
        setup.setAttribute ("deviceType", "ALSA");
        setup.createNewChildElement ("MIDIINPUT")->setAttribute ("name", "keys");
        settings.setValue ("audioSetup", &setup);
        settings.setValue ("filterState", "base64text");
        ASSERT_TRUE (settings.save());
    }

    EXPECT_EQ (StandaloneSettings::setAsideIfUnsafe (file), juce::File());
    EXPECT_TRUE (file.existsAsFile());

    juce::PropertiesFile reread (options);
    EXPECT_EQ (reread.getValue ("filterState"), "base64text");
    EXPECT_NE (reread.getXmlValue ("audioSetup"), nullptr);

    EXPECT_EQ (StandaloneSettings::setAsideIfUnsafe (root.root.getChildFile ("missing.settings")), juce::File());
}

TEST (StandaloneSettings, DeeplyNestedSettingsAreKeptAsideAndJuceStartsAfresh)
{
    TemporaryDataRoot root;
    auto options = StandaloneSettings::options();
    options.folderName = root.root.getFullPathName();
    const auto file = options.getDefaultFile();
    const auto hostile = nested (300000);

    for (int round = 0; round < 2; ++round)
    {
        ASSERT_TRUE (file.replaceWithText (hostile));
        const auto written = file.loadFileAsString();

        const auto aside = StandaloneSettings::setAsideIfUnsafe (file);
        ASSERT_NE (aside, juce::File()) << round;
        EXPECT_FALSE (file.exists());
        // Nothing of the user's is lost: a second bad file does not replace the first.
        EXPECT_TRUE (aside.loadFileAsString() == written) << aside.getFullPathName();
        EXPECT_EQ (aside.getParentDirectory(), file.getParentDirectory());
        EXPECT_TRUE (aside.getFileName().startsWith ("Brimvault.settings.unreadable"));
    }

    EXPECT_EQ (root.root.findChildFiles (juce::File::findFiles, false, "Brimvault.settings.unreadable*").size(), 2);

    juce::PropertiesFile fresh (options);
    EXPECT_TRUE (fresh.getAllProperties().size() == 0);
}

TEST (StandaloneSettings, OnlyARegularFileIsReadAndOnePastTheBoundOrAPipeOrDeviceIsKeptAside)
{
    for (const auto kind : HostileFiles::all)
    {
        SCOPED_TRACE (HostileFiles::nameOf (kind));
        TemporaryDataRoot root;
        const auto file = root.root.getChildFile ("Brimvault.settings");
        ASSERT_TRUE (HostileFiles::make (kind, file));
        const auto typeBefore = typeAt (file);

        const auto aside = StandaloneSettings::setAsideIfUnsafe (file);

        if (kind == HostileFiles::Kind::sparseGiant)
        {
            ASSERT_NE (aside, juce::File());
            EXPECT_FALSE (file.exists());
            EXPECT_EQ (aside.getSize(), (juce::int64) 4 << 30);
        }
        else if (kind == HostileFiles::Kind::namedPipe || kind == HostileFiles::Kind::linkToZero
                 || kind == HostileFiles::Kind::linkToRandom)
        {
            // JUCE's own reader would block on it or never end: the thing itself is moved aside.
            ASSERT_NE (aside, juce::File());
            EXPECT_FALSE (file.exists() || file.isSymbolicLink());
            EXPECT_EQ (typeAt (aside), typeBefore);
        }
        else
        {
            // Left where it is, as a file that cannot be read is.
            EXPECT_EQ (aside, juce::File());
            EXPECT_EQ (typeAt (file), typeBefore);
        }
    }
}

TEST (StandaloneSettings, SettingsUpToTheBoundAreRead)
{
    TemporaryDataRoot root;
    const auto file = root.root.getChildFile ("Brimvault.settings");
    juce::MemoryBlock text;
    text.append ("<PROPERTIES/>", 13);
    text.setSize (StandaloneSettings::maxBytes, true);
    std::memset (static_cast<char*> (text.getData()) + 13, ' ', text.getSize() - 13);

    ASSERT_TRUE (file.replaceWithData (text.getData(), text.getSize()));
    EXPECT_EQ (StandaloneSettings::setAsideIfUnsafe (file), juce::File());
    EXPECT_TRUE (file.existsAsFile());

    text.append (" ", 1);
    ASSERT_TRUE (file.replaceWithData (text.getData(), text.getSize()));
    EXPECT_NE (StandaloneSettings::setAsideIfUnsafe (file), juce::File());
    EXPECT_FALSE (file.exists());
}

TEST (StandaloneSettings, SettingsWithMoreEntriesAttributesOrNamesThanTheProgramWritesAreKeptAside)
{
    const auto values = [] (int count, const std::function<juce::String (int)>& value)
    {
        juce::String text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n");

        for (int i = 0; i < count; ++i)
            text << "  " << value (i) << "\n";

        return text + "</PROPERTIES>\n";
    };
    const auto entry = [] (int i) { return "<VALUE name=\"k" + juce::String (i) + "\" val=\"" + juce::String (i) + "\"/>"; };
    const auto attributes = [] (int count)
    {
        juce::String text;

        for (int i = 0; i < count; ++i)
            text << " a" << i << "=\"\"";

        return text;
    };

    // The root and its entries are the elements.
    const auto entriesAtTheBound = StandaloneSettings::maxElements - 1;

    struct Case { const char* what; juce::String text; bool keptAside; };
    const Case cases[] {
        { "entries up to the bound", values (entriesAtTheBound, entry), false },
        { "an entry more", values (entriesAtTheBound + 1, entry), true },
        { "thousands of entries", values (3000, entry), true },
        { "thousands of attributes on an entry",
          values (1, [&] (int) { return "<VALUE name=\"k\" val=\"v\"" + attributes (3000) + "/>"; }), true },
        { "hundreds of names in an entry's setup",
          values (1, [] (int)
          {
              juce::String setup;

              for (int i = 0; i < 200; ++i)
                  setup << "<e" << i << "/>";

              return "<VALUE name=\"audioSetup\"><DEVICESETUP>" + setup + "</DEVICESETUP></VALUE>";
          }), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TemporaryDataRoot root;
        auto options = StandaloneSettings::options();
        options.folderName = root.root.getFullPathName();
        const auto file = options.getDefaultFile();
        ASSERT_TRUE (file.replaceWithText (c.text));
        const auto written = file.loadFileAsString();

        const auto aside = StandaloneSettings::setAsideIfUnsafe (file);

        EXPECT_EQ (aside != juce::File(), c.keptAside);
        EXPECT_EQ (file.existsAsFile(), ! c.keptAside);

        if (c.keptAside)
        {
            EXPECT_TRUE (aside.loadFileAsString() == written);
        }

        juce::PropertiesFile settings (options);
        EXPECT_EQ (settings.getAllProperties().size(), c.keptAside ? 0 : entriesAtTheBound);
    }
}
