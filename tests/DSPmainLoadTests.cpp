/*
 * Tests how the engine reads one entry of a cabinet archive into one of its two slots. They check
 * where the entry lands after the slot offset, where it is cut, peak limiting, which channel is
 * used and how non-finite samples are handled. They also cover archives that are missing, damaged,
 * replaced or rearranged after the catalogue was read. Each test builds an EngineTestRig, installs
 * archives whose entries are named from position codes, then calls loadImpulse or loadSlot. It
 * reads back the slot samples and, where baking matters, prepares the rig first and drains
 * takePending to see whether a load baked.
 */
#include "EngineTestRig.h"
#include "HostileFiles.h"

#include "engine/IrCatalogue.h"
#include "engine/MicPositionCode.h"

#include <cstring>
#include <functional>

using namespace ParameterSet;
using TestImpulseArchive::Entry;
using TestImpulseArchive::storedNameFor;
using TestImpulseArchive::wavBytes;

namespace
{
    // The cabinet and microphone indices that most tests install and load, and centre is the
    // position code they ask for.
    constexpr int cabinet = 4;
    constexpr int microphone = 3;
    const juce::String centre = "Z00_XC00_W00";

    // Gives samples whose magnitude rises linearly to peak at the last index and whose sign
    // alternates, so every sample differs and the peak is the final one. For example, ramp (100,
    // 0.5f) gives 0.005, -0.01, 0.015, … and -0.5 at index 99.
    std::vector<float> ramp (int length, float peak)
    {
        std::vector<float> samples ((size_t) length);

        for (int i = 0; i < length; ++i)
            samples[(size_t) i] = peak * (float) (i + 1) / (float) length * (i % 2 == 0 ? 1.0f : -1.0f);

        return samples;
    }

    Entry entryFor (const juce::String& code, const std::vector<float>& samples)
    {
        // Pairs the entry name the archive stores for the code with the samples encoded as WAV
        // bytes.
        return { storedNameFor (code), wavBytes (samples) };
    }

    /** Rewrites the size that an archive's directory declares for the entries whose name
        contains the text. */
    bool declareUncompressedSize (const juce::File& archive, const juce::String& nameContains, juce::uint32 size)
    {
        juce::MemoryBlock bytes;

        // Fewer than 22 bytes cannot hold the ZIP end-of-central-directory record read below.
        if (! archive.loadFileAsData (bytes) || bytes.getSize() < 22)
            return false;

        auto* data = static_cast<char*> (bytes.getData());
        const auto* end = data + bytes.getSize() - 22;   // the writer adds no comment
        // In the end record, the field at 16 gives where the central directory starts and the one
        // at 10 how many entries it lists.
        auto position = (size_t) juce::ByteOrder::littleEndianInt (end + 16);
        const int numEntries = juce::ByteOrder::littleEndianShort (end + 10);
        int changed = 0;

        // Each central directory header has 46 fixed bytes, and the bound keeps every field read
        // inside the loaded bytes.
        for (int i = 0; i < numEntries && position + 46 <= bytes.getSize(); ++i)
        {
            auto* record = data + position;
            const int nameLength = juce::ByteOrder::littleEndianShort (record + 28);

            // The file name follows the fixed part, and its length sits at offset 28.
            if (juce::String::fromUTF8 (record + 46, nameLength).contains (nameContains))
            {
                // Offset 24 holds the uncompressed size, written little-endian whatever the host
                // order. Only this declared size changes, so the entry's stored bytes no longer
                // match it.
                const juce::uint32 littleEndian = juce::ByteOrder::swapIfBigEndian (size);
                std::memcpy (record + 24, &littleEndian, 4);
                ++changed;
            }

            // Steps past the fixed part, the name, the extra field (length at 30) and the comment
            // (length at 32) to reach the next header.
            position += 46u + (size_t) nameLength + juce::ByteOrder::littleEndianShort (record + 30)
                        + juce::ByteOrder::littleEndianShort (record + 32);
        }

        // Returns false when no name matched, so a caller cannot go on with an archive that was
        // left as it was.
        return changed > 0 && archive.replaceWithData (bytes.getData(), bytes.getSize());
    }

