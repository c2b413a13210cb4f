/*
 * These tests check how IrCatalogue scans a folder of ".cab" ZIP archives into fixed tables of 35
 * cabinets by 12 microphones, each cell holding an availability flag, an entry index and 117
 * stored position names. The fixture owns a temporary data root, writes archives into its IR
 * folder with LibraryWriter, calls scan through scanned(), and then reads the catalogue's public
 * tables through small helpers. Each test writes its archives before scanning and inspects the
 * tables only after the scan. The cases cover the default archive, own archives taking precedence
 * over it, damaged archives, scans shared between instances, files that are not regular, and
 * archives whose directory would be huge.
 */
#include "HostileFiles.h"
#include "TestHelpers.h"

#include "engine/IrCatalogue.h"
#include "engine/LibrarySettings.h"
#include "engine/PluginAudioProcessor.h"
#include "tools/irlibrary/LibraryWriter.h"

#include <functional>
#include <set>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace
{
    using Entries = std::vector<LibraryWriter::Entry>;

    // Every microphone index, one per column of the 12 that expectTablesKeepTheirSizes checks.
    const std::vector<int> allMicrophones { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 };

    /** The catalogue reads only the directory, so most archives here carry names without audio. */
    Entries withoutAudio (Entries entries)
    {
        // The entries are taken by value, so the shared defaultArchive() vector keeps its audio
        // while callers get a copy stripped of it.
        for (auto& entry : entries)
            entry.data.reset();

        return entries;
    }

    /** "DEFAULT.cab" as the generator writes it, with audio; rendered once for all tests. */
    const Entries& defaultArchive()
    {
        // A function-local static: the archive is generated on the first call, and every later
        // call returns the same vector.
        static const auto entries = LibraryWriter::defaultArchiveEntries();
        return entries;
    }

    /** The most memory the process has held so far, in kB. */
    long peakMemoryKilobytes()
    {
        rusage usage {};
        ::getrusage (RUSAGE_SELF, &usage);
        // ru_maxrss is a high-water mark and never falls, so the difference between two readings
        // is zero unless the code in between raised the peak.
        return usage.ru_maxrss;
    }

    /** A ZIP end record: the directory's entry count and its offset from the file's start. */
    juce::MemoryBlock endRecord (int numEntries, juce::uint32 directoryOffset)
    {
        // The fields are the signature, two disk numbers, the entry count on this disk and in
        // total, the directory size, the directory offset and the comment length: 4+2+2+2+2+4+4+2
        // = 22 bytes, the length withGap later splits off.
        juce::MemoryOutputStream out;
        out.writeInt (0x06054b50);
        out.writeShort (0);
        out.writeShort (0);
        // The entry counts are narrowed to the 16 bits the record stores.
        out.writeShort ((short) numEntries);
        out.writeShort ((short) numEntries);
        out.writeInt (0);   // the directory's size: JUCE reads to the end of the file instead
        out.writeInt ((int) directoryOffset);
        out.writeShort (0);
        return out.getMemoryBlock();
    }

    // A set, so that comparing a microphone group's names with it ignores their order.
    std::set<juce::String> allStoredNames()
    {
        std::set<juce::String> names;

        for (const auto& row : LibrarySettings::storedPositions())
            names.insert (row.storedName);

        return names;
    }

    class IrCatalogueTest : public ::testing::Test
    {
    protected:
        // The folder member is initialised from dataRoot before this body runs, because it is
        // declared after dataRoot.
        IrCatalogueTest() { folder.createDirectory(); }

        void write (const juce::String& fileName, const Entries& entries)
        {
            // An ASSERT in a void helper returns only from this helper, so the calling test
            // carries on after a failed write.
            ASSERT_TRUE (LibraryWriter::writeArchive (folder.getChildFile (fileName), entries));
        }

        void writeCabinet (int cabinet, const Entries& entries)
        {
            // An own archive is named after its cabinet's folder, e.g. cabinet 17 gives
            // "412_BGNR-SL-V30.cab".
            write (CabinetTable::folderName (cabinet) + ".cab", entries);
        }

        IrCatalogue& scanned()
        {
            // Each call scans again and fills the same catalogue member, which loops below rely on
            // to rescan after changing the folder.
            catalogue.scan (folder);
            return catalogue;
        }

        std::vector<int> availableCabinets() const
        {
            std::vector<int> cabinets;

            // Indices are collected in ascending order, so the result can be compared directly
            // with the sorted expected vectors.
            for (int c = 0; c < CabinetTable::numCabinets; ++c)
                if (catalogue.cabinetAvailable[c])
                    cabinets.push_back (c);

            return cabinets;
        }

        std::vector<int> availableMicrophones (int cabinet) const
        {
            std::vector<int> microphones;

            for (int m = 0; m < CabinetTable::numMicrophones; ++m)
                if (catalogue.microphoneAvailable[cabinet][m])
                    microphones.push_back (m);

            return microphones;
        }

        const juce::StringArray& names (int cabinet, int microphone) const
        {
            // Returns a reference into the catalogue, so the result is only valid until the next
            // scan changes the tables.
            return catalogue.positionEntryNames.getReference (cabinet).getReference (microphone);
        }

        // The shape every scan must leave, whatever the folder holds. The outer sizes use ASSERT
        // so that the loop below never indexes past a shrunken table.
        void expectTablesKeepTheirSizes() const
        {
            EXPECT_EQ (catalogue.cabinetInDefaultArchive.size(), 35);
            EXPECT_EQ (catalogue.cabinetFolderNames.size(), 35);
            EXPECT_EQ (catalogue.cabinetAvailable.size(), 35);
            ASSERT_EQ (catalogue.microphoneAvailable.size(), 35);
            ASSERT_EQ (catalogue.microphoneEntryIndex.size(), 35);
            ASSERT_EQ (catalogue.positionEntryNames.size(), 35);

            for (int c = 0; c < 35; ++c)
            {
                EXPECT_EQ (catalogue.microphoneAvailable[c].size(), 12);
                EXPECT_EQ (catalogue.microphoneEntryIndex[c].size(), 12);
                ASSERT_EQ (catalogue.positionEntryNames.getReference (c).size(), 12);

                for (int m = 0; m < 12; ++m)
                    EXPECT_EQ (names (c, m).size(), 117);
            }
        }

        // Declaration order matters: folder is initialised from dataRoot, and catalogue is scanned
        // into folder.
        TemporaryDataRoot dataRoot;
        juce::File folder = dataRoot.irFolder();
        IrCatalogue catalogue;
    };
}

