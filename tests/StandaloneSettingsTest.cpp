/*
 * Checks StandaloneSettings, which decides whether to move the standalone settings file aside
 * before JUCE opens it. Each case writes a file into a TemporaryDataRoot and calls
 * setAsideIfUnsafe. The expected result is either an empty File with the original left in place,
 * or the moved file's path with the original gone and its bytes intact. Cases cover files JUCE
 * wrote itself, depth, size, element, attribute and name counts, values JUCE decodes or parses
 * again, and paths that are pipes, devices or links. After a file is moved aside, a PropertiesFile
 * opened on the same options starts with no properties.
 */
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
        // lstat is used rather than stat so that a symbolic link reports itself, not its target.
        // Masking with S_IFMT keeps only the type bits, and a failed call, such as for a path with
        // nothing at it, gives 0.
        return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
    }

    // Builds a properties document of the given depth from opening VALUE tags only, none of them
    // closed; for 300000 levels that is 2.1 million characters of tags.
    juce::String nested (int levels)
    {
        juce::String text;
        // Eight bytes per level covers the seven characters of each tag, so the loop below does
        // not have to regrow the string.
        text.preallocateBytes ((size_t) levels * 8);

        for (int i = 0; i < levels; ++i)
            text << "<VALUE>";

        return "<?xml version=\"1.0\"?>\n<PROPERTIES>" + text + "</PROPERTIES>";
    }

    /** Writes the text as the settings in the folder and checks them: kept aside byte for
        byte, or left where they are. Gives JUCE's options for the folder. */
    juce::PropertiesFile::Options checkSettings (const TemporaryDataRoot& root, const juce::String& text, bool keptAside)
    {
        auto options = StandaloneSettings::options();
        // Points the default settings file into the temporary folder instead of the user's config
        // folder.
        options.folderName = root.root.getFullPathName();
        const auto file = options.getDefaultFile();
        EXPECT_TRUE (file.replaceWithText (text));
        // The comparison below uses the bytes as they landed on disk, not the text that was passed
        // in.
        const auto written = file.loadFileAsString();

        const auto aside = StandaloneSettings::setAsideIfUnsafe (file);

        // An empty File means nothing was moved; a file that was kept aside must be gone from its
        // place and be present under the returned path.
        EXPECT_EQ (aside != juce::File(), keptAside);
        EXPECT_EQ (file.existsAsFile(), ! keptAside);

        if (keptAside)
        {
            // The moved file must hold exactly the bytes that were first written.
            EXPECT_TRUE (aside.loadFileAsString() == written);
        }

        // Returned so the caller can open a PropertiesFile on the same path and see what JUCE
        // reads after the check.
        return options;
    }
}

TEST (StandaloneSettings, LivesInTheUsersConfigFolder)
{
    const auto file = StandaloneSettings::options().getDefaultFile();
    // The name and folder are checked on the unmodified options, before any folderName override.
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
        // JUCE stores the element as nested XML inside the entry, and the check must accept this
        // shape unchanged.
        settings.setValue ("audioSetup", &setup);
        settings.setValue ("filterState", "base64text");
        ASSERT_TRUE (settings.save());
    }

    EXPECT_EQ (StandaloneSettings::setAsideIfUnsafe (file), juce::File());
    EXPECT_TRUE (file.existsAsFile());

    juce::PropertiesFile reread (options);
    EXPECT_EQ (reread.getValue ("filterState"), "base64text");
    EXPECT_NE (reread.getXmlValue ("audioSetup"), nullptr);

    // A path with nothing at it also gives an empty File, so a first start with no settings reads
    // normally.
    EXPECT_EQ (StandaloneSettings::setAsideIfUnsafe (root.root.getChildFile ("missing.settings")), juce::File());
}

