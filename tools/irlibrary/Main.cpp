// brimvault-irlibrary: writes an impulse-response library of synthetic cabinets.

#include "LibraryWriter.h"
#include "engine/CabinetTable.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <iostream>
#include <optional>
#include <thread>

namespace
{
    // Printed to standard output for --help, and to standard error after every argument error
    // through fail.
    const char* const usage = R"(Usage: brimvault-irlibrary <output-folder> [options]

Writes a library of synthetic impulse responses in the layout the plug-in reads:
one "<cabinet folder name>.cab" archive per cabinet and "DEFAULT.cab" (cabinet
11 with microphones 421M and FH, 23 with 160 and 545D, 18 with 57 and VR2). Archives of the same names in the
output folder are replaced; nothing else there is touched. The folder is created
when it does not exist.

Options:
  --cabinets all|LIST      cabinets to write, by index (0-34) or folder name,
                           separated by commas (default: 18,23)
  --microphones all|LIST   microphones in each cabinet archive, by name (57, 87,
                           122, 160, 184, 421M, 421V, 441, 545D, 906, FH, VR2)
                           or index (0-11) (default: 57,545D,87,906)
  --no-default-archive     do not write DEFAULT.cab
  --help                   show this text

The default library takes a few seconds and about 20 MB. The full library
(--cabinets all --microphones all) has 35 x 12 x 117 responses, about 0.6 GB.

Example, installing where the plug-in looks for it (Linux):
  brimvault-irlibrary /opt/Tolvermarch/Brimvault/IRfiles
or, with BRIMVAULT_DATA_ROOT set for the plug-in:
  brimvault-irlibrary "$BRIMVAULT_DATA_ROOT/common/Tolvermarch/Brimvault/IRfiles"
)";

    /** Indices from "all" or a comma-separated list of names or indices; nothing on a bad item. */
    std::optional<std::vector<int>> parseList (const juce::String& text, int count,
                                               const std::function<int (const juce::String&)>& indexFromName)
    {
        // An item that fails rejects the whole list, and duplicates keep the place of their first
        // appearance, so "18,23,18" gives {18, 23}.
        std::vector<int> indices;

        if (text == "all")
        {
            for (int i = 0; i < count; ++i)
                indices.push_back (i);

            return indices;
        }

        // Each item is first looked up as a name. Digits are read as an index only when the lookup
        // returns a negative value, so a token that is both a name and a number resolves as the
        // name.
        for (auto item : juce::StringArray::fromTokens (text, ",", {}))
        {
            item = item.trim();
            auto index = indexFromName (item);

            // Only digits are accepted, so "-1" or "+3" stays negative and fails below. The
            // non-empty check keeps an empty item from reading as index 0 through getIntValue.
            if (index < 0 && item.containsOnly ("0123456789") && item.isNotEmpty())
                index = item.getIntValue();

            // Any index outside 0..count-1 rejects the whole list rather than skipping the item.
            if (! juce::isPositiveAndBelow (index, count))
                return std::nullopt;

            if (std::find (indices.begin(), indices.end(), index) == indices.end())
                indices.push_back (index);
        }

        // Text that yields no items, such as an empty value, counts as a bad list, so the caller
        // never gets an empty selection.
        if (indices.empty())
            return std::nullopt;

        return indices;
    }

    // Exit code 2 marks a usage error, apart from 1 for a folder or archive that could not be
    // written.
    int fail (const juce::String& message)
    {
        std::cerr << message << "\n\n" << usage;
        return 2;
    }
}