// The lookups are exact: indices 35 and -1 both fall back on the same placeholder name, a
// lowercase folder name is not found, and "421" does not match "421M".
TEST (CabinetLookups, AreExactAndHaveAFallback)
{
    EXPECT_EQ (PluginAudioProcessor::cabinetFolderName (35), "THIS-CAB-SHOULD-NOT-EXIST");
    EXPECT_EQ (PluginAudioProcessor::cabinetFolderName (-1), "THIS-CAB-SHOULD-NOT-EXIST");
    EXPECT_EQ (PluginAudioProcessor::cabinetFolderName (17), "412_BGNR-SL-V30");
    EXPECT_EQ (PluginAudioProcessor::cabinetIndexFromFolderName ("412_BGNR-SL-V30"), 17);
    EXPECT_EQ (PluginAudioProcessor::cabinetIndexFromFolderName ("412_bgnr-sl-v30"), -1);
    EXPECT_EQ (PluginAudioProcessor::cabinetIndexFromFolderName ("THIS-CAB-SHOULD-NOT-EXIST"), -1);
    EXPECT_EQ (PluginAudioProcessor::microphoneIndex ("421M"), 5);
    EXPECT_EQ (PluginAudioProcessor::microphoneIndex ("421"), -1);
    EXPECT_EQ (PluginAudioProcessor::microphoneIndex ("vr2"), -1);
}

TEST_F (IrCatalogueTest, EmptyFolderLeavesEveryCabinetUnavailable)
{
    scanned();

    expectTablesKeepTheirSizes();
    EXPECT_TRUE (availableCabinets().empty());
    // The scanned folder is recorded even when it holds no archives.
    EXPECT_EQ (catalogue.irFolder, folder);
}

