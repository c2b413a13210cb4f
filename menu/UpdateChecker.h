#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "WebLinks.h"

#include <atomic>
#include <functional>
#include <vector>

namespace tolvermarch
{
/** Asks the maker's installer server whether a newer version of the product exists.

    The question is asked once, on a thread of its own, so that a slow or silent
    server never holds up the editor; every asker gets the one answer, on the
    message thread, and only while the asker still exists. Anything but a reply of
    exactly "true" with status 200 counts as no update.
*/
class UpdateChecker : private juce::Thread
{
public:
    struct Settings
    {
        /** Scheme and host (and port) of the installer server: the one the download page is on. */
        juce::String server { WebLinks::current().installerServer };

        /** Longest wait for the connection, and for a reply that has stalled. */
        int timeoutMs = 10000;
    };

    UpdateChecker();
    explicit UpdateChecker (Settings settings);

    /** Abandons a question still under way; no asker hears from it afterwards. */
    ~UpdateChecker() override;

    /** Asks the server unless it has been asked already; onAnswer then runs on the
        message thread, unless the asker has been deleted by then. Message thread only. */
    void ask (const juce::String& productId, juce::Component& asker,
              std::function<void (bool updateAvailable)> onAnswer);

    /** The process's checker, with the default settings; deleted when JUCE shuts down. */
    static UpdateChecker& shared();

    /** The address the question goes to: the server followed by "/installers/update/". */
    juce::URL endpoint() const;

    /** The JSON object {"code": productId, "version": the program's version} as sent. */
    static juce::String requestBody (const juce::String& productId);

    static constexpr const char* path = "/installers/update/";
    static constexpr const char* contentType = "Content-Type: application/json; charset=utf-8";

    // Longer replies are not read to their end: they cannot be "true".
    static constexpr size_t maxReplyBytes = 64;

private:
    struct Asker
    {
        juce::Component::SafePointer<juce::Component> component;
        std::function<void (bool)> onAnswer;
    };

    enum class Stage { idle, asking, answered };

    void run() override;
    bool askServer();
    void postDelivery();
    void deliverAnswer();

    const Settings settings;
    juce::String productId;

    // Message thread only.
    Stage stage = Stage::idle;
    std::vector<Asker> askers;

    std::atomic<bool> updateAvailable { false };

    juce::CriticalSection streamLock;
    juce::WebInputStream* activeStream = nullptr;

    JUCE_DECLARE_WEAK_REFERENCEABLE (UpdateChecker)

    // Made on the message thread; the request thread only copies it.
    const juce::WeakReference<UpdateChecker> self { this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateChecker)
};
}
