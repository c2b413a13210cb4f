#include "FileReplacement.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace tolvermarch
{
namespace
{
    bool writeAll (int fd, const juce::MemoryBlock& data)
    {
        const auto* bytes = static_cast<const char*> (data.getData());
        std::size_t done = 0;

        while (done < data.getSize())
        {
            const auto written = ::write (fd, bytes + done, data.getSize() - done);

            if (written < 0 && errno == EINTR)
                continue;

            if (written <= 0)
                return false;

            done += (std::size_t) written;
        }

        return ::fsync (fd) == 0;
    }

    /** A new, empty file with a short hidden name in the folder, opened for writing; made
        with O_EXCL, so nothing that was already there is ever written. -1 on failure. */
    int createTemporaryIn (const juce::File& folder, juce::File& temporary)
    {
        juce::Random random;

        for (int attempt = 0; attempt < 64; ++attempt)
        {
            const auto name = ".bv" + juce::String::toHexString ((int) random.nextInt()).paddedLeft ('0', 8) + ".tmp";
            temporary = folder.getChildFile (name);

            const int fd = ::open (temporary.getFullPathName().toRawUTF8(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);

            if (fd >= 0 || errno != EEXIST)
                return fd;
        }

        return -1;
    }
}

bool replaceFileWith (const juce::File& file, const juce::MemoryBlock& data)
{
    if (file == juce::File() || file.isDirectory())
        return false;

    // The temporary's name is short whatever the target's: a target name near the
    // file system's limit would leave no room for a longer one.
    juce::File temporary;
    const int fd = createTemporaryIn (file.getParentDirectory(), temporary);

    if (fd < 0)
        return false;

    const bool written = writeAll (fd, data);
    const bool closed = ::close (fd) == 0;

    // rename() replaces the old file in one step; JUCE's move deletes it first.
    if (written && closed && std::rename (temporary.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) == 0)
        return true;

    ::unlink (temporary.getFullPathName().toRawUTF8());
    return false;
}
}