TEST_F (IrCatalogueTest, DefaultArchiveAloneServesItsThreeCabinets)
{
    write ("DEFAULT.cab", defaultArchive());
    scanned();

    EXPECT_EQ (availableCabinets(), (std::vector<int> { 11, 18, 23 }));

    for (int c = 0; c < 35; ++c)
        EXPECT_EQ ((bool) catalogue.cabinetInDefaultArchive[c], c == 11 || c == 18 || c == 23) << c;

    // Each block: folder entry, then its two microphone groups of 1 + 117 entries each.
    struct Block
    {
        int cabinet, start, firstMicrophone, secondMicrophone;
    };

    // Blocks sit 237 entries apart (one folder entry plus 2 × 118), in the archive order 11, 23,
    // 18 rather than index order.
    const Block blocks[] { { 11, 1, 5, 10 }, { 23, 238, 3, 8 }, { 18, 475, 0, 11 } };

    for (auto [cabinet, blockStart, first, second] : blocks)
    {
        EXPECT_EQ (catalogue.cabinetFolderNames[cabinet], CabinetTable::folderName (cabinet));
        EXPECT_EQ (availableMicrophones (cabinet), (std::vector<int> { first, second }));
        // The first group's folder follows the block's folder entry and the second one comes 118
        // entries later, e.g. cabinet 23: 238 + 1 = 239 and 238 + 119 = 357.
        EXPECT_EQ (catalogue.microphoneEntryIndex[cabinet][first], blockStart + 1);
        EXPECT_EQ (catalogue.microphoneEntryIndex[cabinet][second], blockStart + 119);

        for (auto microphone : { first, second })
        {
            const auto& stored = names (cabinet, microphone);
            EXPECT_EQ (std::set<juce::String> (stored.begin(), stored.end()), allStoredNames());
        }
    }
}

TEST_F (IrCatalogueTest, OwnArchiveOutranksDefaultArchive)
{
    write ("DEFAULT.cab", withoutAudio (defaultArchive()));
    // Cabinet 18's own archive, holding only microphone 3, replaces its default block: the flag
    // clears, only microphone 3 remains, and its group starts at entry 1 of its own archive.
    writeCabinet (18, withoutAudio (LibraryWriter::cabinetArchiveEntries (18, { 3 })));
    scanned();

    EXPECT_EQ (availableCabinets(), (std::vector<int> { 11, 18, 23 }));
    EXPECT_FALSE (catalogue.cabinetInDefaultArchive[18]);
    EXPECT_TRUE (catalogue.cabinetInDefaultArchive[11]);
    EXPECT_TRUE (catalogue.cabinetInDefaultArchive[23]);
    EXPECT_EQ (availableMicrophones (18), (std::vector<int> { 3 }));
    EXPECT_EQ (catalogue.microphoneEntryIndex[18][3], 1);
}

TEST_F (IrCatalogueTest, TwelveMicrophoneGroupsStartEvery118Entries)
{
    const auto entries = withoutAudio (LibraryWriter::cabinetArchiveEntries (17, allMicrophones));
    // 1417 = 1 folder entry + 12 groups × (1 group folder + 117 positions).
    ASSERT_EQ (entries.size(), 1417u);
    writeCabinet (17, entries);
    scanned();

    EXPECT_EQ (availableCabinets(), (std::vector<int> { 17 }));
    EXPECT_EQ (catalogue.cabinetFolderNames[17], "412_BGNR-SL-V30");
    EXPECT_EQ (availableMicrophones (17), allMicrophones);

    for (int m = 0; m < 12; ++m)
        EXPECT_EQ (catalogue.microphoneEntryIndex[17][m], 1 + 118 * m);

    // "412_BGNR-SL-V30/57/" + 11-character stored name + 7-character tail: the name alone is kept.
    const auto& firstPosition = entries[2].name;
    EXPECT_TRUE (firstPosition.startsWith ("412_BGNR-SL-V30/57/"));
    EXPECT_EQ (firstPosition.length(), 19 + 11 + 7);
    // Characters 19 to 30 are the 11 characters after the 19-character prefix; the 7-character
    // tail is dropped.
    EXPECT_EQ (names (17, 0)[0], firstPosition.substring (19, 30));

    for (int m = 0; m < 12; ++m)
        for (int k = 0; k < 117; ++k)
            EXPECT_EQ (names (17, m)[k],
                       entries[(size_t) (1 + 118 * m + 1 + k)].name.fromLastOccurrenceOf ("/", false, false)
                                                                  .dropLastCharacters (7));
}

TEST_F (IrCatalogueTest, ArchiveIsFiledUnderTheCabinetItsFirstEntryNames)
{
    // The file is named for cabinet 17 but holds cabinet 20's entries; the catalogue files it
    // under 20 and leaves 17 unavailable.
    writeCabinet (17, withoutAudio (LibraryWriter::cabinetArchiveEntries (20, { 0 })));
    scanned();

    EXPECT_EQ (availableCabinets(), (std::vector<int> { 20 }));
    EXPECT_EQ (availableMicrophones (20), (std::vector<int> { 0 }));
}

