#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** Unscrambles an archive entry while it is read: the byte at offset p of the
    entry is the plain byte XOR key[p mod key length]. */
class XorDecryptionStream : public juce::InputStream
{
public:
    /** The holder of the entry stream is not owned and must outlive this stream. */
    XorDecryptionStream (std::unique_ptr<juce::InputStream>& source, const std::vector<char>& key);
    ~XorDecryptionStream() override;

    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    int read (void* destBuffer, int maxBytesToRead) override;
    juce::int64 getPosition() override;
    bool setPosition (juce::int64 newPosition) override;

private:
    std::unique_ptr<juce::InputStream>& source;
    std::vector<char> key;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XorDecryptionStream)
};
