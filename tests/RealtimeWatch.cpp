/*
 * Counts heap allocations, heap releases and file opens made by threads that are being watched,
 * and records each allocation's size and caller and each opened path. Every global new and delete
 * form is replaced. Unless a sanitizer is active, malloc, calloc, realloc, free and the open and
 * fopen families are also replaced. Every replacement reports to the note functions, which act
 * only when the calling thread's watching flag is set; Scope sets and clears that flag. The counts
 * are process-wide atomics, so all watched threads add to the same totals. Records go into fixed
 * arrays, reset rewinds them, and the reader functions copy out the part that was filled.
 */
#include "RealtimeWatch.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <dlfcn.h>
#include <fcntl.h>

#if ! defined (__SANITIZE_ADDRESS__) && ! defined (__SANITIZE_THREAD__)
 #define REALTIME_WATCH_REPLACES_LIBC 1
#else
 // With 0, only the operator replacements are compiled, and seesMalloc and seesFileOpens report
 // false.
 #define REALTIME_WATCH_REPLACES_LIBC 0
#endif

namespace
{
    // Per thread, so unwatched threads pay only this one check.
    thread_local bool watching = false;
    // Set while the operators below call malloc and free, so that one allocation counts once,
    // with the caller of the operator.
    thread_local bool insideOperator = false;

    std::atomic<int> allocationCount { 0 };
    std::atomic<int> releaseCount { 0 };
    std::atomic<int> openCount { 0 };

    // Fixed storage: recording must not allocate.
    constexpr int maxRecords = 1 << 16;
    // Holds 65536 entries, reserved in advance, so recording never allocates.
    realtimeWatch::Allocation records[maxRecords];
    std::atomic<int> numRecords { 0 };

    constexpr int maxPaths = 16, maxPathLength = 512;
    char paths[maxPaths][maxPathLength];
    std::atomic<int> numPaths { 0 };

    // The flag is tested first, so an unwatched thread changes no count.
    void noteAllocation (std::size_t size, const void* caller) noexcept
    {
        if (! watching)
            return;

        ++allocationCount;

        // The post-increment claims a slot atomically and keeps counting past the end. The 65537th
        // allocation gets index 65536 and is counted but not stored; the readers clamp to
        // maxRecords.
        if (const int index = numRecords++; index < maxRecords)
            records[index] = { size, caller };
    }

    void noteRelease (void* pointer) noexcept
    {
        // Deleting or freeing null releases nothing, so it is not counted.
        if (watching && pointer != nullptr)
            ++releaseCount;
    }

    // Used only by the open replacements, which exist only when the C library is replaced.
    [[maybe_unused]] void noteOpen (const char* path) noexcept
    {
        if (! watching)
            return;

        ++openCount;

        // The count always rises, but only the first 16 non-null paths are copied.
        if (const int index = numPaths++; index < maxPaths && path != nullptr)
        {
            std::strncpy (paths[index], path, maxPathLength - 1);
            // strncpy leaves no terminator when it truncates, so one is set here; at most 511
            // characters are kept.
            paths[index][maxPathLength - 1] = '\0';
        }
    }

    void* allocate (std::size_t size, const void* caller)
    {
        noteAllocation (size, caller);
        insideOperator = true;
        // A zero-byte request still asks for one byte, so new returns a distinct non-null pointer;
        // the flag stops the replaced malloc from counting this allocation a second time.
        auto* pointer = std::malloc (size == 0 ? 1 : size);
        insideOperator = false;

        if (pointer != nullptr)
            return pointer;

        throw std::bad_alloc();
    }

    void* allocateAligned (std::size_t size, std::align_val_t alignment, const void* caller)
    {
        noteAllocation (size, caller);
        // The alignment is raised to at least the size of a pointer.
        const auto align = std::max (sizeof (void*), static_cast<std::size_t> (alignment));

        // aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded
        // up: 100 bytes at alignment 64 gives (100 + 63) / 64 * 64 = 128.
        if (auto* pointer = std::aligned_alloc (align, (size + align - 1) / align * align))
            return pointer;

        throw std::bad_alloc();
    }

    void release (void* pointer) noexcept
    {
        noteRelease (pointer);
        // The flag stops the replaced free from counting this release a second time.
        insideOperator = true;
        std::free (pointer);
        insideOperator = false;
    }

    void* allocateNoThrow (std::size_t size, const void* caller) noexcept
    {
        // Turns the bad_alloc from allocate into the null result the nothrow forms must give.
        try { return allocate (size, caller); } catch (...) { return nullptr; }
    }
}

// Expanded in each operator's own body, so it gives the address in the code that called that
// operator or C function, not in the helpers.
#define REALTIME_WATCH_CALLER __builtin_return_address (0)

void* operator new (std::size_t size) { return allocate (size, REALTIME_WATCH_CALLER); }
void* operator new[] (std::size_t size) { return allocate (size, REALTIME_WATCH_CALLER); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return allocateNoThrow (size, REALTIME_WATCH_CALLER); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocateNoThrow (size, REALTIME_WATCH_CALLER); }
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment, REALTIME_WATCH_CALLER); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment, REALTIME_WATCH_CALLER); }
// Every delete form goes to free, which is also how aligned_alloc memory is released.
void operator delete (void* pointer) noexcept { release (pointer); }
void operator delete[] (void* pointer) noexcept { release (pointer); }
void operator delete (void* pointer, std::size_t) noexcept { release (pointer); }
void operator delete[] (void* pointer, std::size_t) noexcept { release (pointer); }
void operator delete (void* pointer, std::align_val_t) noexcept { release (pointer); }
void operator delete[] (void* pointer, std::align_val_t) noexcept { release (pointer); }
void operator delete (void* pointer, std::size_t, std::align_val_t) noexcept { release (pointer); }
void operator delete[] (void* pointer, std::size_t, std::align_val_t) noexcept { release (pointer); }

