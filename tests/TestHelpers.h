#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include "engine/DataFolders.h"

#include <cstdlib>
#include <unistd.h>

/** Points the program's data folders at a fresh temporary folder for one test
    and removes it afterwards, so no test touches the real ones. */
class TemporaryDataRoot
{
public:
    TemporaryDataRoot()
        // ctest runs test processes in parallel: a unique name keeps them apart.
        : root (juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getChildFile ("brimvault-test-" + juce::String ((int) ::getpid()) + "-" + juce::Uuid().toString()))
    {
        root.createDirectory();
        previous = juce::SystemStats::getEnvironmentVariable (DataFolders::rootVariable, {});
        ::setenv (DataFolders::rootVariable, root.getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryDataRoot()
    {
        if (previous.isEmpty())
            ::unsetenv (DataFolders::rootVariable);
        else
            ::setenv (DataFolders::rootVariable, previous.toRawUTF8(), 1);

        root.deleteRecursively();
    }

    juce::File common() const { return root.getChildFile ("common"); }
    juce::File user() const { return root.getChildFile ("user"); }
    juce::File productData() const { return common().getChildFile ("Tolvermarch").getChildFile ("Brimvault"); }
    juce::File irFolder() const { return productData().getChildFile ("IRfiles"); }

    const juce::File root;

private:
    juce::String previous;
};

/** A file's bytes (empty when it cannot be read), for checking that a file was left alone. */
inline juce::MemoryBlock contentOf (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data;
}
