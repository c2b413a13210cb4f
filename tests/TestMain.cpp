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