    /** Fills the rig's tables from a scan of its folder, as the processor does when it is made. */
    void scanLibrary (EngineTestRig& rig)
    {
        IrCatalogue catalogue;
        catalogue.scan (rig.irFolder);

        // The value idle() returns stays in scope while the three tables are replaced, so they
        // change only after the rig has gone idle.
        const auto held = rig.idle();
        rig.positionEntryNames = catalogue.positionEntryNames;
        rig.microphoneEntryIndex = catalogue.microphoneEntryIndex;
        rig.cabinetInDefaultArchive = catalogue.cabinetInDefaultArchive;
    }
}

TEST (DSPmainLoad, EntryLandsAfterTheSlotOffsetFollowedByZeros)
{
    EngineTestRig rig;
    const auto samples = ramp (100, 0.5f);
    // With offset 100 the entry is shifted by 44 samples inside a slot of 9644.
    rig.installArchive (cabinet, microphone, { entryFor (centre, samples) });
    rig.setSlot (ID::offset, 1, 100.0f);

    rig.engine->loadImpulse (cabinet, microphone, centre, "1");

    ASSERT_TRUE (rig.engine->slotLoaded[0]);
    const auto slot = rig.slotSamples (1);
    ASSERT_EQ ((int) slot.size(), 9644);

    for (int i = 0; i < 9644; ++i)
    {
        // Indices 44 to 143 carry the ramp, so i = 44 reads samples[0] and i = 143 reads
        // samples[99]; every other index must be exactly zero.
        const float expected = i >= 44 && i < 144 ? samples[(size_t) (i - 44)] : 0.0f;
        ASSERT_EQ (slot[(size_t) i], expected) << i;
    }
}

TEST (DSPmainLoad, EntryLongerThanTheSlotIsCutAtTheSlotEnd)
{
    EngineTestRig rig;
    // With 12000 samples, more than the slot holds, the slot ends at index 9643.
    const auto samples = ramp (12000, 0.5f);
    rig.installArchive (cabinet, microphone, { entryFor (centre, samples) });
    rig.setSlot (ID::offset, 1, 100.0f);

    rig.engine->loadImpulse (cabinet, microphone, centre, "1");

    ASSERT_TRUE (rig.engine->slotLoaded[0]);
    const auto slot = rig.slotSamples (1);
    ASSERT_EQ ((int) slot.size(), 9644);
    EXPECT_EQ (slot[43], 0.0f);
    EXPECT_EQ (slot[44], samples[0]);
    // After the 44-sample shift the slot keeps 9644 - 44 = 9600 samples, so its last index holds
    // samples[9599] and the remaining 2400 are dropped.
    EXPECT_EQ (slot[9643], samples[9599]);
}

TEST (DSPmainLoad, PeakAboveMinusPointOneDecibelIsLimited)
{
    struct Case
    {
        float peak, expectedPeak;
    };

    // A ramp's peak is its last sample. A peak of 0.98 stays as it is, while 0.99 and 1.0 both end
    // at 0.9885, so the limit lies between 0.98 and 0.99.
    for (const auto& c : { Case { 1.0f, 0.9885f }, Case { 0.98f, 0.98f }, Case { 0.99f, 0.9885f } })
    {
        EngineTestRig rig;
        rig.installArchive (cabinet, microphone, { entryFor (centre, ramp (500, c.peak)) });
        // The slot text "2" loads slot 2, which is the slot read below.
        rig.engine->loadImpulse (cabinet, microphone, centre, "2");

        EXPECT_NEAR (peakOf (rig.slotSamples (2)), c.expectedPeak, 1.0e-6f) << c.peak;
    }
}

