#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Helpers for tests that drive real components the way a user does: the component
    sits in a real window (under Xvfb), and mouse, wheel and key events enter through
    its window peer, so JUCE routes them (hit testing, drags, double clicks, focus)
    exactly as for a person. */
namespace gui
{

/** Runs the message loop until the condition holds; false when it did not within the time. */
inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 5000)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }

    return true;
}

/** Handles the messages already queued (posted callbacks, async updates). */
inline void pumpPending()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
}

/** True when a display is there to show windows on. */
inline bool haveDisplay()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
}

#define GUI_TEST_NEEDS_DISPLAY() \
    if (! gui::haveDisplay()) GTEST_SKIP() << "needs a display (run under xvfb-run)"

/** Shows a component in a window of its own for the life of this object. */
class ShownComponent
{
public:
    explicit ShownComponent (juce::Component& c, juce::Point<int> topLeft = { 20, 20 })
        : component (c)
    {
        component.setTopLeftPosition (topLeft);
        component.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        component.setVisible (true);
        pumpUntil ([this] { return component.isShowing() && component.getPeer() != nullptr; });
    }

    ~ShownComponent()
    {
        component.removeFromDesktop();
    }

    juce::Component& component;

private:
    JUCE_DECLARE_NON_COPYABLE (ShownComponent)
};

/** A mouse that clicks, drags and scrolls on components inside a shown window. */
class Mouse
{
public:
    void move (juce::Component& target, juce::Point<float> local)
    {
        send (target, local, juce::ModifierKeys());
    }

    void down (juce::Component& target, juce::Point<float> local,
               juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier)
    {
        send (target, local, juce::ModifierKeys());
        send (target, local, button);
    }

    void dragTo (juce::Component& target, juce::Point<float> local,
                 juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier)
    {
        send (target, local, button);
    }

    void up (juce::Component& target, juce::Point<float> local)
    {
        send (target, local, juce::ModifierKeys());
    }

    void click (juce::Component& target, juce::Point<float> local,
                juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier)
    {
        down (target, local, button);
        up (target, local);
        // Keep separate clicks from counting as a double click.
        time += 1000;
    }

    void click (juce::Component& target) { click (target, target.getLocalBounds().toFloat().getCentre()); }

    void doubleClick (juce::Component& target, juce::Point<float> local)
    {
        down (target, local);
        up (target, local);
        down (target, local);
        up (target, local);
        time += 1000;
    }

    /** Presses at one point, moves through steps to another and releases there. */
    void drag (juce::Component& target, juce::Point<float> from, juce::Point<float> to, int steps = 8)
    {
        down (target, from);

        for (int i = 1; i <= steps; ++i)
            dragTo (target, from + (to - from) * ((float) i / (float) steps));

        up (target, to);
        time += 1000;
    }

    void wheel (juce::Component& target, juce::Point<float> local, float deltaY)
    {
        auto* peer = target.getPeer();
        ASSERT_NE (peer, nullptr);

        juce::MouseWheelDetails details;
        details.deltaX = 0.0f;
        details.deltaY = deltaY;
        details.isReversed = false;
        details.isSmooth = false;
        details.isInertial = false;

        peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse,
                                positionInPeer (target, local), nextTime(), details);
    }

private:
    void send (juce::Component& target, juce::Point<float> local, juce::ModifierKeys buttons)
    {
        auto* peer = target.getPeer();
        ASSERT_NE (peer, nullptr);

        // The keys and buttons given are all that is held: nothing stays down after a test.
        juce::ModifierKeys::currentModifiers = buttons;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                positionInPeer (target, local),
                                juce::ModifierKeys::currentModifiers,
                                juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation,
                                nextTime());
    }

    static juce::Point<float> positionInPeer (juce::Component& target, juce::Point<float> local)
    {
        return target.getPeer()->getComponent().getLocalPoint (&target, local);
    }

    juce::int64 nextTime() { time += 20; return time; }

    // JUCE remembers the last click of the process: event times keep rising from one Mouse
    // to the next, or a new test's first click could count as a double click with an old one.
    struct EventClock
    {
        EventClock() : value (juce::jmax (last(), juce::Time::currentTimeMillis()) + 1000) {}
        ~EventClock() { last() = value; }

        EventClock& operator+= (juce::int64 step) { value += step; return *this; }
        operator juce::int64() const { return value; }

        static juce::int64& last() { static juce::int64 t = 0; return t; }

        juce::int64 value;
    };

    EventClock time;
};

/** Gives the component keyboard focus and presses a key into its window, as a user's
    keyboard would. False when the component could not take the focus. */
inline bool pressKey (juce::Component& target, const juce::KeyPress& key)
{
    target.grabKeyboardFocus();
    pumpUntil ([&] { return target.hasKeyboardFocus (true); }, 1000);

    if (! target.hasKeyboardFocus (true))
        return false;

    auto* peer = target.getPeer();
    return peer != nullptr && peer->handleKeyPress (key);
}

/** The component as it paints, at its own size. */
inline juce::Image snapshot (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

/** Where a test may leave pictures for a person to look at: the folder named by
    BRIMVAULT_TEST_PICTURES, else the system's temporary folder. */
inline juce::File pictureFolder()
{
    const auto named = juce::SystemStats::getEnvironmentVariable ("BRIMVAULT_TEST_PICTURES", {});
    auto folder = named.isNotEmpty() && juce::File::isAbsolutePath (named)
                      ? juce::File (named)
                      : juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("brimvault-pictures");
    folder.createDirectory();
    return folder;
}

inline bool savePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}

} // namespace gui
