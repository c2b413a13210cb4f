/*
 * Returns the common and per-user data folders, or the "common" and "user" children of an absolute
 * root taken from the environment when one is set.
 */
#include "DataFolders.h"

namespace DataFolders
{
namespace
{
    juce::File overrideRoot()
    {
        const auto root = juce::SystemStats::getEnvironmentVariable (rootVariable, {});

        // An empty or relative value counts as unset, so the system folders are used.
        if (root.isNotEmpty() && juce::File::isAbsolutePath (root))
            return juce::File (root);

        return {};
    }
}

juce::File commonApplicationData()
{
    if (auto root = overrideRoot(); root != juce::File())
        return root.getChildFile ("common");

    return juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory);
}

juce::File userApplicationData()
{
    if (auto root = overrideRoot(); root != juce::File())
        return root.getChildFile ("user");

    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}
}
