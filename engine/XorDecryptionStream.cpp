/*
 * Undoes a repeating XOR key on an archive entry while it is read, through a stream held by
 * reference in the caller's unique_ptr. Length, position and seeking go straight to that stream,
 * and a null holder reads as empty and exhausted at position 0.
 */
#include "XorDecryptionStream.h"

XorDecryptionStream::XorDecryptionStream (std::unique_ptr<juce::InputStream>& sourceHolder,
                                          const std::vector<char>& keyBytes)
    : source (sourceHolder), key (keyBytes)
{
}

XorDecryptionStream::~XorDecryptionStream() = default;

juce::int64 XorDecryptionStream::getTotalLength()
{
    return source != nullptr ? source->getTotalLength() : 0;
}

bool XorDecryptionStream::isExhausted()
{
    return source == nullptr || source->isExhausted();
}

int XorDecryptionStream::read (void* destBuffer, int maxBytesToRead)
{
    if (source == nullptr || maxBytesToRead <= 0)
        return 0;

    // The key position follows the entry position, so any mix of reads and
    // seeks yields the same bytes as one read of the whole entry.
    const auto keyLength = (juce::int64) key.size();
    // Taken before the read, so the key index matches the first byte delivered.
    const auto startPosition = source->getPosition();
    const auto delivered = source->read (destBuffer, maxBytesToRead);

    // An empty key passes the bytes through unchanged and avoids a modulo by zero.
    if (keyLength == 0)
        return delivered;

    auto* bytes = static_cast<char*> (destBuffer);
    // With a 4-byte key, a read starting at position 10 uses key[2], key[3], key[0] and so on.
    auto k = (size_t) (startPosition % keyLength);

    for (int i = 0; i < delivered; ++i)
    {
        bytes[i] = (char) (bytes[i] ^ key[k]);

        if (++k == key.size())
            k = 0;
    }

    return delivered;
}

juce::int64 XorDecryptionStream::getPosition()
{
    return source != nullptr ? source->getPosition() : 0;
}

bool XorDecryptionStream::setPosition (juce::int64 newPosition)
{
    return source != nullptr && source->setPosition (newPosition);
}
