#include "Dialogs.h"

#include <algorithm>

namespace tolvermarch
{

namespace
{
    // Used on the message thread only. Holds no window: only the test's stand-in, if any.
    Dialogs*& replacement()
    {
        static Dialogs* standIn = nullptr;
        return standIn;
    }

    // Marks the alert windows an owner holds, apart from those JUCE deletes itself.
    constexpr const char* ownedWindow = "ownedByDialogOwner";

    /** JUCE's file dialog box asks its own questions (replace the file? the new folder's
        name?) in windows JUCE deletes once they are dismissed. Those in front of the box
        are deleted with it: their manager lets go of a deleted window, and their answers
        find the box gone. */
    void closeQuestionsInFrontOf (juce::Component* box)
    {
        auto* modal = juce::ModalComponentManager::getInstanceWithoutCreating();

        if (box == nullptr || modal == nullptr)
            return;

        juce::Array<juce::Component::SafePointer<juce::AlertWindow>> questions;

        for (int i = 0; i < modal->getNumModalComponents(); ++i)
        {
            auto* inFront = modal->getModalComponent (i);

            if (inFront == box)
            {
                for (auto& question : questions)
                    question.deleteAndZero();

                return;
            }

            if (auto* window = dynamic_cast<juce::AlertWindow*> (inFront))
                if (! window->getProperties().contains (ownedWindow))
                    questions.add (window);
        }
    }

    /** The answer, passed on only while the owner that asked still exists. */
    template <typename... Args>
    std::function<void (Args...)> whileAlive (juce::WeakReference<DialogOwner> owner, std::function<void (Args...)> done)
    {
        return [owner = std::move (owner), done = std::move (done)] (Args... args)
        {
            if (owner != nullptr && done)
                done (args...);
        };
    }
}

Dialogs::ScopedReplacement::ScopedReplacement (Dialogs& standIn)
    : previous (std::exchange (replacement(), &standIn))
{
}

Dialogs::ScopedReplacement::~ScopedReplacement()
{
    replacement() = previous;
}

//==============================================================================
DialogOwner::~DialogOwner()
{
    closeAll();
}

void DialogOwner::closeAll()
{
    // Deleting a window ends its modal state; the callback JUCE then still makes finds this
    // owner gone or the window no longer listed, and does nothing.
    closeQuestionsInFrontOf (chooserBox.getComponent());
    chooser.reset();
    chooserBox = nullptr;

    auto closing = std::move (alerts);
    alerts.clear();

    while (! closing.empty())
        closing.pop_back();
}

void DialogOwner::chooseFile (const FileRequest& request, std::function<void (const juce::File&)> done)
{
    if (auto* standIn = replacement())
    {
        standIn->chooseFile (request, whileAlive (juce::WeakReference<DialogOwner> (this), std::move (done)));
        return;
    }

    // The platform's own dialog where one is installed, JUCE's otherwise. Either lives in the
    // chooser, so deleting the chooser closes it and drops its callback.
    closeQuestionsInFrontOf (chooserBox.getComponent());
    chooser.reset();
    chooser = std::make_unique<juce::FileChooser> (request.title, request.initialFile, request.patterns);

    int flags = request.save ? juce::FileBrowserComponent::saveMode : juce::FileBrowserComponent::openMode;
    flags |= juce::FileBrowserComponent::canSelectFiles;

    if (request.save && request.warnAboutOverwriting)
        flags |= juce::FileBrowserComponent::warnAboutOverwriting;

    auto* frontBefore = juce::Component::getCurrentlyModalComponent();

    chooser->launchAsync (flags, [done = std::move (done)] (const juce::FileChooser& fc)
    {
        // The chooser runs this only while this owner holds it.
        const auto file = fc.getResult();

        // The answer may ask again and so replace the chooser: nothing here touches it after.
        if (done)
            done (file);
    });

    // JUCE's own box enters its modal state at once; the platform's dialog is another process.
    auto* front = juce::Component::getCurrentlyModalComponent();

    if (front != frontBefore && dynamic_cast<juce::FileChooserDialogBox*> (front) != nullptr)
        chooserBox = front;
}

void DialogOwner::ask (const juce::String& title, const juce::String& message,
                       const juce::String& yesText, const juce::String& noText,
                       std::function<void (bool)> done)
{
    if (auto* standIn = replacement())
    {
        standIn->ask (title, message, yesText, noText, whileAlive (juce::WeakReference<DialogOwner> (this), std::move (done)));
        return;
    }

    // JUCE's own box returns 1 for the first button and 0 for the second, Escape or closing.
    std::unique_ptr<juce::AlertWindow> window (juce::LookAndFeel::getDefaultLookAndFeel().createAlertWindow (
        title, message, yesText, noText, {}, juce::MessageBoxIconType::QuestionIcon, 2, nullptr));

    showAlert (std::move (window), [done = std::move (done)] (int result)
    {
        if (done)
            done (result != 0);
    });
}

void DialogOwner::tell (const juce::String& title, const juce::String& message)
{
    if (auto* standIn = replacement())
    {
        standIn->tell (title, message);
        return;
    }

    std::unique_ptr<juce::AlertWindow> window (juce::LookAndFeel::getDefaultLookAndFeel().createAlertWindow (
        title, message, TRANS ("OK"), {}, {}, juce::MessageBoxIconType::WarningIcon, 1, nullptr));

    showAlert (std::move (window), nullptr);
}

void DialogOwner::showAlert (std::unique_ptr<juce::AlertWindow> window, std::function<void (int)> done)
{
    if (window == nullptr)
        return;

    auto* shown = window.get();
    shown->getProperties().set (ownedWindow, true);
    const int id = ++lastAlertId;
    alerts.push_back ({ id, std::move (window), std::move (done) });

    // Not deleted by JUCE when dismissed: the window is this owner's, and goes with it. The
    // callback holds only a weak reference: JUCE may keep it until its own shutdown.
    shown->enterModalState (true, juce::ModalCallbackFunction::create ([owner = juce::WeakReference<DialogOwner> (this), id] (int result)
    {
        if (auto* self = owner.get())
            self->alertClosed (id, result);
    }), false);
}

void DialogOwner::alertClosed (int id, int result)
{
    // A window closed by closeAll is no longer listed: its late callback finds nothing.
    const auto found = std::find_if (alerts.begin(), alerts.end(), [id] (const auto& a) { return a.id == id; });

    if (found == alerts.end())
        return;

    // The window goes before the answer acts: the answer may ask again, or delete this owner.
    auto closed = std::move (*found);
    alerts.erase (found);
    closed.window.reset();

    if (closed.done)
        closed.done (result);
}

} // namespace tolvermarch
