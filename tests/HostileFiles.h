#pragma once

#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

/** Things a user's folder can hold in place of a file, made at a path for a test:
    a reader that opens them naively blocks for good or reads without end. */
namespace HostileFiles
{
    enum class Kind
    {
        namedPipe,      // open() blocks until a writer comes
        linkToZero,     // endless zeros
        linkToRandom,   // endless noise
        linkLoop,       // a link that points at itself
        folder,         // a folder with the file's name
        sparseGiant     // a regular file whose size is far past any bound, a few bytes on disk
    };

    inline const char* nameOf (Kind kind)
    {
        switch (kind)
        {
            case Kind::namedPipe:    return "named pipe";
            case Kind::linkToZero:   return "link to /dev/zero";
            case Kind::linkToRandom: return "link to /dev/urandom";
            case Kind::linkLoop:     return "link loop";
            case Kind::folder:       return "folder";
            case Kind::sparseGiant:  return "sparse 4 GB file";
        }

        return "?";
    }

    /** Replaces whatever is at the path by the kind; true when it was made. */
    inline bool make (Kind kind, const juce::File& file)
    {
        const auto path = file.getFullPathName();
        file.getParentDirectory().createDirectory();
        ::unlink (path.toRawUTF8());
        ::rmdir (path.toRawUTF8());   // the folder kind, made at the path before

        switch (kind)
        {
            case Kind::namedPipe:    return ::mkfifo (path.toRawUTF8(), 0644) == 0;
            case Kind::linkToZero:   return ::symlink ("/dev/zero", path.toRawUTF8()) == 0;
            case Kind::linkToRandom: return ::symlink ("/dev/urandom", path.toRawUTF8()) == 0;
            case Kind::linkLoop:     return ::symlink (path.toRawUTF8(), path.toRawUTF8()) == 0;
            case Kind::folder:       return file.createDirectory().wasOk();
            case Kind::sparseGiant:
            {
                const int fd = ::open (path.toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

                if (fd < 0)
                    return false;

                const bool ok = ::ftruncate (fd, (off_t) 4 << 30) == 0;
                ::close (fd);
                return ok;
            }
        }

        return false;
    }

    inline constexpr Kind all[] { Kind::namedPipe, Kind::linkToZero, Kind::linkToRandom,
                                  Kind::linkLoop, Kind::folder, Kind::sparseGiant };
}
