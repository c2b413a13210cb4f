#include "RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile
{
namespace
{
    Identity identityFrom (const struct stat& info)
    {
        return { (std::int64_t) info.st_dev, (std::int64_t) info.st_ino, (std::int64_t) info.st_size,
                 (std::int64_t) info.st_mtim.tv_sec, (std::int64_t) info.st_mtim.tv_nsec };
    }

    /** An input stream over a file descriptor that it owns; reads at its own position,
        so a stream is never disturbed by another reading the same file. */
    class DescriptorStream final : public juce::InputStream
    {
    public:
        DescriptorStream (int fileDescriptor, std::int64_t fileLength)
            : fd (fileDescriptor), length (fileLength) {}

        ~DescriptorStream() override { ::close (fd); }

        juce::int64 getTotalLength() override { return length; }
        bool isExhausted() override { return position >= length; }
        juce::int64 getPosition() override { return position; }

        bool setPosition (juce::int64 newPosition) override
        {
            position = juce::jlimit ((juce::int64) 0, length, newPosition);
            return true;
        }

        int read (void* destination, int maxBytes) override
        {
            // The length is the size at opening: a file that grows is not read past it.
            const auto wanted = (std::size_t) juce::jlimit ((juce::int64) 0, length - position, (juce::int64) juce::jmax (0, maxBytes));
            auto* out = static_cast<char*> (destination);
            std::size_t done = 0;

            while (done < wanted)
            {
                const auto got = ::pread (fd, out + done, wanted - done, (off_t) (position + (juce::int64) done));

                if (got < 0 && errno == EINTR)
                    continue;

                if (got <= 0)
                    break;

                done += (std::size_t) got;
            }

            position += (juce::int64) done;
            return (int) done;
        }

    private:
        const int fd;
        const juce::int64 length;
        juce::int64 position = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DescriptorStream)
    };

    /** A descriptor of the regular file at the path, or -1. The check is made on what
        was opened, so a file swapped for a pipe between a look and the opening is still
        refused, and opening a pipe without a writer returns at once. */
    int openRegular (const juce::File& file, struct stat& info)
    {
        const auto path = file.getFullPathName();

        if (path.isEmpty())
            return -1;

        const int fd = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);

        if (fd < 0)
            return -1;

        if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode))
        {
            ::close (fd);
            return -1;
        }

        return fd;
    }
}

bool Identity::operator== (const Identity& other) const
{
    return device == other.device && inode == other.inode && size == other.size
        && modifiedSeconds == other.modifiedSeconds && modifiedNanoseconds == other.modifiedNanoseconds;
}

bool isRegular (const juce::File& file)
{
    return identityOf (file).has_value();
}

std::optional<Identity> identityOf (const juce::File& file)
{
    struct stat info {};

    if (file.getFullPathName().isEmpty() || ::stat (file.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISREG (info.st_mode))
        return std::nullopt;

    return identityFrom (info);
}

std::unique_ptr<juce::InputStream> open (const juce::File& file, Identity* identity)
{
    struct stat info {};
    const int fd = openRegular (file, info);

    if (fd < 0)
        return {};

    if (identity != nullptr)
        *identity = identityFrom (info);

    return std::make_unique<DescriptorStream> (fd, (std::int64_t) info.st_size);
}

bool read (const juce::File& file, std::size_t maxBytes, juce::MemoryBlock& data)
{
    data.reset();
    struct stat info {};
    const int fd = openRegular (file, info);

    if (fd < 0)
        return false;

    // Read up to one byte past the bound, whatever the size said at opening, so that
    // a file that grows meanwhile is caught too.
    bool ok = (std::uint64_t) info.st_size <= maxBytes;
    char chunk[16384];
    {
        // Straight into the caller's block, sized for the file at opening.
        juce::MemoryOutputStream out (data, false);

        if (ok)
            out.preallocate ((std::size_t) info.st_size);

        while (ok)
        {
            const auto got = ::read (fd, chunk, sizeof (chunk));

            if (got < 0 && errno == EINTR)
                continue;

            if (got < 0)
                ok = false;

            if (got <= 0)
                break;

            if (out.getDataSize() + (std::size_t) got > maxBytes)
                ok = false;
            else
                out.write (chunk, (std::size_t) got);
        }
    }

    ::close (fd);

    if (! ok)
        data.reset();

    return ok;
}
}
