/*
 * These tests check the library generator: that LibraryWriter lays out cabinet archives and
 * DEFAULT.cab with the entry names and positions the catalogue expects, that an entry unscrambled
 * with XorDecryptionStream decodes to the SyntheticResponse of the position its stored name maps
 * to, and that SyntheticResponse renders are reproducible and clearly different across positions,
 * cabinets and microphones. The archive tests write into a temporary IR folder and read the result
 * back with juce::ZipFile.
 */
#include "TestHelpers.h"

#include "engine/CabinetTable.h"
#include "engine/LibrarySettings.h"
#include "engine/XorDecryptionStream.h"
#include "tools/irlibrary/LibraryWriter.h"
#include "tools/irlibrary/SyntheticResponse.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
    // Names are kept in directory order, so index i matches zip entry i.
    juce::StringArray entryNames (const juce::ZipFile& zip)
    {
        juce::StringArray names;

        for (int i = 0; i < zip.getNumEntries(); ++i)
            names.add (zip.getEntry (i)->filename);

        return names;
    }

    /** How far apart two responses are, relative to the louder one (0 = identical). */
    float relativeDistance (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        // Sums run in double; the result is sqrt (Σ(x−y)² / max(Σx², Σy²)), so identical buffers
        // give 0 and a silent b gives 1. Only channel 0 is read, over a's length, so b needs at
        // least as many samples.
        double difference = 0.0, energyA = 0.0, energyB = 0.0;

        for (int i = 0; i < a.getNumSamples(); ++i)
        {
            const auto x = (double) a.getSample (0, i), y = (double) b.getSample (0, i);
            difference += (x - y) * (x - y);
            energyA += x * x;
            energyB += y * y;
        }

        return (float) std::sqrt (difference / std::max (energyA, energyB));
    }

    std::vector<juce::AudioBuffer<float>> allPositions (int cabinet, int microphone)
    {
        std::vector<juce::AudioBuffer<float>> responses;

        // 3 heights × 13 offsets × 3 values of w = 117 positions, the number of names per
        // microphone group.
        for (int z = 0; z >= -2; --z)
            for (int x = -6; x <= 6; ++x)
                for (int w = 0; w <= 2; ++w)
                    responses.push_back (SyntheticResponse::render (cabinet, microphone, x, z, w));

        return responses;
    }

    void expectAllApart (const std::vector<juce::AudioBuffer<float>>& responses, float minimumDistance, const char* what)
    {
        // Each unordered pair is compared once: for 117 responses that is 6786 checks.
        for (size_t i = 0; i < responses.size(); ++i)
            for (size_t j = i + 1; j < responses.size(); ++j)
                EXPECT_GT (relativeDistance (responses[i], responses[j]), minimumDistance) << what << " " << i << " and " << j;
    }

    class LibraryGeneratorTest : public ::testing::Test
    {
    protected:
        LibraryGeneratorTest() { folder.createDirectory(); }

        TemporaryDataRoot dataRoot;
        juce::File folder = dataRoot.irFolder();
    };
}

TEST_F (LibraryGeneratorTest, CabinetArchiveReadsBackInTheLibraryLayout)
{
    ASSERT_TRUE (LibraryWriter::writeCabinetArchive (folder, 18, { 0, 8 }));

    juce::ZipFile zip (folder.getChildFile ("412_BLACKSTART-ARTISAN-V30.cab"));
    const auto names = entryNames (zip);
    // 237 = 1 cabinet folder + 2 groups of 118.
    ASSERT_EQ (names.size(), 1 + 2 * 118);

    EXPECT_EQ (names[0], "412_BLACKSTART-ARTISAN-V30/");
    EXPECT_EQ (names[1], "412_BLACKSTART-ARTISAN-V30/57/");
    EXPECT_EQ (names[119], "412_BLACKSTART-ARTISAN-V30/545D/");
    // Folder entries carry no data.
    EXPECT_EQ (zip.getEntry (0)->uncompressedSize, 0);
    EXPECT_EQ (zip.getEntry (119)->uncompressedSize, 0);

    for (int group = 0; group < 2; ++group)
    {
        const auto microphoneFolder = names[1 + 118 * group];

        for (int k = 0; k < 117; ++k)
        {
            const auto& name = names[2 + 118 * group + k];
            EXPECT_TRUE (name.startsWith (microphoneFolder)) << name;
            // Each position name is its microphone folder, an 11-character stored name and the
            // 7-character tail.
            EXPECT_EQ (name.length(), microphoneFolder.length() + 11 + 7) << name;
            EXPECT_TRUE (name.endsWith (LibraryWriter::entryTail)) << name;
        }
    }
}

