#include "ControlTestRig.h"

#include "editor/Easymode.h"
#include "editor/KnobSlider.h"
#include "editor/LinearSlider.h"
#include "editor/Meter.h"
#include "editor/ToggleButton.h"

#include <atomic>
#include <thread>

TEST (ControlLifetime, DeletedInTheMiddleOfADragEndsTheHostGesture)
{
    GUI_TEST_NEEDS_DISPLAY();
    ControlTestRig rig;
    juce::Component panel;
    panel.setSize (300, 300);
    gui::ShownComponent shown (panel);
    gui::Mouse mouse;

    struct Case
    {
        const char* id;
        bool drags; // a slider begins a gesture on the press; a button only changes on release
        std::function<std::unique_ptr<juce::Component>()> make;
    };

    const Case cases[] {
        { "pan2", true, [&] { return std::make_unique<KnobSlider> (rig.state, "pan2", 2); } },
        { "mix", true, [&] { return std::make_unique<LinearSlider> (rig.state, "mix", 2); } },
        { "easySlider2", true, [&] { return std::make_unique<Easymode> (&rig.state, "2"); } },
        { "bypass2", false, [&] { return std::make_unique<ToggleButton> (rig.state, "bypass2", 1); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        GestureLog log (rig.parameter (c.id));
        auto control = c.make();
        control->setBounds (10, 10, 190, 260);
        panel.addAndMakeVisible (*control);
        control->setVisible (true);

        // The innermost component under the press is the slider or button itself.
        const juce::Point<float> start (100.0f, 150.0f);
        mouse.down (panel, start);
        mouse.dragTo (panel, start + juce::Point<float> (-20.0f, -30.0f));
        mouse.dragTo (panel, start + juce::Point<float> (-30.0f, -60.0f));

        EXPECT_EQ (log.begins, c.drags ? 1 : 0);

        // The owner deletes the control, so it hears nothing more from it.
        int ownerCalls = 0;
        auto* bound = dynamic_cast<BoundSlider*> (control.get());

        if (auto* easy = dynamic_cast<Easymode*> (control.get()))
            bound = easy->easySlider.get();

        if (bound != nullptr)
            bound->slider->onDragEnd = bound->slider->onValueChange = [&ownerCalls] { ++ownerCalls; };

        control.reset();
        gui::pumpPending();

        mouse.dragTo (panel, start + juce::Point<float> (-40.0f, -90.0f));
        mouse.up (panel, start + juce::Point<float> (-40.0f, -90.0f));
        gui::pumpPending();

        EXPECT_EQ (log.begins, log.ends);
        EXPECT_EQ (log.changesOutsideGesture, 0);
        EXPECT_EQ (ownerCalls, 0);
    }
}

TEST (ControlLifetime, ControlsComeAndGoWhileAHostThreadAutomatesTheirParameters)
{
    ControlTestRig rig;
    std::atomic<bool> stop { false };

    const char* automated[] { "pan1", "lowcut1", "mix", "volume", "micDegree1", "phase1", "easySlider1",
                              "swap1", "bypass1", "linkcut1", "wowfx" };

    std::thread host ([&] {
        juce::Random random (7);

        while (! stop)
        {
            for (const char* id : automated)
                rig.parameter (id).setValueNotifyingHost (random.nextFloat());

            // A host hands automation over with its audio blocks: a thread that never
            // pauses would keep the message loop busy with catching up for good.
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    });

    for (int round = 0; round < 150; ++round)
    {
        {
            KnobSlider pan (rig.state, "pan1", 2);
            KnobSlider lowCut (rig.state, "lowcut1", 2);
            KnobSlider volume (rig.state, "volume", 3);
            LinearSlider mix (rig.state, "mix", 2);
            LinearSlider angle (rig.state, "micDegree1", 1);
            LinearSlider phase (rig.state, "phase1", 3);
            Easymode easy (&rig.state, "1");
            ToggleButton bypass (rig.state, "bypass1", 1);
            ToggleButton link (rig.state, "linkcut1", 4);
            ToggleButton wowfx (rig.state, "wowfx", 2);
            Meter meter;
            meter.setLevel (round % 12);

            // Let some of the attachments' updates arrive while the controls live.
            if (round % 2 == 0)
                gui::pumpPending();
        }

        // And some after they are gone.
        gui::pumpPending();
    }

    stop = true;
    host.join();

    // The controls made last still follow the parameters.
    KnobSlider pan (rig.state, "pan1", 2);
    rig.set ("pan1", 17.0f);
    EXPECT_TRUE (gui::pumpUntil ([&] { return pan.slider->getValue() == 17.0; }));
}