TEST (StandaloneSettings, DeeplyNestedSettingsAreKeptAsideAndJuceStartsAfresh)
{
    TemporaryDataRoot root;
    auto options = StandaloneSettings::options();
    options.folderName = root.root.getFullPathName();
    const auto file = options.getDefaultFile();
    // 300000 levels is far past any depth the check accepts.
    const auto hostile = nested (300000);

    // Two rounds write the same content under the same name, so the second aside name must differ
    // or the first copy would be overwritten; the count of unreadable files at the end checks
    // this.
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
        // Only the prefix is fixed, because the two aside copies need distinct names.
        EXPECT_TRUE (aside.getFileName().startsWith ("Brimvault.settings.unreadable"));
    }

    // A non-recursive search of the root; exactly two files means neither round replaced the
    // other.
    EXPECT_EQ (root.root.findChildFiles (juce::File::findFiles, false, "Brimvault.settings.unreadable*").size(), 2);

    juce::PropertiesFile fresh (options);
    // With the file gone, JUCE starts from an empty property set instead of parsing anything.
    EXPECT_TRUE (fresh.getAllProperties().size() == 0);
}

TEST (StandaloneSettings, OnlyARegularFileIsReadAndOnePastTheBoundOrAPipeOrDeviceIsKeptAside)
{
    // Each kind gets its own fresh root and file, so one kind's leftovers cannot affect the next.
    for (const auto kind : HostileFiles::all)
    {
        SCOPED_TRACE (HostileFiles::nameOf (kind));
        TemporaryDataRoot root;
        const auto file = root.root.getChildFile ("Brimvault.settings");
        ASSERT_TRUE (HostileFiles::make (kind, file));
        // Taken before the call, and for a link this is the link's own type, so the later
        // comparison shows the same object was moved rather than followed.
        const auto typeBefore = typeAt (file);

        const auto aside = StandaloneSettings::setAsideIfUnsafe (file);

        if (kind == HostileFiles::Kind::sparseGiant)
        {
            ASSERT_NE (aside, juce::File());
            EXPECT_FALSE (file.exists());
            // The aside copy keeps the full 4 << 30 bytes, that is 4294967296.
            EXPECT_EQ (aside.getSize(), (juce::int64) 4 << 30);
        }
        else if (kind == HostileFiles::Kind::namedPipe || kind == HostileFiles::Kind::linkToZero
                 || kind == HostileFiles::Kind::linkToRandom)
        {
            // JUCE's own reader would block on it or never end: the thing itself is moved aside.
            ASSERT_NE (aside, juce::File());
            // exists() is false for a link whose target is missing, so isSymbolicLink is checked
            // as well to be sure the link itself is gone.
            EXPECT_FALSE (file.exists() || file.isSymbolicLink());
            EXPECT_EQ (typeAt (aside), typeBefore);
        }
        else
        {
            // Left where it is, as a file that cannot be read is.
            EXPECT_EQ (aside, juce::File());
            // Kinds that are left in place keep their type, which shows the call neither removed
            // nor replaced them.
            EXPECT_EQ (typeAt (file), typeBefore);
        }
    }
}

TEST (StandaloneSettings, SettingsUpToTheBoundAreRead)
{
    TemporaryDataRoot root;
    const auto file = root.root.getChildFile ("Brimvault.settings");
    juce::MemoryBlock text;
    // 13 is the length of "<PROPERTIES/>", a complete empty settings document.
    text.append ("<PROPERTIES/>", 13);
    // Growing the block with true zero-fills the new bytes; the next line overwrites them with
    // spaces so the file stays well-formed XML at exactly maxBytes.
    text.setSize (StandaloneSettings::maxBytes, true);
    std::memset (static_cast<char*> (text.getData()) + 13, ' ', text.getSize() - 13);

    ASSERT_TRUE (file.replaceWithData (text.getData(), text.getSize()));
    // A file of exactly maxBytes is accepted.
    EXPECT_EQ (StandaloneSettings::setAsideIfUnsafe (file), juce::File());
    EXPECT_TRUE (file.existsAsFile());

    // One byte past the bound: the same document padded with one more space must be set aside.
    text.append (" ", 1);
    ASSERT_TRUE (file.replaceWithData (text.getData(), text.getSize()));
    EXPECT_NE (StandaloneSettings::setAsideIfUnsafe (file), juce::File());
    EXPECT_FALSE (file.exists());
}