#if REALTIME_WATCH_REPLACES_LIBC
extern "C"
{
    // glibc's exported entry points to its own allocator, which let the replacements reach it
    // without a symbol lookup.
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void __libc_free (void*);

    void* malloc (std::size_t size)
    {
        if (! insideOperator)
            noteAllocation (size, REALTIME_WATCH_CALLER);

        return __libc_malloc (size);
    }

    // Only malloc and free check insideOperator, since the operators call only those two.
    void* calloc (std::size_t count, std::size_t size)
    {
        noteAllocation (count * size, REALTIME_WATCH_CALLER);
        return __libc_calloc (count, size);
    }

    void* realloc (void* pointer, std::size_t size)
    {
        // realloc counts as one allocation and never as a release, even when it frees or moves the
        // old block.
        noteAllocation (size, REALTIME_WATCH_CALLER);
        return __libc_realloc (pointer, size);
    }

    void free (void* pointer)
    {
        if (! insideOperator)
            noteRelease (pointer);

        __libc_free (pointer);
    }
}

namespace
{
    // Looked up on first use: the C library's own functions behind the replacements.
    template <typename Function>
    Function next (const char* name)
    {
        // RTLD_NEXT finds the next definition after this executable's, which is the C library's
        // function.
        return reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
    }

    mode_t modeArgument (int flags, va_list& arguments)
    {
        // The variadic mode argument exists only when a file may be created, so it is read only
        // then.
        return (flags & (O_CREAT | O_TMPFILE)) != 0 ? (mode_t) va_arg (arguments, unsigned int) : 0;
    }
}

// Each passes the mode on, which only a call that may create a file gives.
#define REALTIME_WATCH_OPEN(name, ...)                                                          \
    int name (__VA_ARGS__ const char* path, int flags, ...)                                     \
    {                                                                                           \
        static const auto real = next<int (*) (__VA_ARGS__ const char*, int, ...)> (#name);     \
        va_list arguments;                                                                      \
        va_start (arguments, flags);                                                            \
        const auto mode = modeArgument (flags, arguments);                                      \
        va_end (arguments);                                                                     \
        noteOpen (path);                                                                        \
        return real (REALTIME_WATCH_DIRECTORY_ARGUMENT path, flags, mode);                      \
    }

// fopen has no variadic arguments, so the call is passed on unchanged. As with the open calls, the
// path is noted before the real call, so failed opens are counted too.
#define REALTIME_WATCH_FOPEN(name)                                                              \
    FILE* name (const char* path, const char* mode)                                             \
    {                                                                                           \
        static const auto real = next<FILE* (*) (const char*, const char*)> (#name);            \
        noteOpen (path);                                                                        \
        return real (path, mode);                                                               \
    }

extern "C"
{
   #define REALTIME_WATCH_DIRECTORY_ARGUMENT
    // The directory macro is empty here, so open and open64 forward only path, flags and mode; for
    // the openat forms it adds the directory descriptor in front.
    REALTIME_WATCH_OPEN (open)
    REALTIME_WATCH_OPEN (open64)
   #undef REALTIME_WATCH_DIRECTORY_ARGUMENT
   #define REALTIME_WATCH_DIRECTORY_ARGUMENT directory,
    REALTIME_WATCH_OPEN (openat, int directory,)
    REALTIME_WATCH_OPEN (openat64, int directory,)
   #undef REALTIME_WATCH_DIRECTORY_ARGUMENT
    REALTIME_WATCH_FOPEN (fopen)
    REALTIME_WATCH_FOPEN (fopen64)
}
#endif

namespace realtimeWatch
{
    // Both report the same switch, since the malloc and open replacements are compiled together.
    bool seesMalloc() { return REALTIME_WATCH_REPLACES_LIBC != 0; }
    bool seesFileOpens() { return REALTIME_WATCH_REPLACES_LIBC != 0; }

    // Only the constructing thread's flag changes, and a nested Scope on the same thread stops
    // watching when the inner one is destroyed.
    Scope::Scope() { watching = true; }
    Scope::~Scope() { watching = false; }

    // The arrays are not wiped; the readers copy only as far as the counts, so older entries are
    // never returned.
    void reset()
    {
        allocationCount = 0;
        releaseCount = 0;
        openCount = 0;
        numRecords = 0;
        numPaths = 0;
    }

    int allocations() { return allocationCount.load(); }
    int releases() { return releaseCount.load(); }
    int fileOpens() { return openCount.load(); }

    std::vector<Allocation> recordedAllocations()
    {
        return { records, records + std::min (numRecords.load(), maxRecords) };
    }

    std::vector<std::string> openedFiles()
    {
        std::vector<std::string> files;

        for (int i = 0; i < std::min (numPaths.load(), maxPaths); ++i)
            files.emplace_back (paths[i]);

        return files;
    }

    std::string moduleOf (const void* address)
    {
        Dl_info info {};
        // Gives an empty string when no loaded object holds the address or it has no file name.
        return dladdr (address, &info) != 0 && info.dli_fname != nullptr ? info.dli_fname : "";
    }
}
