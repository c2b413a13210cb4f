#include "ArchiveSource.h"

#include <cstring>

namespace
{
    constexpr juce::uint32 endRecordSignature = 0x06054b50;
    constexpr juce::uint32 directoryRecordSignature = 0x02014b50;
    constexpr int endRecordSize = 22;

    // JUCE looks for the end record in the last MiB of the file only.
    constexpr juce::int64 endRecordSearchSpan = 1048576;

    juce::uint32 littleEndianInt (const char* bytes)
    {
        return juce::ByteOrder::littleEndianInt (bytes);
    }

    /** The end of a stream, read once for a search that goes backwards: first the last few
        KiB, where an archive's end record is, then all that the search may reach. */
    class StreamTail
    {
    public:
        StreamTail (juce::InputStream& s, juce::int64 totalLength) : stream (s), length (totalLength) {}

        /** Copies count bytes from the position; false when the stream delivers fewer. */
        bool copy (juce::int64 position, char* destination, int count)
        {
            if (position < start && ! load (position < length - firstLoad ? length - endRecordSearchSpan - 2 * endRecordSize
                                                                          : length - firstLoad))
                return false;

            if (position < start || position + count > length)
                return false;

            std::memcpy (destination, static_cast<const char*> (bytes.getData()) + (position - start), (size_t) count);
            return true;
        }

    private:
        static constexpr juce::int64 firstLoad = 8192;

        bool load (juce::int64 from)
        {
            from = juce::jmax ((juce::int64) 0, from);
            bytes.reset();

            if (! stream.setPosition (from) || stream.readIntoMemoryBlock (bytes, (ssize_t) (length - from)) != (size_t) (length - from))
            {
                start = length;
                return false;
            }

            start = from;
            return true;
        }

        juce::InputStream& stream;
        const juce::int64 length;
        juce::int64 start = length;
        juce::MemoryBlock bytes;
    };

    juce::uint32 intAt (juce::InputStream& stream, juce::int64 position)
    {
        char bytes[4] {};

        if (! stream.setPosition (position) || stream.read (bytes, 4) != 4)
            return 0;

        return littleEndianInt (bytes);
    }
}

juce::int64 ArchiveSource::directoryReadSize (juce::InputStream& archive)
{
    // The steps of JUCE's own search, so that this finds the record JUCE will find: windows
    // of 22 bytes from the end backwards, each also seeing the first 4 bytes of the window
    // after it, the lowest match of the first window that has one wins.
    const auto length = archive.getTotalLength();

    if (length <= 0)
        return 0;

    StreamTail tail (archive, length);
    char buffer[32] {};
    auto position = length;
    const auto lowest = juce::jmax ((juce::int64) 0, length - endRecordSearchSpan);

    while (position > lowest)
    {
        position = juce::jmax ((juce::int64) 0, position - endRecordSize);
        std::memcpy (buffer + endRecordSize, buffer, 4);

        // JUCE gives up here and reads the whole file as the directory.
        if (! tail.copy (position, buffer, endRecordSize))
            return length;

        for (int i = 0; i < endRecordSize; ++i)
        {
            if (littleEndianInt (buffer + i) != endRecordSignature)
                continue;

            // Near the end of the file the record is cut short: the rest of the buffer
            // still holds what it held, as in JUCE's read.
            const auto found = position + i;
            const auto available = (int) juce::jmin ((juce::int64) endRecordSize, length - found);
            tail.copy (found, buffer, available);

            auto offset = (juce::int64) littleEndianInt (buffer + 16);

            // JUCE's allowance for archives whose offset points just past the first record.
            if (offset >= 4 && intAt (archive, offset) != directoryRecordSignature
                && intAt (archive, offset - 4) == directoryRecordSignature)
                offset -= 4;

            return offset < length ? length - offset : 0;
        }
    }

    return length;
}

std::unique_ptr<juce::ZipFile> ArchiveSource::openArchive (const juce::File& file, ArchiveSource** source)
{
    auto* newSource = new ArchiveSource (file);

    if (source != nullptr)
        *source = newSource;

    return std::make_unique<juce::ZipFile> (newSource);
}

ArchiveSource::ArchiveSource (const juce::File& f) : file (f) {}

juce::InputStream* ArchiveSource::createInputStream()
{
    RegularFile::Identity opened;
    auto stream = RegularFile::open (file, &opened);

    if (! std::exchange (directoryOpened, true))
    {
        if (stream == nullptr)
            return nullptr;

        version = opened;

        if (directoryReadSize (*stream) > maxDirectoryBytes || ! stream->setPosition (0))
            return nullptr;

        return stream.release();
    }

    refused = stream == nullptr || ! version.has_value() || opened != *version;
    return refused ? nullptr : stream.release();
}

juce::int64 ArchiveSource::hashCode() const
{
    return file.hashCode64();
}
