// The standalone application: JUCE's own standalone window, with the settings file
// checked before JUCE parses it.
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "engine/StandaloneSettings.h"

namespace
{
class StandaloneApplication : public juce::JUCEApplication
{
public:
    StandaloneApplication()
    {
        // The settings file is checked and set aside when needed here, before anything opens it.
        // The user settings are first loaded later, in initialise.
        const auto options = StandaloneSettings::options();
        StandaloneSettings::setAsideIfUnsafe (options.getDefaultFile());
        appProperties.setStorageParameters (options);
    }

    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    // Each launch opens its own window, and a later launch's command line is ignored.
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        // The false tells the window not to take ownership of the user settings: appProperties
        // keeps them and saves them at shutdown.
        mainWindow = std::make_unique<juce::StandaloneFilterWindow> (
            getApplicationName(),
            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
            appProperties.getUserSettings(), false);

        mainWindow->setVisible (true);
    }

    void shutdown() override
    {
        // The window is dropped first, so anything it writes into the user settings while closing
        // is part of the save that follows.
        mainWindow = nullptr;
        appProperties.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        // The plugin state is saved before any dialog is dismissed.
        if (mainWindow != nullptr)
            mainWindow->pluginHolder->savePluginState();

        // While modal components were still open, the request runs again 100 ms later, and repeats
        // until none remain; only then does quit run. The retry fetches the running application
        // rather than capturing this, so nothing runs once the application is gone.
        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            juce::Timer::callAfterDelay (100, []
            {
                if (auto* app = juce::JUCEApplicationBase::getInstance())
                    app->systemRequestedQuit();
            });
        }
        else
        {
            quit();
        }
    }

private:
    juce::ApplicationProperties appProperties;
    std::unique_ptr<juce::StandaloneFilterWindow> mainWindow;
};
}

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication() { return new StandaloneApplication(); }
