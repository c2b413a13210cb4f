#include "ParameterFollower.h"

#include "../engine/MessageThread.h"

#include <mutex>

/** The one clock of every follower in the process, running while any follower exists:
    the controls of one editor (and of two editors) take up their changes in the same
    pass of the message loop and are repainted together. */
class ParameterFollower::Clock : public std::enable_shared_from_this<Clock>,
                                 private juce::Timer
{
public:
    Clock() { startTimer (tickMs); }
    ~Clock() override { stopTimer(); }

    /** The running clock, or a new one; an editor may be built off the message thread. */
    static std::shared_ptr<Clock> shared()
    {
        const std::lock_guard<std::mutex> lock (mutex());
        auto clock = current().lock();

        if (clock == nullptr)
        {
            clock = std::make_shared<Clock>();
            current() = clock;
        }

        return clock;
    }

    static std::shared_ptr<Clock> running()
    {
        const std::lock_guard<std::mutex> lock (mutex());
        return current().lock();
    }

    void add (ParameterFollower& follower) { followers.add (&follower); }
    void remove (ParameterFollower& follower) { followers.remove (&follower); }

    void tick()
    {
        // The list copes with a follower that goes while the others are shown.
        followers.call ([] (ParameterFollower& follower) { follower.showPendingChange(); });
    }

private:
    void timerCallback() override
    {
        MessageThread::learn();

        // A follower shown may close the last editor, and with it the clock.
        const auto keepAlive = shared_from_this();
        tick();
    }

    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }

    static std::weak_ptr<Clock>& current()
    {
        static std::weak_ptr<Clock> clock;
        return clock;
    }

    juce::ListenerList<ParameterFollower, juce::Array<ParameterFollower*, juce::CriticalSection>> followers;

    JUCE_DECLARE_NON_COPYABLE (Clock)
};

ParameterFollower::ParameterFollower (juce::RangedAudioParameter& parameterToFollow, std::function<void (float)> showValue)
    : parameter (parameterToFollow),
      show (std::move (showValue)),
      clock (Clock::shared())
{
    MessageThread::learn();

    clock->add (*this);
    parameter.addListener (this);
}

ParameterFollower::~ParameterFollower()
{
    // No host thread is inside the listener once removeListener returns.
    parameter.removeListener (this);
    clock->remove (*this);
}

void ParameterFollower::sendInitialUpdate()
{
    parameterValueChanged (parameter.getParameterIndex(), parameter.getValue());
}

void ParameterFollower::parameterValueChanged (int, float newValue)
{
    // A host's audio thread may call this: it asks JUCE nothing, which would take a lock.
    if (MessageThread::isKnownToBeCurrent())
    {
        // Anything noted before is older than this value.
        pending = false;

        if (show != nullptr)
            show (parameter.convertFrom0to1 (newValue));
    }
    else
    {
        pending = true;
    }
}

void ParameterFollower::showPendingChange()
{
    // The value now, not the one that raised the flag: the host may have moved on since.
    if (pending.exchange (false) && show != nullptr)
        show (parameter.convertFrom0to1 (parameter.getValue()));
}

void ParameterFollower::showPendingChanges()
{
    if (auto running = Clock::running())
        running->tick();
}

void ParameterFollower::setValueAsCompleteGesture (float newValue)
{
    const auto normalised = parameter.convertTo0to1 (newValue);

    if (normalised == parameter.getValue())
        return;

    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalised);
    parameter.endChangeGesture();
}

void ParameterFollower::beginGesture()
{
    parameter.beginChangeGesture();
}

void ParameterFollower::setValueAsPartOfGesture (float newValue)
{
    const auto normalised = parameter.convertTo0to1 (newValue);

    if (normalised != parameter.getValue())
        parameter.setValueNotifyingHost (normalised);
}

void ParameterFollower::endGesture()
{
    parameter.endChangeGesture();
}
