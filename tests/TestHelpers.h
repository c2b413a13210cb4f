#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include "engine/DataFolders.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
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

/** The bytes as a string, for comparing blocks: JUCE compares two empty blocks with a memcmp
    of null pointers. */
inline std::string bytesAsText (const juce::MemoryBlock& block)
{
    return block.isEmpty() ? std::string() : std::string (static_cast<const char*> (block.getData()), block.getSize());
}

/** A file's bytes (empty when it cannot be read), for checking that a file was left alone. */
inline juce::MemoryBlock contentOf (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data;
}

/** Catches JUCE's assertion failures while it lives. In a Debug build each failed
    jassert prints a "JUCE Assertion failure in file:line" line on stderr (a Release
    build compiles them out), so stderr goes to a temporary file meanwhile; what it
    caught is passed on to stderr at the end, for the reader and for ctest. */
class JuceAssertionWatch
{
public:
    JuceAssertionWatch()
    {
        if (capture == nullptr)
        {
            ADD_FAILURE() << "no temporary file to catch stderr in";
            return;
        }

        std::cerr.flush();
        std::fflush (stderr);
        saved = ::dup (STDERR_FILENO);
        ::dup2 (::fileno (capture), STDERR_FILENO);
    }

    ~JuceAssertionWatch()
    {
        if (capture == nullptr)
            return;

        const auto text = caught();
        ::dup2 (saved, STDERR_FILENO);
        ::close (saved);
        std::fclose (capture);
        std::cerr << text << std::flush;
    }

    /** The lines reporting an assertion so far, one per failure. */
    std::string failures() const
    {
        std::string lines;
        const auto text = caught();

        for (auto at = text.find (marker); at != std::string::npos; at = text.find (marker, at + 1))
            lines += text.substr (at, text.find ('\n', at) - at) + "\n";

        return lines;
    }

    JuceAssertionWatch (const JuceAssertionWatch&) = delete;
    JuceAssertionWatch& operator= (const JuceAssertionWatch&) = delete;

private:
    static constexpr const char* marker = "JUCE Assertion failure";

    std::string caught() const
    {
        if (capture == nullptr)
            return {};

        std::cerr.flush();
        std::fflush (stderr);
        std::string text;
        char buffer[4096];

        // pread leaves the offset that stderr writes at alone.
        for (ssize_t n; (n = ::pread (::fileno (capture), buffer, sizeof (buffer), (off_t) text.size())) > 0;)
            text.append (buffer, (size_t) n);

        return text;
    }

    std::FILE* const capture = std::tmpfile();
    int saved = -1;
};