TEST (StandaloneSettings, SettingsWithMoreEntriesAttributesOrNamesThanTheProgramWritesAreKeptAside)
{
    // Builds a settings document holding count lines, each produced by value(i), between the
    // root's opening and closing tags.
    const auto values = [] (int count, const std::function<juce::String (int)>& value)
    {
        juce::String text ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n");

        for (int i = 0; i < count; ++i)
            text << "  " << value (i) << "\n";

        return text + "</PROPERTIES>\n";
    };
    // Each entry gets a distinct name (k0, k1, and so on), so no entry replaces another when JUCE
    // reads them.
    const auto entry = [] (int i) { return "<VALUE name=\"k" + juce::String (i) + "\" val=\"" + juce::String (i) + "\"/>"; };
    // Returns count empty attributes with distinct names a0, a1, and so on.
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
    // Only the first case fits. Each of the others exceeds one count: one entry more, 3000
    // entries, 3000 attributes on one entry, or 200 distinct element names inside one entry.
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

              // Every element has a new name, e0 to e199, so the number of distinct names grows
              // with each one.
              for (int i = 0; i < 200; ++i)
                  setup << "<e" << i << "/>";

              return "<VALUE name=\"audioSetup\"><DEVICESETUP>" + setup + "</DEVICESETUP></VALUE>";
          }), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TemporaryDataRoot root;
        const auto options = checkSettings (root, c.text, c.keptAside);

        juce::PropertiesFile settings (options);
        // Only the case at the bound is kept, so each read finds either all entriesAtTheBound
        // entries or none.
        EXPECT_EQ (settings.getAllProperties().size(), c.keptAside ? 0 : entriesAtTheBound);
    }
}