TEST (DSPmainLoad, StereoEntryContributesItsFirstChannel)
{
    EngineTestRig rig;
    // Channel 0 has an impulse at 10 and channel 1 at 20. The slot shows only the first, and with
    // the default offset it stays at index 10.
    juce::AudioBuffer<float> stereo (2, 300);
    stereo.clear();
    stereo.setSample (0, 10, 0.5f);
    stereo.setSample (1, 20, 0.7f);
    rig.installArchive (cabinet, microphone, { { storedNameFor (centre), wavBytes (stereo) } });

    rig.engine->loadImpulse (cabinet, microphone, centre, "1");

    const auto slot = rig.slotSamples (1);
    ASSERT_EQ ((int) slot.size(), 9644);
    EXPECT_EQ (slot[10], 0.5f);
    EXPECT_EQ (slot[20], 0.0f);
}

TEST (DSPmainLoad, LoadSlotFindsTheEntryOfTheSlotsPosition)
{
    EngineTestRig rig;
    const juce::String codes[] { centre, "Z01_XL03_W02", "Z02_XR06_W01" };
    std::vector<Entry> entries;

    // Entry i holds ten samples of 0.1 × (i + 1), so the value read back tells which of the three
    // codes was loaded.
    for (int i = 0; i < 3; ++i)
        entries.push_back (entryFor (codes[i], std::vector<float> (10, 0.1f * (float) (i + 1))));

    // Set while the library lacks the cabinet: the slot's own reloads find nothing, so
    // only the asked-for load below can fill it.
    rig.setSlot (ID::cabinets, 2, (float) cabinet);
    rig.setSlot (ID::microphones, 2, (float) microphone);
    // These aim and degree values select the entry whose samples are 0.2, as the check after the
    // load shows.
    rig.setSlot (ID::micAimX, 2, -3.0f);
    rig.setSlot (ID::micAimZ, 2, -1.0f);
    rig.setSlot (ID::micDegree, 2, 2.0f);
    ASSERT_FALSE (rig.engine->slotLoaded[1]);
    rig.installArchive (cabinet, microphone, entries);

    // Only marks the slot for the engine's thread: go on once that has loaded it.
    rig.engine->loadSlot (2);
    rig.idle();

    // Loading slot 2 leaves slot 1 unloaded.
    EXPECT_FALSE (rig.engine->slotLoaded[0]);
    ASSERT_TRUE (rig.engine->slotLoaded[1]);
    EXPECT_FLOAT_EQ (rig.slotSamples (2)[0], 0.2f);

    // Any slot text but "1" is slot 2.
    rig.engine->loadImpulse (cabinet, microphone, "Z02_XR06_W01", "x");
    // Slot 2 changes from the 0.2 entry to the 0.3 one while slot 1 stays unloaded.
    EXPECT_FLOAT_EQ (rig.slotSamples (2)[0], 0.3f);
    EXPECT_FALSE (rig.engine->slotLoaded[0]);
}

TEST (DSPmainLoad, ReadsServedCabinetsFromTheDefaultArchive)
{
    EngineTestRig rig;
    // The trailing true installs this cabinet's archive as the default archive, from which the
    // load below still reads the 0.25 entry.
    rig.installArchive (18, 0, { entryFor (centre, std::vector<float> (10, 0.25f)) }, true);

    rig.engine->loadImpulse (18, 0, centre, "1");

    ASSERT_TRUE (rig.engine->slotLoaded[0]);
    EXPECT_EQ (rig.slotSamples (1)[0], 0.25f);
}

