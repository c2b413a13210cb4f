#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#if JUCE_LINUX
 #include <X11/Xlib.h>

namespace
{
    // A bare X server without a window manager answers some requests with errors
    // that would otherwise end the process.
    int ignoreXErrors (Display*, XErrorEvent*) { return 0; }
}
#endif

#if defined (__SANITIZE_THREAD__)
// The C library's time functions (which JUCE's zip reader calls for every entry's date)
// keep the time zone under a lock of the library's own that ThreadSanitizer cannot see:
// two threads reading archives at once are reported although nothing races.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:tzset_internal\n";
}
#endif

int main (int argc, char** argv)
{
   #if JUCE_LINUX
    XInitThreads();
    XSetErrorHandler (ignoreXErrors);
   #endif

    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