// Damaged libraries: every case must scan without crashing, keep every table at its
// size and mark only what it can read as available.
TEST_F (IrCatalogueTest, DamagedArchivesNeverBreakTheScan)
{
    // Microphone 0's group takes entries 1 to 118 and microphone 8's takes 119 to 236, 237 entries
    // in all.
    const auto cabinet17 = withoutAudio (LibraryWriter::cabinetArchiveEntries (17, { 0, 8 }));
    const auto defaultBlocks = withoutAudio (defaultArchive());

    // Both lambdas take and return copies, so every case starts from the unmodified cabinet17 and
    // defaultBlocks.
    auto renamed = [] (Entries entries, size_t index, const juce::String& name)
    {
        entries[index].name = name;
        return entries;
    };

    auto firstEntries = [] (const Entries& entries, size_t count)
    {
        return Entries (entries.begin(), entries.begin() + (std::ptrdiff_t) count);
    };

    struct Case
    {
        const char* what;
        std::function<void()> writeLibrary;
        std::vector<int> cabinets;                     // available afterwards
        std::vector<std::pair<int, std::vector<int>>> microphones; // available per cabinet
    };

    // Cut points follow the layouts: 236 entries leave microphone 8's group one position short, so
    // only microphone 0 survives; 238 keeps exactly DEFAULT.cab's first block. Renaming entry 1
    // drops microphone 0 and keeps 8. In DEFAULT.cab, entry 2 is cabinet 11's first microphone
    // folder, so that cabinet keeps only microphone 10, while cabinet 18 is unaffected.
    const Case cases[] {
        { "not a ZIP file",
          [&] { ASSERT_TRUE (folder.getChildFile ("412_BGNR-SL-V30.cab").replaceWithText ("not an archive")); },
          {}, {} },
        { "an empty file",
          [&] { ASSERT_TRUE (folder.getChildFile ("412_BGNR-SL-V30.cab").create().wasOk()); },
          {}, {} },
        { "a ZIP file without entries", [&] { writeCabinet (17, {}); }, {}, {} },
        { "a first entry that names no cabinet",
          [&] { writeCabinet (17, renamed (cabinet17, 0, "412_bgnr-sl-v30/")); }, {}, {} },
        { "only the cabinet folder", [&] { writeCabinet (17, firstEntries (cabinet17, 1)); }, { 17 }, { { 17, {} } } },
        { "the second group cut short (fewer entries than the groups announce)",
          [&] { writeCabinet (17, firstEntries (cabinet17, 236)); }, { 17 }, { { 17, { 0 } } } },
        { "an unknown microphone before a known one",
          [&] { writeCabinet (17, renamed (cabinet17, 1, "412_BGNR-SL-V30/58/")); }, { 17 }, { { 17, { 8 } } } },
        { "a microphone folder without a slash",
          [&] { writeCabinet (17, renamed (cabinet17, 1, "x")); }, { 17 }, { { 17, { 8 } } } },
        { "position names shorter than their tail",
          [&]
          {
              auto entries = cabinet17;
              // Entries 2 to 118 are microphone 0's positions; names such as ".../57/2" are
              // shorter than the 7-character tail, and both microphones are still expected to be
              // available.
              for (size_t i = 2; i < 119; ++i)
                  entries[i].name = "412_BGNR-SL-V30/57/" + juce::String ((int) i);
              writeCabinet (17, entries);
          },
          { 17 }, { { 17, { 0, 8 } } } },
        { "DEFAULT.cab that is not a ZIP file",
          [&] { ASSERT_TRUE (folder.getChildFile ("DEFAULT.cab").replaceWithText ("not an archive")); }, {}, {} },
        { "DEFAULT.cab whose first two blocks name each other's cabinet",
          [&]
          {
              // Entry 1 (cabinet 11's block) is given cabinet 23's name and entry 238 (cabinet
              // 23's block) cabinet 11's, and neither cabinet is expected to be served; cabinet
              // 18's block is left untouched.
              auto entries = renamed (defaultBlocks, 1, "DEFAULT/412_ORNG-PPC-G12M/");
              write ("DEFAULT.cab", renamed (entries, 238, "DEFAULT/212_SURE-DEEP-KTS60/"));
          },
          { 18 }, { { 18, { 0, 11 } }, { 11, {} }, { 23, {} } } },
        { "DEFAULT.cab whose block names no cabinet",
          [&] { write ("DEFAULT.cab", renamed (defaultBlocks, 475, "DEFAULT/")); }, { 11, 23 }, { { 18, {} } } },
        { "DEFAULT.cab cut after its first block",
          [&] { write ("DEFAULT.cab", firstEntries (defaultBlocks, 238)); }, { 11 }, { { 11, { 5, 10 } } } },
        { "DEFAULT.cab with an unknown microphone",
          [&] { write ("DEFAULT.cab", renamed (defaultBlocks, 2, "DEFAULT/212_SURE-DEEP-KTS60/99/")); },
          { 11, 18, 23 }, { { 11, { 10 } }, { 18, { 0, 11 } } } },
        { "DEFAULT.cab with a top folder of another length",
          [&]
          {
              auto entries = defaultBlocks;
              // substring (8) drops the 8-character "DEFAULT/", so every name gains one character
              // before its cabinet folder, and nothing is expected to be read.
              for (auto& entry : entries)
                  entry.name = "DEFAULTS/" + entry.name.substring (8);
              write ("DEFAULT.cab", entries);
          },
          {}, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case starts from an empty folder so that no earlier case's archive is scanned with
        // it.
        folder.deleteRecursively();
        folder.createDirectory();

        c.writeLibrary();
        scanned();

        expectTablesKeepTheirSizes();
        EXPECT_EQ (availableCabinets(), c.cabinets);

        for (const auto& [cabinet, microphones] : c.microphones)
            EXPECT_EQ (availableMicrophones (cabinet), microphones) << "cabinet " << cabinet;

        // Nothing unavailable carries a name or an entry index.
        for (int cabinet = 0; cabinet < 35; ++cabinet)
            for (int m = 0; m < 12; ++m)
                if (! catalogue.microphoneAvailable[cabinet][m])
                {
                    // The catalogue is not recreated between cases, so this also checks that a
                    // rescan clears cells an earlier case's scan had filled.
                    EXPECT_EQ (catalogue.microphoneEntryIndex[cabinet][m], 0);
                    EXPECT_EQ (names (cabinet, m).joinIntoString (""), "");
                }
    }
}

TEST_F (IrCatalogueTest, ProcessorScansItsLibraryFolderWhenConstructed)
{
    write ("DEFAULT.cab", withoutAudio (defaultArchive()));

    // The constructor scans getIrFolder(), which the temporary data root makes equal to this
    // test's folder.
    PluginAudioProcessor processor;

    EXPECT_EQ (processor.catalogue.irFolder, PluginAudioProcessor::getIrFolder());
    EXPECT_EQ (processor.catalogue.irFolder, folder);
    EXPECT_TRUE (processor.catalogue.cabinetAvailable[18]);
    EXPECT_TRUE (processor.catalogue.cabinetInDefaultArchive[23]);
    EXPECT_FALSE (processor.catalogue.cabinetAvailable[0]);
}

// Instances share one scan per folder; any change to an archive the scan reads must be seen.
TEST_F (IrCatalogueTest, SharedScanSeesEveryChangeOfTheFolder)
{
    // Clears scans cached by earlier tests, so the first step really reads the folder.
    IrCatalogue::forgetSharedScans();

    const auto settle = [&]
    {
        // Every archive gets the same fixed modification time after each change, so a change can
        // only be detected through other file attributes.
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.cab"))
            file.setLastModificationTime (juce::Time (2020, 0, 1, 0, 0));
    };

    const auto rewriteInPlace = [&] (int cabinet, const Entries& entries)
    {
        // The archive is built elsewhere and its bytes copied into the existing file, so the
        // cabinet's file is rewritten rather than replaced by a new one.
        const auto staging = dataRoot.root.getChildFile ("staging.zip");
        ASSERT_TRUE (LibraryWriter::writeArchive (staging, entries));
        juce::MemoryBlock bytes;
        ASSERT_TRUE (staging.loadFileAsData (bytes));

        juce::FileOutputStream out (folder.getChildFile (CabinetTable::folderName (cabinet) + ".cab"));
        // Rewinding and truncating before writing makes the file hold exactly the new archive's
        // bytes.
        ASSERT_TRUE (out.setPosition (0));
        ASSERT_TRUE (out.truncate().wasOk());
        out.write (bytes.getData(), bytes.getSize());
    };

    const auto archive = [] (int cabinet, int microphone)
    {
        return withoutAudio (LibraryWriter::cabinetArchiveEntries (cabinet, { microphone }));
    };

    struct Step
    {
        const char* what;
        std::function<void()> change;
        std::vector<int> cabinets;
        std::vector<int> microphonesOf4;
    };

    // Steps run in order, each changing the folder state left by the previous one.
    const Step steps[] {
        { "first scan", [&] { writeCabinet (4, archive (4, 0)); }, { 4 }, { 0 } },
        { "unchanged", [] {}, { 4 }, { 0 } },
        { "archive added", [&] { writeCabinet (7, archive (7, 0)); }, { 4, 7 }, { 0 } },
        { "archive removed", [&] { folder.getChildFile (CabinetTable::folderName (7) + ".cab").deleteFile(); }, { 4 }, { 0 } },
        // "57" and "87": same size, same file, same modification time; only the change time tells.
        { "rewritten in place", [&] { rewriteInPlace (4, archive (4, 1)); }, { 4 }, { 1 } },
        { "replaced", [&] { writeCabinet (4, archive (4, 0)); }, { 4 }, { 0 } },
        { "default archive added", [&] { write ("DEFAULT.cab", withoutAudio (defaultArchive())); }, { 4, 11, 18, 23 }, { 0 } },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        step.change();
        settle();

        // Twice: the first instance reads the folder, the second shares its scan.
        for (int instance = 0; instance < 2; ++instance)
        {
            // A fresh catalogue for each instance, so the checked tables come only from this scan.
            catalogue = IrCatalogue();
            scanned();
            EXPECT_EQ (availableCabinets(), step.cabinets);
            EXPECT_EQ (availableMicrophones (4), step.microphonesOf4);
            expectTablesKeepTheirSizes();
        }
    }
}

// A pipe, a device, a link loop or a folder where an archive is expected never opens: it
// counts as a missing archive, and everything else is read as before.
TEST_F (IrCatalogueTest, WhatIsNoRegularFileCountsAsAMissingArchive)
{
    struct Case
    {
        const char* what;
        juce::String hostileName;
        bool withDefaultArchive;
        std::vector<int> cabinets;          // available afterwards
        std::vector<int> cabinetsIfRegular; // for a regular file that is no archive
    };

    // The hostile file takes cabinet 17's archive name, DEFAULT.cab's name, or cabinet 18's own
    // name beside a real DEFAULT.cab; cabinet 4 always has a valid archive.
    const Case cases[] {
        { "a cabinet's own archive", "412_BGNR-SL-V30.cab", false, { 4 }, { 4 } },
        { "DEFAULT.cab", "DEFAULT.cab", false, { 4 }, { 4 } },
        // As if missing, cabinet 18 falls back on "DEFAULT.cab"; a regular file is its own archive.
        { "an own archive beside DEFAULT.cab", "412_BLACKSTART-ARTISAN-V30.cab", true, { 4, 11, 18, 23 }, { 4, 11, 23 } },
    };

    // Every hostile kind is tried against every case, each in a freshly emptied folder.
    for (const auto kind : HostileFiles::all)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (HostileFiles::nameOf (kind)) + " as " + c.what);
            folder.deleteRecursively();
            folder.createDirectory();
            writeCabinet (4, withoutAudio (LibraryWriter::cabinetArchiveEntries (4, { 0 })));

            if (c.withDefaultArchive)
                write ("DEFAULT.cab", withoutAudio (defaultArchive()));

            ASSERT_TRUE (HostileFiles::make (kind, folder.getChildFile (c.hostileName)));
            scanned();

            expectTablesKeepTheirSizes();
            // sparseGiant is a regular file, so it counts as an unreadable archive rather than a
            // missing one; in the third case it therefore still takes precedence over DEFAULT.cab,
            // and cabinet 18 is lost.
            EXPECT_EQ (availableCabinets(), kind == HostileFiles::Kind::sparseGiant ? c.cabinetsIfRegular : c.cabinets);
            EXPECT_EQ (availableMicrophones (4), (std::vector<int> { 0 }));
            EXPECT_EQ ((bool) catalogue.cabinetInDefaultArchive[18], c.withDefaultArchive && kind != HostileFiles::Kind::sparseGiant);
        }
    }
}