// The engine keeps an archive's directory between loads: an archive replaced or removed
// meanwhile is read as it is now.
TEST (DSPmainLoad, AnArchiveChangedOnDiskIsReadAsItIsNow)
{
    EngineTestRig rig;
    const auto archive = rig.installArchive (cabinet, microphone, { entryFor (centre, std::vector<float> (10, 0.25f)) });

    rig.engine->loadImpulse (cabinet, microphone, centre, "1");
    ASSERT_EQ (rig.slotSamples (1)[0], 0.25f);

    // Another archive moved over it at once, its entry at another place of the directory.
    const auto replacement = archive.getSiblingFile ("replacement.cab");
    // The replacement lists the other code first, so the centre entry, now holding 0.75, is the
    // second entry of the directory.
    TestImpulseArchive::write (replacement, CabinetTable::folderName (cabinet), CabinetTable::microphoneName (microphone),
                               { entryFor ("Z01_XL03_W02", std::vector<float> (10, 0.1f)),
                                 entryFor (centre, std::vector<float> (10, 0.75f)) });
    ASSERT_TRUE (replacement.moveFileTo (archive));
    // The rig's name table is set to the replacement's order, as a fresh scan would find it, so
    // the load must read the new directory rather than the kept one.
    auto& names = rig.positionEntryNames.getReference (cabinet).getReference (microphone);
    names.set (0, storedNameFor ("Z01_XL03_W02"));
    names.set (1, storedNameFor (centre));

    rig.engine->loadImpulse (cabinet, microphone, centre, "1");
    EXPECT_EQ (rig.slotSamples (1)[0], 0.75f) << "replaced";

    // Gone: the load finds nothing and the slot keeps what it has.
    ASSERT_TRUE (archive.deleteFile());
    rig.engine->loadImpulse (cabinet, microphone, centre, "1");
    EXPECT_EQ (rig.slotSamples (1)[0], 0.75f) << "removed";
}

TEST (DSPmainLoad, LoadsNothingWithoutAMatchingEntry)
{
    struct Case
    {
        int cabinet, microphone;
        juce::String code;
    };

    // The cases are negative and large cabinet and microphone indices, a code the archive lacks,
    // and the cabinet or microphone next to the installed one, for which no archive exists.
    const Case cases[] { { -1, microphone, centre }, { 35, microphone, centre }, { cabinet, -1, centre },
                         { cabinet, 12, centre }, { cabinet, microphone, "Z02_XL01_W01" },
                         { cabinet, microphone + 1, centre }, { cabinet + 1, microphone, centre } };

    EngineTestRig rig;
    rig.installArchive (cabinet, microphone, { entryFor (centre, ramp (50, 0.5f)) });
    // Slot 2 is filled and the rig prepared so a successful load into slot 1 would bake; an empty
    // pending buffer then shows nothing was read.
    rig.fillSlot (2, testResponse());
    rig.prepare();

    for (const auto& c : cases)
    {
        rig.engine->loadImpulse (c.cabinet, c.microphone, c.code, "1");
        EXPECT_FALSE (rig.engine->slotLoaded[0]) << c.cabinet << " " << c.microphone << " " << c.code;
        EXPECT_EQ (rig.takePending().getNumSamples(), 0) << "nothing read, nothing baked";
    }
}

TEST (DSPmainLoad, ArchiveThatVanishedOrBrokeAfterTheScanLoadsNothing)
{
    EngineTestRig rig;
    const auto archive = rig.installArchive (cabinet, microphone, { entryFor (centre, std::vector<float> (10, 0.25f)),
                                                                    entryFor ("Z00_XC00_W01", std::vector<float> (10, 0.5f)) });
    rig.fillSlot (2, testResponse());
    rig.prepare();
    // A good first load leaves slot 1 holding 0.25 and bakes once, which is drained here.
    rig.engine->loadImpulse (cabinet, microphone, centre, "1");
    ASSERT_GT (rig.takePending().getNumSamples(), 0);

    const auto damage = [&archive] (int kind)
    {
        if (kind == 0)
            return archive.deleteFile();

        if (kind == 1)
            return archive.replaceWithText ("not a zip file");

        // Cut in the middle of the directory.
        juce::MemoryBlock bytes;
        archive.loadFileAsData (bytes);
        // Dropping the last 40 bytes removes the 22-byte end record and cuts 18 bytes into the
        // central directory before it.
        bytes.setSize (bytes.getSize() - 40);
        return archive.replaceWithData (bytes.getData(), bytes.getSize());
    };

    for (int kind = 0; kind < 3; ++kind)
    {
        // The archive is reinstalled intact each round, so each kind of damage starts from a good
        // archive.
        rig.installArchive (cabinet, microphone, { entryFor (centre, std::vector<float> (10, 0.25f)),
                                                   entryFor ("Z00_XC00_W01", std::vector<float> (10, 0.5f)) });
        ASSERT_TRUE (damage (kind));

        // This asks for the 0.5 entry; slot 1 must keep 0.25, stay loaded and not bake.
        rig.engine->loadImpulse (cabinet, microphone, "Z00_XC00_W01", "1");

        EXPECT_TRUE (rig.engine->slotLoaded[0]) << kind;
        EXPECT_EQ (rig.slotSamples (1)[0], 0.25f) << "the slot keeps its response; damage " << kind;
        EXPECT_EQ (rig.takePending().getNumSamples(), 0) << "no bake; damage " << kind;
    }
}

