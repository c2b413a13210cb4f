#include "Dialogs.h"

namespace tolvermarch
{

namespace
{
    /** JUCE's chooser (the platform's own dialog where one is available, JUCE's
        otherwise) and JUCE's asynchronous message boxes. */
    class JuceDialogs final : public Dialogs
    {
    public:
        void chooseFile (const FileRequest& request, std::function<void (const juce::File&)> done) override
        {
            // A new request replaces a dialog still open; the old callback then never runs.
            chooser = std::make_unique<juce::FileChooser> (request.title, request.initialFile, request.patterns);

            int flags = request.save ? juce::FileBrowserComponent::saveMode : juce::FileBrowserComponent::openMode;
            flags |= juce::FileBrowserComponent::canSelectFiles;

            if (request.save && request.warnAboutOverwriting)
                flags |= juce::FileBrowserComponent::warnAboutOverwriting;

            chooser->launchAsync (flags, [done = std::move (done)] (const juce::FileChooser& fc)
            {
                if (done)
                    done (fc.getResult());
            });
        }

        void ask (const juce::String& title, const juce::String& message,
                  const juce::String& yesText, const juce::String& noText,
                  std::function<void (bool)> done) override
        {
            juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, title, message,
                                                yesText, noText, nullptr,
                                                juce::ModalCallbackFunction::create ([done = std::move (done)] (int result)
                                                {
                                                    if (done)
                                                        done (result != 0);
                                                }));
        }

        void tell (const juce::String& title, const juce::String& message) override
        {
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
        }

    private:
        std::unique_ptr<juce::FileChooser> chooser;
    };

    // Used on the message thread only.
    Dialogs*& replacement()
    {
        static Dialogs* standIn = nullptr;
        return standIn;
    }
}

Dialogs& Dialogs::current()
{
    if (auto* standIn = replacement())
        return *standIn;

    static JuceDialogs juceDialogs;
    return juceDialogs;
}

Dialogs::ScopedReplacement::ScopedReplacement (Dialogs& standIn)
    : previous (std::exchange (replacement(), &standIn))
{
}

Dialogs::ScopedReplacement::~ScopedReplacement()
{
    replacement() = previous;
}

} // namespace tolvermarch
