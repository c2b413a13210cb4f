#include "FileReplacement.h"

#include <cstdio>

namespace tolvermarch
{
bool replaceFileWith (const juce::File& file, const juce::MemoryBlock& data)
{
    if (file == juce::File() || file.isDirectory())
        return false;

    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk() || ! out.write (data.getData(), data.getSize()))
            return false;

        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    // rename() replaces the old file in one step; JUCE's move deletes it first.
    return std::rename (temporary.getFile().getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) == 0;
}
}