TEST (DSPmainLoad, EntryThatIsNoAudioClearsTheSlotAndStillBakes)
{
    EngineTestRig rig;
    // 3000 bytes of one repeated value, which form no audio, are stored under a valid entry name.
    juce::MemoryBlock garbage (3000);
    garbage.fillWith (0x5a);
    rig.installArchive (cabinet, microphone, { entryFor (centre, std::vector<float> (10, 0.25f)),
                                               { storedNameFor ("Z00_XR01_W00"), garbage } });
    rig.fillSlot (2, testResponse());
    rig.prepare();
    rig.engine->loadImpulse (cabinet, microphone, centre, "1");
    ASSERT_GT (rig.takePending().getNumSamples(), 0);

    // Unlike a missing entry, an entry that is no audio leaves slot 1 loaded, silent at full
    // length, and still bakes.
    rig.engine->loadImpulse (cabinet, microphone, "Z00_XR01_W00", "1");

    EXPECT_TRUE (rig.engine->slotLoaded[0]);
    EXPECT_EQ ((int) rig.slotSamples (1).size(), 9644);
    EXPECT_EQ (peakOf (rig.slotSamples (1)), 0.0f);
    EXPECT_GT (rig.takePending().getNumSamples(), 0);
}

TEST (DSPmainLoad, NonFiniteSamplesOfAnEntryBecomeSilence)
{
    EngineTestRig rig;
    auto samples = ramp (100, 0.5f);
    // A NaN at index 3 and an infinity at index 7 must each become 0 while their neighbours keep
    // the ramp.
    samples[3] = std::numeric_limits<float>::quiet_NaN();
    samples[7] = std::numeric_limits<float>::infinity();
    rig.installArchive (cabinet, microphone, { entryFor (centre, samples) });

    rig.engine->loadImpulse (cabinet, microphone, centre, "1");

    const auto slot = rig.slotSamples (1);
    ASSERT_EQ ((int) slot.size(), 9644);
    EXPECT_EQ (slot[3], 0.0f);
    EXPECT_EQ (slot[7], 0.0f);
    EXPECT_EQ (slot[4], samples[4]);
}

TEST (DSPmainLoad, BakesOnlyOnceBothSlotsAreLoaded)
{
    EngineTestRig rig;
    rig.installArchive (cabinet, microphone, { entryFor (centre, ramp (100, 0.5f)) });
    // Slot 2 starts empty here, so the first load into slot 1 alone leaves nothing pending.
    rig.prepare();

    rig.engine->loadImpulse (cabinet, microphone, centre, "1");
    EXPECT_EQ (rig.takePending().getNumSamples(), 0);

    rig.engine->loadImpulse (cabinet, microphone, centre, "2");
    const auto pending = rig.takePending();
    EXPECT_EQ (pending.getNumChannels(), 2);
    // Once both slots are loaded, the bake has 2 channels of 9644 samples.
    EXPECT_EQ (pending.getNumSamples(), 9644);
}

