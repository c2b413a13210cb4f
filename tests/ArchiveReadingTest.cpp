/*
 * Tests the scramble layer and the name table that the engine reads library entries through.
 * scrambled() XORs plain bytes with the repeating scramble key, and ScrambledEntry wraps such a
 * copy in an XorDecryptionStream. The stream tests check that every read pattern, including
 * byte-wise reads, seeks and whole-stream copies, gives back the plain bytes. The other tests pin
 * down how step triples become position codes, the form and count of the key and stored names, and
 * that CiphManager maps exactly the stored names.
 */
#include "TestHelpers.h"

#include "engine/CiphManager.h"
#include "engine/LibrarySettings.h"
#include "engine/MicPositionCode.h"
#include "engine/XorDecryptionStream.h"

#include <set>

namespace
{
    // Byte i is XORed with key[i % key.size()], so with the 1024-byte key byte 1030 uses key[6];
    // applying it twice gives the input back.
    juce::MemoryBlock scrambled (const juce::MemoryBlock& plain)
    {
        const auto& key = LibrarySettings::scrambleKey();
        juce::MemoryBlock result (plain);

        for (size_t i = 0; i < result.getSize(); ++i)
            result[i] = (char) (result[i] ^ key[i % key.size()]);

        return result;
    }

    // The fixed seed makes equal sizes give equal contents on every call and every run.
    juce::MemoryBlock arbitraryBytes (size_t size)
    {
        juce::MemoryBlock block (size);
        juce::Random random (42);

        for (size_t i = 0; i < size; ++i)
            block[i] = (char) random.nextInt (256);

        return block;
    }

    /** An unscrambling stream over a scrambled copy of the bytes, as the engine opens an entry. */
    struct ScrambledEntry
    {
        // Members initialise in declaration order: plain before source, which scrambles it, and
        // source before stream, which is built on it. source stays usable afterwards, because the
        // tests read its position through it.
        explicit ScrambledEntry (const juce::MemoryBlock& plainBytes)
            : plain (plainBytes),
              source (std::make_unique<juce::MemoryInputStream> (scrambled (plain), true)),
              stream (source, LibrarySettings::scrambleKey())
        {
        }

        juce::MemoryBlock plain;
        std::unique_ptr<juce::InputStream> source;
        XorDecryptionStream stream;
    };

