#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include "engine/DataFolders.h"

#include <cstdlib>

/** Points the program's data folders at a fresh temporary folder for one test
    and removes it afterwards, so no test touches the real ones. */
class TemporaryDataRoot
{
public:
    TemporaryDataRoot()
        : root (juce::File::getSpecialLocation (juce::File::tempDirectory)
                    // Tests run in parallel processes: a name another process
                    // could also find free would let it delete this folder.
                    .getNonexistentChildFile ("brimvault-test-" + juce::String::toHexString (juce::Random().nextInt64()),
                                              {}, false))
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