// However little the directory says an entry holds, reading it stops at a bound: an entry
// past it loads like one that holds no audio, and the rest goes on as before.
TEST (DSPmainLoad, EntryPastTheSizeBoundLoadsAsNoAudio)
{
    const juce::String large = "Z00_XC00_W01";

    for (const bool declaredSmall : { false, true })
    {
        SCOPED_TRACE (declaredSmall ? "the directory declares a small size" : "the directory declares its size");
        EngineTestRig rig;
        // Sets a 64 kB bound on the bytes read from one entry for this engine.
        DSPmainTestAccess::limitEntryBytes (*rig.engine, 64 * 1024);

        // 40000 samples of 32 bits: 160 kB past a bound of 64 kB.
        const auto small = ramp (100, 0.5f);
        const auto archive = rig.installArchive (cabinet, microphone, { entryFor (centre, small), entryFor (large, ramp (40000, 0.5f)) });

        // In the second round the directory claims only 4000 bytes for the large entry, so the
        // bound is checked against the bytes actually read.
        if (declaredSmall)
        {
            ASSERT_TRUE (declareUncompressedSize (archive, storedNameFor (large), 4000));
        }

        const auto other = testResponse();
        rig.fillSlot (2, other);
        rig.prepare();
        rig.engine->loadImpulse (cabinet, microphone, centre, "1");
        ASSERT_GT (rig.takePending().getNumSamples(), 0);

        rig.engine->loadImpulse (cabinet, microphone, large, "1");

        EXPECT_TRUE (rig.engine->slotLoaded[0]);
        EXPECT_EQ ((int) rig.slotSamples (1).size(), 9644);
        EXPECT_EQ (peakOf (rig.slotSamples (1)), 0.0f);
        EXPECT_GT (rig.takePending().getNumSamples(), 0) << "baked as an entry without audio";
        // The over-bound load touches only slot 1; slot 2 still starts with the response it was
        // filled with.
        EXPECT_EQ (rig.slotSamples (2)[0], other[0]) << "the other slot keeps its response";

        rig.engine->loadImpulse (cabinet, microphone, centre, "1");
        // The small entry still loads after the failed one.
        EXPECT_EQ (rig.slotSamples (1)[0], small[0]) << "an entry within the bound still loads";
    }
}

// What stands in place of an archive once the engine runs is opened only when it is a regular
// file: no load blocks on it or reads it without end; the slot keeps its response.
TEST (DSPmainLoad, ArchiveReplacedByWhatIsNoArchiveNeverBlocksTheEngine)
{
    for (const auto kind : HostileFiles::all)
    {
        SCOPED_TRACE (HostileFiles::nameOf (kind));
        EngineTestRig rig;
        const auto archive = rig.installArchive (cabinet, microphone, { entryFor (centre, std::vector<float> (10, 0.25f)),
                                                                        entryFor ("Z00_XC00_W01", std::vector<float> (10, 0.5f)) });
        // Slot 1 is given this cabinet, this microphone and zero aims, and the engine's own reload
        // then fills it with the centre entry, as the 0.25 check shows.
        rig.setSlot (ID::cabinets, 1, (float) cabinet);
        rig.setSlot (ID::microphones, 1, (float) microphone);
        rig.setSlot (ID::micAimX, 1, 0.0f);
        rig.setSlot (ID::micAimZ, 1, 0.0f);
        rig.setSlot (ID::micDegree, 1, 0.0f);
        ASSERT_EQ (rig.slotSamples (1)[0], 0.25f);

        // Puts the hostile kind named in the trace where the archive was.
        ASSERT_TRUE (HostileFiles::make (kind, archive));

        // The engine's thread reloads the slot for the new angle, then has nothing left to do.
        rig.setSlot (ID::micDegree, 1, 1.0f);
        EXPECT_EQ (rig.slotSamples (1)[0], 0.25f);

        // An explicit load of another entry must also return and leave 0.25 in place.
        rig.engine->loadImpulse (cabinet, microphone, "Z00_XC00_W01", "1");
        EXPECT_EQ (rig.slotSamples (1)[0], 0.25f);
    }
}

