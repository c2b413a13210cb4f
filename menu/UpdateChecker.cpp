/*
 * Runs one update question per checker on a background thread and hands its answer, on the message
 * thread, to every component that asked. ask() records the asker and starts the thread only from
 * the idle stage. run() posts the server's answer, and deliverAnswer() moves the stage to
 * answered, so later askers get the stored answer through a delivery of their own. The destructor
 * and askServer() share activeStream under streamLock, so a connection still under way can be
 * cancelled. Posted deliveries hold a weak reference, so none runs once the checker has been
 * deleted.
 */
#include "UpdateChecker.h"

#include <cstring>

namespace tolvermarch
{
namespace
{
    // Holds the process's checker until JUCE shuts down, which joins its thread
    // while the program's code is still loaded.
    struct SharedUpdateChecker : private juce::DeletedAtShutdown
    {
        ~SharedUpdateChecker() override { clearSingletonInstance(); }

        UpdateChecker checker;

        JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (SharedUpdateChecker)
    };

    JUCE_IMPLEMENT_SINGLETON (SharedUpdateChecker)
}

UpdateChecker::UpdateChecker() : UpdateChecker (Settings {}) {}

UpdateChecker::UpdateChecker (Settings s)
    : juce::Thread ("Update check"),
      settings (std::move (s))
{
}

UpdateChecker::~UpdateChecker()
{
    // The flag is raised before the stream is cancelled: askServer, once it holds the lock, either
    // sees the flag before publishing its stream, or has its published stream cancelled here.
    signalThreadShouldExit();

    {
        const juce::ScopedLock sl (streamLock);

        if (activeStream != nullptr)
            activeStream->cancel();
    }

    // Waits longer than the connection timeout, so a connection or read stalled for that long can
    // still end before the thread is stopped.
    stopThread (settings.timeoutMs + 5000);
}

UpdateChecker& UpdateChecker::shared()
{
    return SharedUpdateChecker::getInstance()->checker;
}

juce::URL UpdateChecker::endpoint() const
{
    return juce::URL (settings.server + path);
}

juce::String UpdateChecker::requestBody (const juce::String& productId)
{
    juce::DynamicObject::Ptr query (new juce::DynamicObject());
    query->setProperty ("code", productId);
    query->setProperty ("version", JucePlugin_VersionString);
    return juce::JSON::toString (juce::var (query.get()), false, 15);
}

void UpdateChecker::ask (const juce::String& product, juce::Component& asker,
                         std::function<void (bool)> onAnswer)
{
    JUCE_ASSERT_MESSAGE_THREAD

    askers.push_back ({ &asker, std::move (onAnswer) });

    // A question already answered is not asked again, and one under way only gains this asker.
    if (stage == Stage::answered)
    {
        postDelivery();
    }
    else if (stage == Stage::idle)
    {
        stage = Stage::asking;
        productId = product;
        startThread();
    }
}

void UpdateChecker::run()
{
    updateAvailable = askServer();
    postDelivery();
}

bool UpdateChecker::askServer()
{
    const auto body = requestBody (productId);
    juce::WebInputStream stream (endpoint().withPOSTData (juce::MemoryBlock (body.toRawUTF8(), body.getNumBytesAsUTF8())),
                                 true);
    stream.withExtraHeaders (contentType)
          .withConnectionTimeout (settings.timeoutMs)
          .withNumRedirectsToFollow (5);

    {
        const juce::ScopedLock sl (streamLock);

        if (threadShouldExit())
            return false;

        activeStream = &stream;
    }

    juce::MemoryBlock reply;
    bool answered = stream.connect (nullptr) && stream.getStatusCode() == 200;

    while (answered && ! threadShouldExit() && reply.getSize() <= maxReplyBytes)
    {
        // One byte over the limit means a longer reply is seen after a single read, and the loop
        // stops.
        char buffer[maxReplyBytes + 1];
        const auto numRead = stream.read (buffer, (int) sizeof (buffer));

        if (numRead <= 0)
            break;

        reply.append (buffer, (size_t) numRead);
    }

    {
        const juce::ScopedLock sl (streamLock);
        activeStream = nullptr;
    }

    // For example, a reply of "true" followed by a newline is 5 bytes and counts as no update.
    return answered && ! threadShouldExit()
        && reply.getSize() == 4 && std::memcmp (reply.getData(), "true", 4) == 0;
}

void UpdateChecker::postDelivery()
{
    juce::MessageManager::callAsync ([checker = self]
    {
        if (auto* c = checker.get())
            c->deliverAnswer();
    });
}

void UpdateChecker::deliverAnswer()
{
    stage = Stage::answered;

    // An asker may ask again from its callback; that asker is served by a later delivery.
    auto waiting = std::move (askers);
    // A moved-from vector's contents are unspecified, so clearing it leaves the list empty before
    // any callback adds a new asker.
    askers.clear();

    for (auto& a : waiting)
        if (a.component != nullptr)
            a.onAnswer (updateAvailable);
}
}
