#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <optional>

/** Reading files that the user or another program may have put anywhere: a named
    pipe, a device, a link loop or a file that changes while it is read. Only regular
    files (or links that end at one) are opened, opening never blocks, and whole-file
    reads stop at a bound instead of reading whatever the file holds. */
namespace RegularFile
{
    /** What tells one version of a file from another: a rewritten or replaced file has
        another device, inode, size or modification time (to the nanosecond). */
    struct Identity
    {
        std::int64_t device = 0, inode = 0, size = 0, modifiedSeconds = 0, modifiedNanoseconds = 0;

        bool operator== (const Identity& other) const;
        bool operator!= (const Identity& other) const { return ! operator== (other); }
    };

    /** True for a regular file or a link that ends at one. */
    bool isRegular (const juce::File& file);

    /** The identity of the regular file at the path, or nothing for anything else. */
    std::optional<Identity> identityOf (const juce::File& file);

    /** Opens a regular file for reading, without blocking on whatever else the path may
        name. Returns nothing for a missing file, a folder, a pipe, a device or a socket.
        The stream's length is the file's size when it was opened; identity, when given,
        receives the identity of the file actually opened. */
    std::unique_ptr<juce::InputStream> open (const juce::File& file, Identity* identity = nullptr);

    /** Reads a whole regular file of at most maxBytes. False, with data left empty, for
        anything that open() refuses and for a file larger than the bound (also one that
        grows past it while it is read). */
    bool read (const juce::File& file, std::size_t maxBytes, juce::MemoryBlock& data);
}
