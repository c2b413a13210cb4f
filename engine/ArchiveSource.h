#pragma once

#include <juce_core/juce_core.h>

#include "RegularFile.h"

#include <memory>
#include <optional>

/** Where juce::ZipFile reads a library archive from, so that reading one can neither block
    nor take without bound. Only a regular file (or a link to one) is opened, and never in a
    way that blocks (RegularFile). JUCE reads an archive's directory from wherever the end
    record places it to the end of the file, in one allocation: a file whose directory would
    be larger than any library's can be gives a ZipFile without entries, as a damaged file
    does. Every entry stream comes from the same version of the file as the directory: once
    the file is replaced or rewritten, the streams asked for are refused. */
class ArchiveSource final : public juce::InputSource
{
public:
    /** The most that an archive's directory, together with the end record and its comment,
        may take: JUCE reads it whole. An archive of the library holds at most 1 + 12 x 118 =
        1417 entries; each directory record is 46 bytes, a name of about 60 and whatever extra
        fields an archiver adds (some 40 bytes), about 210 KB in all. The bound leaves more
        than 700 bytes for each of those entries. */
    static constexpr juce::int64 maxDirectoryBytes = 1 << 20;

    /** The most that one entry may inflate to. A slot uses 9644 samples of one channel: 77 KB
        of a stereo 32-bit response, 620 KB of eight channels of 64-bit samples. Recorded
        responses often carry a longer tail than that: the bound still takes ten seconds of a
        stereo 32-bit response at 96 kHz (7.7 MB) whatever the format, and keeps a damaged or
        hostile entry that inflates without end to a few milliseconds of work. */
    static constexpr juce::int64 maxEntryBytes = 8 << 20;

    /** A ZipFile over a new source for the file; source receives it (the ZipFile owns it). */
    static std::unique_ptr<juce::ZipFile> openArchive (const juce::File& file, ArchiveSource** source = nullptr);

    explicit ArchiveSource (const juce::File& file);

    /** The first stream asked for is the one JUCE reads the directory from; each later one
        is an entry's. Returns nullptr for anything but a regular file, for a directory past
        the bound, and for an entry of a file that is no longer the version of the directory. */
    juce::InputStream* createInputStream() override;
    juce::InputStream* createInputStreamFor (const juce::String&) override { return nullptr; }
    juce::int64 hashCode() const override;

    /** The version of the file the directory was read from (also when it was refused for its
        size); nothing when there was no regular file. */
    const std::optional<RegularFile::Identity>& directoryVersion() const noexcept { return version; }

    /** True when the last entry stream asked for was refused because the file is no longer
        the version the directory was read from. */
    bool lastStreamRefused() const noexcept { return refused; }

    /** How many bytes JUCE's ZipFile (7.0.5) reads as the directory of this stream: from where
        the end record (the one JUCE's search finds) places the directory, to the end. JUCE
        heeds no ZIP64 record, so neither does this. Without an end record JUCE reads from the
        start. */
    static juce::int64 directoryReadSize (juce::InputStream& archive);

private:
    const juce::File file;
    bool directoryOpened = false;
    bool refused = false;
    std::optional<RegularFile::Identity> version;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArchiveSource)
};
