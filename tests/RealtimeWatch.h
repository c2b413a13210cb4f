#pragma once

#include <cstddef>
#include <string>
#include <vector>

/** Sees what a thread does that real-time code must not: allocate or free heap memory,
    or open a file. The executable's allocation functions and the C library's open calls
    are replaced (RealtimeWatch.cpp), so a test executable links that file once; only the
    threads inside a Scope are counted, and every other thread runs as usual. */
namespace realtimeWatch
{
    /** JUCE's buffers and heap blocks allocate with malloc directly, and files are opened
        with open and fopen. The sanitizers bring their own of all of these, which must not
        be replaced: under them only the allocation operators are seen. */
    bool seesMalloc();
    bool seesFileOpens();

    /** Counts for the calling thread while it lives. */
    class Scope
    {
    public:
        Scope();
        ~Scope();

        Scope (const Scope&) = delete;
        Scope& operator= (const Scope&) = delete;
    };

    /** Zeroes the counts and forgets what was recorded. */
    void reset();

    int allocations();
    int releases();
    int fileOpens();

    struct Allocation
    {
        std::size_t size = 0;
        const void* caller = nullptr;   // the code that called the allocation function
    };

    /** The first 65536 allocations since the last reset, and the first files opened. */
    std::vector<Allocation> recordedAllocations();
    std::vector<std::string> openedFiles();

    /** The file name of the executable or shared library that holds this code address. */
    std::string moduleOf (const void* address);
}
