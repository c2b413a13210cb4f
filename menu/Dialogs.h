#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace tolvermarch
{

/** Everything the program asks or tells the user through a dialog. None of them blocks
    the message thread: answers arrive through callbacks. Tests put a scripted stand-in
    in place of the real dialogs, so no test ever shows one. */
class Dialogs
{
public:
    virtual ~Dialogs() = default;

    struct FileRequest
    {
        juce::String title;
        juce::File initialFile;
        juce::String patterns;                  // e.g. "*.wav"
        bool save = false;                      // save dialog, else open dialog
        bool warnAboutOverwriting = false;      // save dialogs: ask before replacing a file
    };

    /** Asks for a file; done gets it, or an empty File when the user cancelled. */
    virtual void chooseFile (const FileRequest& request, std::function<void (const juce::File&)> done) = 0;

    /** Asks a question with two answers; done gets true for the first. */
    virtual void ask (const juce::String& title, const juce::String& message,
                      const juce::String& yesText, const juce::String& noText,
                      std::function<void (bool)> done) = 0;

    /** Tells the user something; the only answer is OK. */
    virtual void tell (const juce::String& title, const juce::String& message) = 0;

    /** The dialogs in use: JUCE's own windows unless a test put its stand-in there. */
    static Dialogs& current();

    /** Puts a stand-in in place of the dialogs while it lives. */
    class ScopedReplacement
    {
    public:
        explicit ScopedReplacement (Dialogs& standIn);
        ~ScopedReplacement();

    private:
        Dialogs* previous;
        JUCE_DECLARE_NON_COPYABLE (ScopedReplacement)
    };
};

} // namespace tolvermarch
