/*
 * Tests ArchiveSource, which supplies library archives to JUCE's ZipFile. The first test builds
 * byte layouts by hand around ZIP end-of-central-directory records and checks directoryReadSize,
 * the span ZipFile would read as the directory. The other tests write an archive with
 * LibraryWriter and open it through openArchive, which also hands back the ArchiveSource through
 * its out-pointer. They then replace, rewrite, remove or swap the file for a non-regular one, and
 * expect entry streams to be refused and no entries to be listed.
 */
#include "HostileFiles.h"
#include "TestHelpers.h"

#include "engine/ArchiveSource.h"
#include "tools/irlibrary/LibraryWriter.h"

#include <cstring>
#include <functional>

namespace
{
    // The ZIP signatures of the end-of-central-directory record and of a central-directory record.
    constexpr juce::uint32 endSignature = 0x06054b50;
    constexpr juce::uint32 directorySignature = 0x02014b50;

    // Writes a 22-byte end record in this order: signature, two disk numbers, one entry on this
    // disk and in total, a directory size of 46, the directory offset and the comment length.
    void writeEndRecord (juce::MemoryOutputStream& out, juce::uint32 directoryOffset, int commentLength = 0)
    {
        out.writeInt ((int) endSignature);
        out.writeShort (0);
        out.writeShort (0);
        out.writeShort (1);
        out.writeShort (1);
        out.writeInt (46);
        out.writeInt ((int) directoryOffset);
        out.writeShort ((short) commentLength);
    }

    void writeZeros (juce::MemoryOutputStream& out, size_t count)
    {
        out.writeRepeatedByte (0, count);
    }

    // The stream reads bytes in place without copying, so bytes must outlive it.
    juce::int64 directoryReadSizeOf (const juce::MemoryBlock& bytes)
    {
        juce::MemoryInputStream stream (bytes, false);
        return ArchiveSource::directoryReadSize (stream);
    }

    juce::String textOfEntry (juce::ZipFile& zip, int index)
    {
        std::unique_ptr<juce::InputStream> stream (zip.createStreamForEntry (index));
        return stream == nullptr ? juce::String ("<none>") : stream->readEntireStreamAsString();
    }
}

