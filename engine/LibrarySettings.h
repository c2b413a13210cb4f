#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

/** Values that come with the impulse-response library: the key its entries are
    scrambled with and the names under which its archives store the positions.
    The library generator writes archives with the same values. */
namespace LibrarySettings
{
    /** The 1024 key bytes (lower-case letters and digits, no terminator). */
    const std::vector<char>& scrambleKey();

    struct StoredPosition
    {
        const char* storedName;   // 11 lower-case letters and digits
        const char* positionCode; // a MicPositionCode
    };

    /** One row per position code; stored names and codes are both distinct. */
    const std::array<StoredPosition, 117>& storedPositions();
}