    // The only characters allowed in the key and in stored names.
    bool isLowerCaseOrDigit (char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
}

TEST (MicPositionCode, JoinsDistanceLateralPlaceAndAngle)
{
    struct Case { int x, z, w; const char* code; };

    // For example, (-3, -1, 2) gives Z01 from the distance's magnitude 1, XL03 from a lateral step
    // 3 to the left, and W02 from angle 2.
    const Case cases[] {
        { -3, -1, 2, "Z01_XL03_W02" },
        { 0, 0, 0, "Z00_XC00_W00" },
        { 6, 0, 0, "Z00_XR06_W00" },
        { 6, -2, 1, "Z02_XR06_W01" },
        { -6, -2, 0, "Z02_XL06_W00" },
        { 1, 0, 3, "Z00_XR01_W00" },  // angles other than 1 and 2 are straight
        { 1, 0, -1, "Z00_XR01_W00" },
        { 0, 1, 0, "Z01_XC00_W00" },  // the distance counts by its magnitude
        { 0, -3, 0, "Z00_XC00_W00" }, // distances other than 1 and 2 are the closest
    };

    // Streaming the triple into the failure message names the case that failed.
    for (const auto& c : cases)
        EXPECT_EQ (MicPositionCode::fromSteps (c.x, c.z, c.w), c.code) << c.x << " " << c.z << " " << c.w;
}

TEST (LibrarySettings, KeyAndStoredNamesHaveTheLibrarysForm)
{
    const auto& key = LibrarySettings::scrambleKey();
    // The XOR repeats with this period, which the stream tests below cross.
    ASSERT_EQ (key.size(), 1024u);

    for (auto c : key)
        EXPECT_TRUE (isLowerCaseOrDigit (c));

    // Every position of the parameters has exactly one row, under a distinct 11-character name.
    std::set<juce::String> codesFromSteps, codes, names;

    // 13 lateral steps × 3 distances × 3 angles give 117 triples, and they must give 117 distinct
    // codes.
    for (int x = -6; x <= 6; ++x)
        for (int z = -2; z <= 0; ++z)
            for (int w = 0; w <= 2; ++w)
                codesFromSteps.insert (MicPositionCode::fromSteps (x, z, w));

    for (const auto& row : LibrarySettings::storedPositions())
    {
        const juce::String name (row.storedName);
        EXPECT_EQ (name.length(), 11);

        for (auto c : name)
            EXPECT_TRUE (isLowerCaseOrDigit ((char) c)) << name;

        names.insert (name);
        codes.insert (row.positionCode);
    }

    EXPECT_EQ (codesFromSteps.size(), 117u);
    EXPECT_EQ (names.size(), 117u);
    // Set equality means the stored rows cover exactly the codes fromSteps produces, with none
    // missing and none extra.
    EXPECT_EQ (codes, codesFromSteps);
}

TEST (CiphManager, MapsEveryStoredNameAndNothingElse)
{
    CiphManager table;
    ASSERT_EQ (table.storedNameToCode.size(), 117u);

    for (const auto& row : LibrarySettings::storedPositions())
        EXPECT_EQ (table.positionCodeFor (row.storedName), juce::String (row.positionCode));

    const auto someName = juce::String (LibrarySettings::storedPositions()[0].storedName);

    // Unknown, empty and upper-cased names all miss, so the lookup matches case exactly.
    EXPECT_FALSE (table.positionCodeFor ("zzzzzzzzzzz").has_value());
    EXPECT_FALSE (table.positionCodeFor ({}).has_value());
    EXPECT_FALSE (table.positionCodeFor (someName.toUpperCase()).has_value());
    EXPECT_EQ (table.storedNameToCode.size(), 117u); // a lookup never adds a row
}

TEST (XorDecryptionStream, ByteAt1030IsUnscrambledWithKeyByte6)
{
    ScrambledEntry entry (arbitraryBytes (3000));
    const auto& key = LibrarySettings::scrambleKey();

    // 1030 % 1024 = 6, so this byte is unscrambled with key[6].
    ASSERT_TRUE (entry.stream.setPosition (1030));
    EXPECT_EQ (entry.source->getPosition(), 1030); // the position is the entry's own

    char byte = 0;
    ASSERT_EQ (entry.stream.read (&byte, 1), 1);

    // Scrambling plain again gives the same stored byte the source holds.
    const auto stored = static_cast<const char*> (scrambled (entry.plain).getData())[1030];
    EXPECT_EQ (byte, (char) (stored ^ key[6]));
    EXPECT_EQ (byte, entry.plain[1030]);
    EXPECT_EQ (entry.stream.getPosition(), 1031);
}

TEST (XorDecryptionStream, AnyWayOfReadingGivesThePlainBytes)
{
    // 5000 bytes wrap the 1024-byte key at 1024, 2048, 3072 and 4096.
    const auto plain = arbitraryBytes (5000); // crosses the key's end several times

    ScrambledEntry whole (plain);
    EXPECT_EQ (whole.stream.getTotalLength(), 5000);
    juce::MemoryBlock wholeRead (5000);
    // Asking for 6000 bytes returns only the 5000 that exist.
    EXPECT_EQ (whole.stream.read (wholeRead.getData(), 6000), 5000);
    EXPECT_TRUE (whole.stream.isExhausted());
    EXPECT_EQ (wholeRead, plain);

    ScrambledEntry byteWise (plain);
    juce::MemoryOutputStream byteWiseRead;

    while (! byteWise.stream.isExhausted())
        byteWiseRead.writeByte (byteWise.stream.readByte());

    EXPECT_EQ (byteWiseRead.getMemoryBlock(), plain);

    // Seeks and reads of odd sizes in any order, as JUCE's readers do.
    ScrambledEntry scattered (plain);
    juce::MemoryBlock scatteredRead (5000);
    // The pieces cover 0 to 5000 exactly once: 0+1, 1+1023, 1024+1500, 2524+1476, 4000+1000. The
    // first piece is the last block, so later reads seek backwards, and one read ends exactly at
    // the key's wrap.
    const std::pair<int, int> pieces[] { { 4000, 1000 }, { 0, 1 }, { 1, 1023 }, { 1024, 1500 }, { 2524, 1476 } };

    for (auto [start, size] : pieces)
    {
        ASSERT_TRUE (scattered.stream.setPosition (start));
        ASSERT_EQ (scattered.stream.read (static_cast<char*> (scatteredRead.getData()) + start, size), size);
    }

    EXPECT_EQ (scatteredRead, plain);

    // What the engine does: copy everything into a memory block.
    ScrambledEntry copied (plain);
    juce::MemoryOutputStream copy;
    // -1 copies until the stream is exhausted.
    copy.writeFromInputStream (copied.stream, -1);
    EXPECT_EQ (copy.getMemoryBlock(), plain);
}

TEST (XorDecryptionStream, EmptySourceDeliversNothing)
{
    std::unique_ptr<juce::InputStream> none;
    // With a null source, nothing can be read or sought.
    XorDecryptionStream stream (none, LibrarySettings::scrambleKey());
    char buffer[4] {};

    EXPECT_EQ (stream.read (buffer, 4), 0);
    EXPECT_TRUE (stream.isExhausted());
    EXPECT_FALSE (stream.setPosition (3));
}
