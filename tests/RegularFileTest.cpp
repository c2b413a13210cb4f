/*
 * Checks RegularFile's rules. read gives data only for a regular file, or a link to one, whose
 * size is within the bound. isRegular and open accept a file of any size. A stream from open keeps
 * reading the file it opened, and reports that file's identity, after the path is replaced.
 */
#include "HostileFiles.h"
#include "TestHelpers.h"

#include "engine/RegularFile.h"

TEST (RegularFile, AnythingButARegularFileIsRefusedAtOnce)
{
    TemporaryDataRoot folder;

    for (const auto kind : HostileFiles::all)
    {
        SCOPED_TRACE (HostileFiles::nameOf (kind));
        const auto file = folder.root.getChildFile ("thing");
        ASSERT_TRUE (HostileFiles::make (kind, file));

        juce::MemoryBlock data;
        // The bound is 1 MiB; on refusal the output block must stay empty.
        EXPECT_FALSE (RegularFile::read (file, 1 << 20, data));
        EXPECT_TRUE (data.isEmpty());

        // A sparse giant is a regular file: it opens, but a bounded read refuses it.
        const bool regular = kind == HostileFiles::Kind::sparseGiant;
        // Of all hostile kinds, only the sparse giant counts as regular and opens; read still
        // refuses it by size.
        EXPECT_EQ (RegularFile::isRegular (file), regular);
        EXPECT_EQ (RegularFile::open (file) != nullptr, regular);
    }
}

TEST (RegularFile, ReadsARegularFileOrALinkToOneUpToTheBound)
{
    TemporaryDataRoot folder;
    const auto file = folder.root.getChildFile ("preset");
    ASSERT_TRUE (file.replaceWithText ("0123456789"));
    const auto link = folder.root.getChildFile ("link");
    ASSERT_TRUE (file.createSymbolicLink (link, true));

    struct Case { juce::File file; std::size_t bound; bool readable; };

    // The file holds 10 bytes. A bound of 10 reads it and a bound of 9 refuses it, so the bound is
    // the largest size accepted. A link behaves like its target, and a missing file is refused.
    for (const auto& c : { Case { file, 10, true }, Case { link, 10, true }, Case { file, 9, false },
                           Case { link, 9, false }, Case { folder.root.getChildFile ("missing"), 10, false } })
    {
        SCOPED_TRACE (c.file.getFileName() + " bound " + juce::String ((int) c.bound));
        juce::MemoryBlock data;
        EXPECT_EQ (RegularFile::read (c.file, c.bound, data), c.readable);
        EXPECT_EQ (bytesAsText (data), c.readable ? std::string ("0123456789") : std::string());
    }
}

TEST (RegularFile, AStreamReadsTheFileItOpenedAndTellsWhichItWas)
{
    TemporaryDataRoot folder;
    const auto file = folder.root.getChildFile ("archive");
    ASSERT_TRUE (file.replaceWithText ("first version"));

    RegularFile::Identity opened;
    auto stream = RegularFile::open (file, &opened);
    ASSERT_NE (stream, nullptr);
    EXPECT_EQ (opened, *RegularFile::identityOf (file));

    // Replaced by another file while open: the stream still reads what it opened.
    const auto other = folder.root.getChildFile ("other");
    ASSERT_TRUE (other.replaceWithText ("second, longer version"));
    // Moving the other file over the path gives the path a new identity while the stream still
    // holds the old file.
    ASSERT_TRUE (other.moveFileTo (file));
    EXPECT_NE (opened, *RegularFile::identityOf (file));

    ASSERT_TRUE (stream->setPosition (6));
    // "first version" has 13 characters; from position 6 the rest is "version", which shows the
    // old content is read.
    EXPECT_EQ (stream->readEntireStreamAsString(), "version");
    EXPECT_TRUE (stream->isExhausted());
    EXPECT_EQ (stream->getTotalLength(), 13);
}