TEST (StandaloneSettings, SettingsWhoseValuesJuceWouldDecodeOrParseAgainPastTheBoundsAreKeptAside)
{
    // Wraps the entries in the same header and root element that JUCE writes.
    const auto settingsWith = [] (const juce::String& entries)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n" + entries + "\n</PROPERTIES>\n";
    };
    const auto repeated = [] (int count, const juce::String& what) { return juce::String::repeatedString (what, count); };

    // What JUCE writes itself for names XML escapes: the device set-up as an element, the
    // path of a saved state as a value.
    juce::String intact;
    {
        TemporaryDataRoot root;
        auto options = StandaloneSettings::options();
        options.folderName = root.root.getFullPathName();
        juce::PropertiesFile settings (options);
        juce::XmlElement setup ("DEVICESETUP");
        setup.setAttribute ("audioOutputDeviceName", juce::String::fromUTF8 ("Caf\xc3\xa9 & \"Bar\" <HDMI>"));
        setup.createNewChildElement ("MIDIINPUT")->setAttribute ("name", juce::String::fromUTF8 ("\xe9\x8d\xb5\xe7\x9b\xa4 'keys'"));
        settings.setValue ("audioSetup", &setup);
        // A path of 4000 ampersands, each of which is escaped when JUCE saves; this case still
        // expects the file to be kept.
        settings.setValue ("lastStateFile", "/home/u/" + repeated (4000, "&"));
        ASSERT_TRUE (settings.save());
        // The bytes JUCE itself saved become the first case.
        intact = options.getDefaultFile().loadFileAsString();
    }

    // The 3000 x characters come first. One decode turns each &amp;lt; into &lt;, and JUCE then
    // parses the decoded value again as XML, where it meets another 3000 references.
    const auto escapedSetup = "&lt;DEVICESETUP audioOutputDeviceName=&quot;" + repeated (3000, "x")
                            + repeated (3000, "&amp;lt;") + "&quot;/&gt;";

    struct Case { const char* what; juce::String text; bool keptAside; };
    const Case cases[] {
        { "as JUCE writes names and a path that XML escapes", intact, false },
        { "the device set-up written as escaped text, a few thousand references",
          settingsWith ("<VALUE name=\"audioSetup\" val=\"" + escapedSetup + "\"/>"), true },
        { "a value of text, then a few thousand references",
          settingsWith ("<VALUE name=\"lastStateFile\" val=\"" + repeated (5000, "p") + repeated (3000, "&amp;") + "\"/>"), true },
        { "a value JUCE parses when it saves, nested deeper than the settings",
          settingsWith ("<VALUE name=\"audioSetup\" val=\"" + repeated (StandaloneSettings::maxLevels + 1, "<a>") + "\"/>"), true },
        { "a value JUCE parses when it saves, with thousands of attributes",
          settingsWith ("<VALUE name=\"audioSetup\" val=\"<a" + repeated (3000, " b=''") + "/>\"/>"), true },
        { "a value JUCE parses when it saves, within the bounds",
          settingsWith ("<VALUE name=\"audioSetup\" val=\" <a><b c='1'/></a>\"/>"), false },
        { "text JUCE does not parse", settingsWith ("<VALUE name=\"note\" val=\"a < b\"/>"), false },
        // Characters JUCE writes as references when it writes the element as text again.
        { "an element whose characters all become references",
          settingsWith ("<VALUE name=\"audioSetup\"><DEVICESETUP name=\"" + repeated (5000, juce::String::fromUTF8 ("\xc3\xa9")) + "\"/></VALUE>"), true },
        { "two elements whose references together pass the bound",
          settingsWith (repeated (2, "<VALUE name=\"audioSetup\"><DEVICESETUP name=\"" + repeated (3000, juce::String::fromUTF8 ("\xc3\xa9")) + "\"/></VALUE>")),
          true },
        { "one such element", settingsWith ("<VALUE name=\"audioSetup\"><DEVICESETUP name=\"" + repeated (3000, juce::String::fromUTF8 ("\xc3\xa9")) + "\"/></VALUE>"),
          false },
        // JUCE's one-line text of it writes a null pointer.
        { "an element after text in an entry's element",
          settingsWith ("<VALUE name=\"audioSetup\"><DEVICESETUP>text<MIDIINPUT><a/></MIDIINPUT></DEVICESETUP></VALUE>"), true },
        { "text alone in an entry's element",
          settingsWith ("<VALUE name=\"audioSetup\"><DEVICESETUP>text<!-- x --></DEVICESETUP></VALUE>"), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TemporaryDataRoot root;
        const auto options = checkSettings (root, c.text, c.keptAside);
        const auto file = options.getDefaultFile();

        // JUCE reads, writes and reads again what is left.
        {
            // Opening the file decodes whatever passed the check; an empty property set must go
            // with a file that was kept aside, and only with one.
            juce::PropertiesFile settings (options);
            EXPECT_EQ (settings.getAllProperties().size() == 0, c.keptAside);
            // Forces a save even though nothing changed, so JUCE writes back everything it read.
            settings.setNeedsToBeSaved (true);
            EXPECT_TRUE (settings.save());
        }

        // What JUCE writes back from an accepted or fresh file must pass the check too, so the
        // next start does not set aside the program's own output.
        EXPECT_EQ (StandaloneSettings::setAsideIfUnsafe (file), juce::File());
    }

    // Text that is not UTF-8 is no settings file JUCE wrote.
    TemporaryDataRoot root;
    const auto file = root.root.getChildFile ("Brimvault.settings");
    // Built as a std::string and written with replaceWithData, so the raw bytes reach the file
    // without any conversion.
    const std::string cut = "<PROPERTIES><VALUE name=\"a\" val=\"\xc3\"/></PROPERTIES>";
    ASSERT_TRUE (file.replaceWithData (cut.data(), cut.size()));
    EXPECT_NE (StandaloneSettings::setAsideIfUnsafe (file), juce::File());
}
