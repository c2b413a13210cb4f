#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace tolvermarch
{

/** Everything the program asks or tells the user through a dialog. None of them blocks
    the message thread: answers arrive through callbacks. Tests put a scripted stand-in
    in place of the real dialogs, so no test has to show one. The program itself asks
    through a DialogOwner, which holds what it opened. */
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

    /** Puts a stand-in in place of the real dialogs while it lives. */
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

/** The dialogs of one asker (the menu strip, the export). It shows JUCE's windows, or hands
    the request to a test's stand-in, and keeps what it opened: its destruction closes every
    dialog still open, and an answer never arrives after it is gone. So no dialog outlives
    the editor it came from, nor JUCE's own shutdown when a host releases the plug-in.
    Message thread only. */
class DialogOwner final : public Dialogs
{
public:
    DialogOwner() = default;
    ~DialogOwner() override;

    /** A new request for a file replaces a file dialog still open; its answer is dropped. */
    void chooseFile (const FileRequest& request, std::function<void (const juce::File&)> done) override;
    void ask (const juce::String& title, const juce::String& message,
              const juce::String& yesText, const juce::String& noText,
              std::function<void (bool)> done) override;
    void tell (const juce::String& title, const juce::String& message) override;

    /** Closes every dialog still open without answering it. */
    void closeAll();

private:
    struct OpenAlert
    {
        int id;
        std::unique_ptr<juce::AlertWindow> window;
        std::function<void (int)> done;
    };

    void showAlert (std::unique_ptr<juce::AlertWindow> window, std::function<void (int)> done);
    void alertClosed (int id, int result);

    std::unique_ptr<juce::FileChooser> chooser;
    // JUCE's own dialog box of the chooser, while it is open (none for the platform's dialog).
    juce::Component::SafePointer<juce::Component> chooserBox;
    std::vector<OpenAlert> alerts;
    int lastAlertId = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (DialogOwner)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DialogOwner)
};

} // namespace tolvermarch