TEST_F (LibraryGeneratorTest, DefaultArchiveHoldsItsBlocksAtFixedEntries)
{
    ASSERT_TRUE (LibraryWriter::writeDefaultArchive (folder));

    juce::ZipFile zip (folder.getChildFile ("DEFAULT.cab"));
    const auto names = entryNames (zip);
    // 712 = the top folder + 3 blocks of 237, which start at entries 1, 238 and 475.
    ASSERT_EQ (names.size(), 1 + 3 * 237);

    EXPECT_EQ (names[0], "DEFAULT/");
    EXPECT_EQ (names[1], "DEFAULT/212_SURE-DEEP-KTS60/");
    EXPECT_EQ (names[238], "DEFAULT/412_ORNG-PPC-G12M/");
    EXPECT_EQ (names[475], "DEFAULT/412_BLACKSTART-ARTISAN-V30/");
    EXPECT_EQ (names[476], "DEFAULT/412_BLACKSTART-ARTISAN-V30/57/");
    EXPECT_EQ (names[594], "DEFAULT/412_BLACKSTART-ARTISAN-V30/VR2/");

    // The microphones the cabinet picker expects of each served cabinet.
    EXPECT_EQ (names[2], "DEFAULT/212_SURE-DEEP-KTS60/421M/");
    EXPECT_EQ (names[120], "DEFAULT/212_SURE-DEEP-KTS60/FH/");
    EXPECT_EQ (names[239], "DEFAULT/412_ORNG-PPC-G12M/160/");
    EXPECT_EQ (names[357], "DEFAULT/412_ORNG-PPC-G12M/545D/");

    for (const auto& name : names)
        EXPECT_TRUE (name.startsWith ("DEFAULT/")) << name;
}

TEST_F (LibraryGeneratorTest, EntryUnscramblesIntoTheResponseOfItsPosition)
{
    ASSERT_TRUE (LibraryWriter::writeCabinetArchive (folder, 23, { 9 }));

    juce::ZipFile zip (folder.getChildFile ("412_ORNG-PPC-G12M.cab"));
    // Entry 42 is the 41st position of the only microphone group, after the cabinet folder and the
    // group folder.
    const auto entry = 2 + 40;
    const auto storedName = zip.getEntry (entry)->filename.fromLastOccurrenceOf ("/", false, false).dropLastCharacters (7);

    juce::String code;

    // Maps the stored name back to its position code; if no row matches, the code stays empty and
    // the assertion below stops the test.
    for (const auto& row : LibrarySettings::storedPositions())
        if (storedName == row.storedName)
            code = row.positionCode;

    ASSERT_TRUE (code.isNotEmpty()) << storedName;

    std::unique_ptr<juce::InputStream> source (zip.createStreamForEntry (entry));
    ASSERT_NE (source, nullptr);
    XorDecryptionStream stream (source, LibrarySettings::scrambleKey());
    juce::MemoryOutputStream plain;
    plain.writeFromInputStream (stream, -1);

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (
        formats.createReaderFor (std::make_unique<juce::MemoryInputStream> (plain.getMemoryBlock(), true)));
    ASSERT_NE (reader, nullptr);

    EXPECT_EQ (reader->numChannels, 1u);
    EXPECT_EQ (reader->sampleRate, 48000.0);
    EXPECT_EQ (reader->lengthInSamples, SyntheticResponse::length);
    EXPECT_LE (reader->lengthInSamples, 9600);

    juce::AudioBuffer<float> decoded (1, (int) reader->lengthInSamples);
    ASSERT_TRUE (reader->read (&decoded, 0, decoded.getNumSamples(), 0, true, false));

    // The code names the steps; the decoded entry is that position's response, to 24-bit precision.
    const auto x = (code.substring (5, 6) == "L" ? -1 : 1) * code.substring (6, 8).getIntValue();
    const auto expected = SyntheticResponse::render (23, 9, x, -code.substring (1, 3).getIntValue(),
                                                     code.substring (10, 12).getIntValue());

    for (int i = 0; i < decoded.getNumSamples(); ++i)
        ASSERT_NEAR (decoded.getSample (0, i), expected.getSample (0, i), 1.0e-6f) << i;

    // Guards against a match that holds only because both buffers are nearly silent.
    EXPECT_GT (decoded.getMagnitude (0, 0, decoded.getNumSamples()), 0.1f);
}

TEST (SyntheticResponse, EveryPositionSoundsDifferent)
{
    expectAllApart (allPositions (18, 0), 0.05f, "positions");
    // Two differing cabinet and microphone pairs, so the spread is not particular to one
    // combination.
    expectAllApart (allPositions (3, 11), 0.05f, "positions");
}

TEST (SyntheticResponse, EveryCabinetAndMicrophoneSoundsDifferent)
{
    std::vector<juce::AudioBuffer<float>> cabinets, microphones;

    for (int c = 0; c < CabinetTable::numCabinets; ++c)
        cabinets.push_back (SyntheticResponse::render (c, 0, 0, 0, 0));

    for (int m = 0; m < CabinetTable::numMicrophones; ++m)
        microphones.push_back (SyntheticResponse::render (18, m, 0, 0, 0));

    expectAllApart (cabinets, 0.05f, "cabinets");
    expectAllApart (microphones, 0.05f, "microphones");
}

TEST (SyntheticResponse, IsReproducibleAndEndsInSilence)
{
    const auto first = SyntheticResponse::render (11, 4, -2, -1, 1);
    const auto second = SyntheticResponse::render (11, 4, -2, -1, 1);

    // Exact equality: the same arguments must render the same samples.
    EXPECT_EQ (relativeDistance (first, second), 0.0f);
    EXPECT_EQ (first.getNumChannels(), 1);
    EXPECT_EQ (first.getSample (0, first.getNumSamples() - 1), 0.0f);
    // Besides the last sample being exactly zero, the final 480 samples must stay below 1.0e-3.
    EXPECT_LT (first.getMagnitude (0, first.getNumSamples() - 480, 480), 1.0e-3f);
}
