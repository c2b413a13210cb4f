#pragma once

#include <juce_core/juce_core.h>

/** Where the program keeps its data.

    By default these are the system's common and per-user application-data
    folders. Setting the environment variable BRIMVAULT_DATA_ROOT moves both
    below one folder ("common" and "user" inside it): for users who cannot write
    the common folder, and for tests, which must never touch the real ones.
*/
namespace DataFolders
{
    inline constexpr const char* rootVariable = "BRIMVAULT_DATA_ROOT";

    juce::File commonApplicationData();
    juce::File userApplicationData();
}
