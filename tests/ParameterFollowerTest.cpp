#include "PickerTestRig.h"
#include "GuiTestRig.h"

#include "editor/AimJoystick.h"
#include "editor/ComboButtonGroupCab.h"
#include "editor/ComboButtonMic.h"
#include "editor/LinearSlider.h"

#include <atomic>
#include <chrono>
#include <thread>

// What a slot's source controls show moves its pictures, and repainting those for every
// change a host makes can keep the message loop from ever returning on a slow machine.
TEST (ParameterFollower, SourceControlsShowAHostsAutomationOnceATickEndingOnItsLatestValue)
{
    LibraryProcessor rig;
    int currentCabinetId = 19;
    const auto& catalogue = rig.processor->catalogue;

    ComboButtonGroupCab cabinetPicker (*rig.processor, rig.state(), "cabinets1", &catalogue.cabinetAvailable);
    ComboButtonMic microphonePicker (*rig.processor, rig.state(), "microphones1", &currentCabinetId,
                                     &catalogue.microphoneAvailable, &catalogue.cabinetInDefaultArchive);
    AimJoystick aim (rig.state(), "micAimX1", "micAimZ1");
    LinearSlider angle (rig.state(), "micDegree1", 1);

    struct Case
    {
        const char* parameterId;
        std::function<void()>& onChange;
        std::function<double()> shown;
        float first, second, last;
    };

    const Case cases[] {
        { "cabinets1", cabinetPicker.comboBox.onChange, [&] { return cabinetPicker.comboBox.getSelectedId() - 1.0; }, 3.0f, 30.0f, 9.0f },
        { "microphones1", microphonePicker.comboBox.onChange, [&] { return microphonePicker.comboBox.getSelectedId() - 1.0; }, 2.0f, 11.0f, 5.0f },
        { "micAimX1", aim.xSlider->onValueChange, [&] { return aim.xSlider->getValue(); }, -5.0f, 6.0f, -1.0f },
        { "micAimZ1", aim.zSlider->onValueChange, [&] { return aim.zSlider->getValue(); }, -2.0f, 0.0f, -1.0f },
        { "micDegree1", angle.slider->onValueChange, [&] { return angle.slider->getValue(); }, 0.0f, 2.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.parameterId);
        int changesShown = 0;
        c.onChange = [&] { ++changesShown; };

        // A host changing the parameter with every block of about a fifth of a millisecond.
        std::atomic<bool> done { false };
        const auto start = juce::Time::getMillisecondCounterHiRes();
        std::thread host ([&]
        {
            for (int i = 0; i < 2000; ++i)
            {
                rig.setRaw (c.parameterId, i % 2 == 0 ? c.first : c.second);
                std::this_thread::sleep_for (std::chrono::microseconds (200));
            }

            rig.setRaw (c.parameterId, c.last);
            done = true;
        });

        EXPECT_TRUE (gui::pumpUntil ([&] { return done && c.shown() == c.last; }, 20000)) << c.shown();
        const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;
        host.join();
        c.onChange = nullptr;

        // The clock's ticks are at least a period apart: one for each period, one at either end.
        EXPECT_GE (changesShown, 1);
        EXPECT_LE (changesShown, (int) (elapsed / ParameterFollower::tickMs) + 2) << changesShown << " in " << elapsed << " ms";
    }
}