int main (int argc, char* argv[])
{
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    // Checked before any parsing, so --help wins even when other arguments are invalid.
    if (args.contains ("--help") || args.contains ("-h"))
    {
        std::cout << usage;
        return 0;
    }

    juce::String folderPath;
    std::vector<int> cabinets { 18, 23 };
    // Microphone indices 0, 8, 1 and 9 are 57, 545D, 87 and 906, matching the defaults in the
    // usage text.
    std::vector<int> microphones { 0, 8, 1, 9 };
    bool withDefaultArchive = true;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];

        if (arg == "--cabinets" || arg == "--microphones")
        {
            // The next argument is taken as the value even if it starts with "-".
            if (i + 1 >= args.size())
                return fail (arg + " needs a value.");

            const auto value = args[++i];
            const auto parsed = arg == "--cabinets"
                                  ? parseList (value, CabinetTable::numCabinets, CabinetTable::indexFromFolderName)
                                  : parseList (value, CabinetTable::numMicrophones, CabinetTable::microphoneIndex);

            if (! parsed)
                return fail ("Unknown item in " + arg + " " + value + ".");

            (arg == "--cabinets" ? cabinets : microphones) = *parsed;
        }
        else if (arg == "--no-default-archive")
        {
            withDefaultArchive = false;
        }
        else if (arg.startsWith ("-") || folderPath.isNotEmpty())
        {
            // Reached for an unknown option and for a second positional argument, since only one
            // output folder is allowed.
            return fail ("Unexpected argument: " + arg);
        }
        else
        {
            folderPath = arg;
        }
    }

    if (folderPath.isEmpty())
        return fail ("No output folder given.");

    // A relative path is resolved against the working directory; juce keeps an absolute path as it
    // is.
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (folderPath);

    if (! folder.isDirectory() && folder.createDirectory().failed())
    {
        std::cerr << "Cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    // One job per archive; archives are independent, so they are written side by side.
    std::vector<std::function<bool()>> jobs;
    juce::StringArray names;

    for (auto cabinet : cabinets)
    {
        // Each job captures its own copies of the folder, cabinet and microphone list, so jobs
        // share no mutable state.
        jobs.push_back ([=] { return LibraryWriter::writeCabinetArchive (folder, cabinet, microphones); });
        // names runs parallel to jobs, so a job's index also finds its file name for the report.
        names.add (CabinetTable::folderName (cabinet) + ".cab");
    }

    if (withDefaultArchive)
    {
        jobs.push_back ([=] { return LibraryWriter::writeDefaultArchive (folder); });
        names.add (LibraryWriter::defaultArchiveName);
    }

    const auto started = juce::Time::getMillisecondCounterHiRes();
    std::atomic<size_t> nextJob { 0 };
    std::atomic<bool> allWritten { true };
    juce::CriticalSection printLock;
    std::vector<std::thread> workers;
    // Cabinets can never be empty, because parseList rejects an empty list, so there is at least
    // one job and the upper bound is never below 1.
    const auto numWorkers = juce::jlimit (1, (int) jobs.size(), juce::SystemStats::getNumCpus());

    for (int w = 0; w < numWorkers; ++w)
        workers.emplace_back ([&]
        {
            // The atomic post-increment gives each job index to exactly one worker. A worker
            // leaves once the counter it draws is past the last job.
            for (auto job = nextJob++; job < jobs.size(); job = nextJob++)
            {
                const auto written = jobs[job]();
                const auto file = folder.getChildFile (names[(int) job]);
                // The lock keeps the lines of concurrent workers from interleaving; the job itself
                // runs outside it.
                const juce::ScopedLock sl (printLock);

                if (written)
                    std::cout << "wrote " << file.getFullPathName() << " ("
                              << juce::File::descriptionOfSizeInBytes (file.getSize()) << ")\n";
                else
                    std::cerr << "failed to write " << file.getFullPathName() << "\n";

                // Only ever cleared, so a single failed archive makes the exit code 1.
                if (! written)
                    allWritten = false;
            }
        });

    // All workers must finish before the elapsed time and allWritten are read.
    for (auto& worker : workers)
        worker.join();

    std::cout << jobs.size() << " archives in "
              << juce::String ((juce::Time::getMillisecondCounterHiRes() - started) / 1000.0, 1) << " s\n";

    return allWritten ? 0 : 1;
}