// An archive replaced after the catalogue was read holds its entries at other places: the
// slot plays the asked-for microphone wherever the new archive keeps it, or, where it lacks
// it, loads nothing; never the microphone that is now where the catalogue found it.
TEST (DSPmainLoad, ArchiveRearrangedAfterTheScanLoadsTheAskedForMicrophone)
{
    constexpr int cabinet18 = 18;
    // This position code is asked for in every load of this test.
    const auto code = MicPositionCode::fromSteps (-3, -1, 2);

    /** Cabinet 18 with two microphone groups, in its own archive or in "DEFAULT.cab". */
    const auto writeLibrary = [] (const juce::File& folder, bool inDefaultArchive, int first, int second)
    {
        using Entries = std::vector<LibraryWriter::Entry>;

        if (! inDefaultArchive)
        {
            // In its own archive the cabinet gets a folder entry, then microphone groups in the
            // order first, second.
            Entries entries { { CabinetTable::folderName (cabinet18) + "/", {} } };

            for (auto microphone : { first, second })
                LibraryWriter::addMicrophoneGroup (entries, CabinetTable::folderName (cabinet18) + "/", cabinet18, microphone);

            return LibraryWriter::writeArchive (folder.getChildFile (CabinetTable::folderName (cabinet18) + ".cab"), entries);
        }

        // The other two blocks only keep the places; their audio is never read here.
        Entries entries { { "DEFAULT/", {} } };

        for (auto blockCabinet : LibraryWriter::defaultArchiveCabinets())
        {
            const auto blockFolder = "DEFAULT/" + CabinetTable::folderName (blockCabinet) + "/";
            entries.push_back ({ blockFolder, {} });
            // Only cabinet 18's block in the default archive uses the two microphones under test;
            // the other blocks take their usual microphones.
            const auto microphones = blockCabinet == cabinet18 ? std::vector<int> { first, second }
                                                               : LibraryWriter::defaultArchiveMicrophones (blockCabinet);

            for (auto microphone : microphones)
            {
                const auto groupStart = entries.size();
                LibraryWriter::addMicrophoneGroup (entries, blockFolder, blockCabinet, microphone);

                if (blockCabinet != cabinet18)
                    for (auto i = groupStart; i < entries.size(); ++i)
                        entries[i].data.reset();
            }
        }

        return LibraryWriter::writeArchive (folder.getChildFile ("DEFAULT.cab"), entries);
    };

    struct Case
    {
        const char* what;
        bool inDefaultArchive;
        int asked, other, missing;    // the missing microphone is in neither archive
    };

    // "906" where "57" was; in "DEFAULT.cab", "57" and "VR2" trade places.
    const Case cases[] { { "own archive", false, 9, 0, 1 }, { "DEFAULT.cab", true, 11, 0, 1 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EngineTestRig rig;
        // The first library puts the other microphone first and the asked one second, and the scan
        // records these places.
        ASSERT_TRUE (writeLibrary (rig.irFolder, c.inDefaultArchive, c.other, c.asked));
        scanLibrary (rig);
        rig.fillSlot (2, testResponse());
        rig.prepare();

        const auto load = [&] (int microphone)
        {
            rig.engine->loadImpulse (cabinet18, microphone, code, "1");
            return rig.slotSamples (1);
        };

        const auto asked = load (c.asked);
        const auto other = load (c.other);
        // The two responses must differ, or the checks below could not tell the microphones apart.
        ASSERT_GT (maxAbsDifference (asked, other), 0.01f) << "the two microphones sound different";

        // The order is rewritten swapped without a rescan, so the catalogue's recorded places no
        // longer fit the archive.
        ASSERT_TRUE (writeLibrary (rig.irFolder, c.inDefaultArchive, c.asked, c.other));

        EXPECT_EQ (maxAbsDifference (load (c.asked), asked), 0.0f) << "the asked-for microphone, now first";
        EXPECT_EQ (maxAbsDifference (load (c.other), other), 0.0f) << "the other one, now second";

        // A library that lacks the asked-for microphone: nothing is read, nothing baked.
        ASSERT_TRUE (writeLibrary (rig.irFolder, c.inDefaultArchive, c.other, c.missing));
        // Drains what earlier loads left pending, so the check below sees only this load.
        rig.takePending();
        // Slot 1 still holds the other microphone, because that was the last load before.
        EXPECT_EQ (maxAbsDifference (load (c.asked), other), 0.0f) << "the slot keeps what it had";
        EXPECT_EQ (rig.takePending().getNumSamples(), 0);
    }
}