TEST_F (IrCatalogueTest, ProcessorIsMadeWhenPipesStandInPlaceOfArchives)
{
    writeCabinet (4, withoutAudio (LibraryWriter::cabinetArchiveEntries (4, { 0 })));
    // Pipes stand at both DEFAULT.cab and cabinet 17's archive name; the test expects construction
    // to complete with only cabinet 4 served.
    ASSERT_TRUE (HostileFiles::make (HostileFiles::Kind::namedPipe, folder.getChildFile ("DEFAULT.cab")));
    ASSERT_TRUE (HostileFiles::make (HostileFiles::Kind::namedPipe, folder.getChildFile ("412_BGNR-SL-V30.cab")));

    PluginAudioProcessor processor;

    EXPECT_TRUE (processor.catalogue.cabinetAvailable[4]);

    for (const int cabinet : { 11, 17, 18, 23 })
        EXPECT_FALSE (processor.catalogue.cabinetAvailable[cabinet]) << cabinet;
}

// JUCE reads an archive's directory whole, from where its end record places it to the end of
// the file: an archive whose directory would be larger than any library's is refused unread.
TEST_F (IrCatalogueTest, ArchiveWhoseDirectoryWouldBeHugeIsRefusedUnread)
{
    // Invoked immediately: the bytes of a valid cabinet 17 archive with microphone 0.
    const auto archiveBytes = [&]
    {
        const auto staging = dataRoot.root.getChildFile ("staging.zip");
        EXPECT_TRUE (LibraryWriter::writeArchive (staging, withoutAudio (LibraryWriter::cabinetArchiveEntries (17, { 0 }))));
        return contentOf (staging);
    }();

    // The archive with a gap of zeros between its directory and its end record.
    const auto withGap = [&] (size_t gap)
    {
        const auto length = archiveBytes.getSize();
        // The last 22 bytes are taken as the end record, the length endRecord writes with an empty
        // comment. Zeros go in front of it, while its directory offset stays the same.
        juce::MemoryBlock bytes (archiveBytes.getData(), length - 22);
        bytes.append (juce::MemoryBlock (gap, true).getData(), gap);
        bytes.append (static_cast<const char*> (archiveBytes.getData()) + length - 22, 22);
        return bytes;
    };

    struct Case
    {
        const char* what;
        std::function<bool (const juce::File&)> write;
        bool available;
    };

    const Case cases[] {
        { "an end record at the end of a sparse 4 GB file, placing the directory at its start",
          [&] (const juce::File& file)
          {
              if (! HostileFiles::make (HostileFiles::Kind::sparseGiant, file))
                  return false;

              // One entry, with the directory at offset 4, written over the last 22 bytes of the 4
              // GiB file, so the directory would span almost the whole file.
              const auto record = endRecord (1, 4);
              const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY);
              // The shift is done on off_t so that 4 << 30 does not overflow an int.
              const auto written = ::pwrite (fd, record.getData(), record.getSize(), ((off_t) 4 << 30) - (off_t) record.getSize());
              ::close (fd);
              return written == (ssize_t) record.getSize();
          },
          false },
        { "a directory 2 MiB before its end record",
          [&] (const juce::File& file) { const auto bytes = withGap (2 << 20); return file.replaceWithData (bytes.getData(), bytes.getSize()); },
          false },
        { "a directory 256 kB before its end record",
          [&] (const juce::File& file) { const auto bytes = withGap (256 << 10); return file.replaceWithData (bytes.getData(), bytes.getSize()); },
          true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        folder.deleteRecursively();
        folder.createDirectory();
        writeCabinet (4, withoutAudio (LibraryWriter::cabinetArchiveEntries (4, { 0 })));
        ASSERT_TRUE (c.write (folder.getChildFile ("412_BGNR-SL-V30.cab")));

        const auto memoryBefore = peakMemoryKilobytes();
        scanned();

        // 256 × 1024 kB is 256 MiB, the most growth of the peak the scan is allowed to cause.
        EXPECT_LT (peakMemoryKilobytes() - memoryBefore, 256 * 1024) << "kB more at the peak";
        // Cabinet 17 counts as available only when its archive was read; the 2 MiB gap is expected
        // to be refused, and the 256 kB gap to be accepted.
        const std::vector<int> expected = c.available ? std::vector<int> { 4, 17 } : std::vector<int> { 4 };
        EXPECT_EQ (availableCabinets(), expected);
    }
}
