/*
 * Keeps, in a thread_local flag, what each thread last learnt from JUCE, so reading it takes no
 * lock.
 */
#include "MessageThread.h"

#include <juce_events/juce_events.h>

namespace
{
    thread_local bool knownToBeTheMessageThread = false;
}

void MessageThread::learn()
{
    if (auto* messageManager = juce::MessageManager::getInstanceWithoutCreating())
        knownToBeTheMessageThread = messageManager->isThisTheMessageThread();
}

bool MessageThread::isKnownToBeCurrent() noexcept
{
    return knownToBeTheMessageThread;
}