// The size JUCE's ZipFile reads as the directory, from the end record its search finds.
TEST (ArchiveSource, DirectoryReadSizeFollowsTheEndRecordThatJuceFinds)
{
    struct Case
    {
        const char* what;
        std::function<void (juce::MemoryOutputStream&)> write;
        juce::int64 expected;   // -1: the whole stream
    };

    // In the first case the record sits at 1000 and the end record at 1046, so the stream is 1068
    // bytes long. The directory then runs from offset 1000 to the end, which gives 68 = 46 + 22.
    const Case cases[] {
        { "a directory record, then the end record", [] (juce::MemoryOutputStream& out)
          {
              writeZeros (out, 1000);
              out.writeInt ((int) directorySignature);
              writeZeros (out, 42);
              writeEndRecord (out, 1000);
          },
          46 + 22 },
        { "an end record followed by its comment", [] (juce::MemoryOutputStream& out)
          {
              writeZeros (out, 1000);
              out.writeInt ((int) directorySignature);
              writeZeros (out, 42);
              writeEndRecord (out, 1000, 5000);
              writeZeros (out, 5000);
          },
          46 + 22 + 5000 },
        { "an offset 4 bytes past the directory's first record", [] (juce::MemoryOutputStream& out)
          {
              writeZeros (out, 1000);
              out.writeInt ((int) directorySignature);
              writeZeros (out, 42);
              writeEndRecord (out, 1004);
          },
          46 + 22 },
        { "a second end record inside the first one's comment: the later one wins", [] (juce::MemoryOutputStream& out)
          {
              writeZeros (out, 1000);
              writeEndRecord (out, 10, 22 + 100);
              writeEndRecord (out, 600);
              writeZeros (out, 100);
          },
          1000 + 22 + 22 + 100 - 600 },
        { "the directory placed at byte 4 of 3 MiB", [] (juce::MemoryOutputStream& out)
          {
              writeZeros (out, (3 << 20) - 22);
              writeEndRecord (out, 4);
          },
          (3 << 20) - 4 },
        { "no end record", [] (juce::MemoryOutputStream& out) { writeZeros (out, 5000); }, -1 },
        { "an end record further than 1 MiB from the end", [] (juce::MemoryOutputStream& out)
          {
              writeEndRecord (out, 0);
              writeZeros (out, (1 << 20) + 100);
          },
          -1 },
        { "fewer bytes than an end record", [] (juce::MemoryOutputStream& out) { writeZeros (out, 10); }, -1 },
        { "a directory placed past the end", [] (juce::MemoryOutputStream& out)
          {
              writeZeros (out, 100);
              writeEndRecord (out, 1 << 20);
          },
          0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::MemoryOutputStream out;
        c.write (out);
        const auto bytes = out.getMemoryBlock();

        // -1 becomes the stream's actual length.
        EXPECT_EQ (directoryReadSizeOf (bytes), c.expected < 0 ? (juce::int64) bytes.getSize() : c.expected);
    }
}

// Entries are read from the version of the file that the directory came from, and nothing is
// opened but a regular file.
TEST (ArchiveSource, EntriesOfAnotherVersionOfTheFileAreRefused)
{
    TemporaryDataRoot folder;
    const auto file = folder.root.getChildFile ("archive.cab");

    const auto writeArchive = [&] (const char* text)
    {
        // Index 0 is the folder entry and index 1 is the text entry that textOfEntry reads.
        return LibraryWriter::writeArchive (file, { { "folder/", {} }, { "folder/entry", juce::MemoryBlock (text, strlen (text)) } });
    };

    // Builds the new bytes in a staging file, then truncates and overwrites the same path, so the
    // archive changes length without the file being replaced.
    const auto rewriteInPlace = [&] (const char* text)
    {
        const auto staging = folder.root.getChildFile ("staging.zip");
        LibraryWriter::writeArchive (staging, { { "folder/", {} }, { "folder/entry", juce::MemoryBlock (text, strlen (text)) } });
        const auto bytes = contentOf (staging);
        juce::FileOutputStream out (file);
        return out.setPosition (0) && out.truncate().wasOk() && out.write (bytes.getData(), bytes.getSize());
    };

    struct Case
    {
        const char* what;
        std::function<bool()> change;
    };

    const Case cases[] {
        { "replaced", [&] { return writeArchive ("second version"); } },
        { "rewritten in place", [&] { return rewriteInPlace ("second version, longer"); } },
        { "removed", [&] { return file.deleteFile(); } },
        { "replaced by a pipe", [&] { return HostileFiles::make (HostileFiles::Kind::namedPipe, file); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case starts again from a freshly written first version, so an earlier case's change
        // does not carry over.
        ASSERT_TRUE (writeArchive ("first version"));

        ArchiveSource* source = nullptr;
        const auto zip = ArchiveSource::openArchive (file, &source);
        ASSERT_EQ (zip->getNumEntries(), 2);
        // The directory was read from the file as it stands now, so the version it recorded
        // matches the file's current identity.
        EXPECT_EQ (source->directoryVersion(), RegularFile::identityOf (file));
        EXPECT_EQ (textOfEntry (*zip, 1), "first version");
        EXPECT_FALSE (source->lastStreamRefused());

        ASSERT_TRUE (c.change());

        // Once the file has changed, the entry yields no bytes and the source reports the refusal.
        EXPECT_EQ (textOfEntry (*zip, 1), "");
        EXPECT_TRUE (source->lastStreamRefused());
    }
}

TEST (ArchiveSource, WhatIsNoRegularFileOpensNoEntries)
{
    TemporaryDataRoot folder;

    // Every kind must open as an archive with no entries.
    for (const auto kind : HostileFiles::all)
    {
        SCOPED_TRACE (HostileFiles::nameOf (kind));
        const auto file = folder.root.getChildFile ("archive.cab");
        ASSERT_TRUE (HostileFiles::make (kind, file));

        ArchiveSource* source = nullptr;
        const auto zip = ArchiveSource::openArchive (file, &source);

        EXPECT_EQ (zip->getNumEntries(), 0);
        // A sparse giant is a regular file, refused for the size of its directory.
        EXPECT_EQ (source->directoryVersion().has_value(), kind == HostileFiles::Kind::sparseGiant);
    }
}
