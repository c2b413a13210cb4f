#pragma once

#include "DSPmainTestAccess.h"
#include "GuiTestRig.h"
#include "TestHelpers.h"

#include "editor/PluginAudioProcessorEditor.h"
#include "engine/CabinetTable.h"
#include "engine/MicPositionCode.h"
#include "engine/ParameterSet.h"
#include "engine/PluginAudioProcessor.h"
#include "menu/WebLinks.h"
#include "tools/irlibrary/LibraryWriter.h"

#include <vector>

/** Pixels of a component's picture that an action changes, inside and outside an area
    (the area grown by one pixel for antialiased edges). The action runs twice: it toggles. */
struct ChangedPixels { int inside = 0, outside = 0; };

inline ChangedPixels changedPixels (juce::Component& component, const std::function<void()>& toggle, juce::Rectangle<int> area)
{
    const auto before = gui::snapshot (component);
    toggle();
    const auto after = gui::snapshot (component);
    toggle();

    ChangedPixels changed;
    const auto grown = area.expanded (1);

    for (int y = 0; y < before.getHeight(); ++y)
        for (int x = 0; x < before.getWidth(); ++x)
            if (before.getPixelAt (x, y) != after.getPixelAt (x, y))
                ++(grown.contains (x, y) ? changed.inside : changed.outside);

    return changed;
}

/** The processor's state with some parameters set to other values, as a host or a preset file holds it. */
inline juce::MemoryBlock stateWith (PluginAudioProcessor& processor, const std::vector<std::pair<juce::String, float>>& values)
{
    auto tree = processor.parameterTree.copyState();

    for (auto child : tree)
        for (const auto& [id, value] : values)
            if (child.getProperty ("id").toString() == id)
                child.setProperty ("value", value, nullptr);

    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (*tree.createXml(), block);
    return block;
}

/** The real editor, shown in a window, on a processor over a small generated library:
    slot 1's default cabinet 18 with microphones 0 ("57") and 4, slot 2's default cabinet 23
    with microphone 8. Every other cabinet and microphone is one the library lacks.
    Pages the editor opens are recorded instead of reaching a browser. */
struct EditorRig
{
    static constexpr int cabinet1 = 18, cabinet2 = 23;
    static constexpr int missingCabinet = 5;

    EditorRig (int outputChannels = 2)
        : pages ([this] (const juce::URL& page) { openedPages.add (page.toString (false)); })
    {
        const auto folder = dataRoot.irFolder();
        folder.createDirectory();
        EXPECT_TRUE (LibraryWriter::writeCabinetArchive (folder, cabinet1, { 0, 4 }));
        EXPECT_TRUE (LibraryWriter::writeCabinetArchive (folder, cabinet2, { 8 }));

        processor = std::make_unique<PluginAudioProcessor>();
        processor->dspMain->withExportCopy (nullptr);   // the engine's own first loads are over
        setOutputs (outputChannels);
        openEditor();
    }

    ~EditorRig()
    {
        closeEditor();
    }

    void setOutputs (int channels)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (channels));
        layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (channels));
        EXPECT_TRUE (processor->setBusesLayout (layout));
        processor->setRateAndBufferSizeDetails (48000.0, 512);
        processor->prepareToPlay (48000.0, 512);
    }

    void openEditor()
    {
        editor.reset (dynamic_cast<PluginAudioProcessorEditor*> (processor->createEditor()));
        ASSERT_NE (editor, nullptr);

        if (gui::haveDisplay())
            window = std::make_unique<gui::ShownComponent> (*editor);

        // The first tick takes up the restore of the initial preset; a test that went on before
        // would see its choices set back by it. A sanitizer build on a busy machine may take
        // long to open the editor.
        EXPECT_TRUE (gui::pumpUntil ([this] { return ! processor->stateSyncPending.load(); }, 60000));
    }

    void closeEditor()
    {
        if (editor == nullptr)
            return;

        window.reset();
        processor->editorBeingDeleted (editor.get());
        editor.reset();
    }

    /** Runs the refresh by hand from here on: a test decides when a tick happens. One tick
        first takes up what opening left pending (the initial preset's restore). */
    void stopTimer()
    {
        editor->stopTimer();
        editor->timerCallback();
        editor->tickCount = 0;
    }

    SlotEditor& slot (int n) { return n == 1 ? *editor->slotEditor1 : *editor->slotEditor2; }

    juce::RangedAudioParameter& parameter (const juce::String& id) { return *processor->parameterTree.getParameter (id); }

    /** Sets a parameter as a host's automation does: by value, without a gesture. */
    void automate (const juce::String& id, float raw)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (raw));
    }

    float raw (const juce::String& id) { return processor->parameterTree.getRawParameterValue (id)->load(); }
    int rawInt (const juce::String& id) { return (int) raw (id); }

    static juce::String slotId (const char* base, int slot) { return ParameterSet::slotId (base, slot); }

    /** What the engine holds in a slot (0 or 1), read under the engine's lock: its
        background thread reloads a slot whose parameters change. */
    std::vector<float> slotResponse (int index)
    {
        std::vector<float> copy;

        processor->dspMain->withExportCopy ([&] (const juce::AudioBuffer<float>&, juce::dsp::Gain<float>&)
        {
            const auto& buffer = processor->dspMain->slotImpulse[index];

            if (buffer.getNumSamples() > 0)
                copy.assign (buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples());
        });

        return copy;
    }

    /** Waits until the engine holds this response in a slot. */
    bool slotBecomes (int index, const std::vector<float>& expected)
    {
        return gui::pumpUntil ([&] { return slotResponse (index) == expected; }, 10000);
    }

    /** The response a load of this entry gives, read by a second processor on the same library. */
    std::vector<float> expectedResponse (int cabinet, int microphone, int x, int z, int angle)
    {
        if (reference == nullptr)
        {
            reference = std::make_unique<PluginAudioProcessor>();
            // Its engine reads its own slots first; a later read of those must not undo the load below.
            reference->dspMain->withExportCopy (nullptr);
        }

        reference->dspMain->loadImpulse (cabinet, microphone, MicPositionCode::fromSteps (x, z, angle), "1");
        const auto held = DSPmainTestAccess::hold (*reference->dspMain);
        const auto& buffer = reference->dspMain->slotImpulse[0];
        return std::vector<float> (buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples());
    }

    /** A popup item (or sub-menu heading) with this text in any open menu window. */
    static juce::Component* findMenuItem (const juce::String& text)
    {
        auto& desktop = juce::Desktop::getInstance();

        for (int i = desktop.getNumComponents(); --i >= 0;)
            for (auto* child : desktop.getComponent (i)->getChildren())
                if (auto* handler = child->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == text)
                    return child;

        return nullptr;
    }

    /** Opens a picker's list with a click, points at the entry (through its sub-menu when
        given) and takes it with the return key, as a user may. */
    bool choose (juce::ComboBox& box, const juce::String& text, const juce::String& subMenu = {})
    {
        mouse.click (box);

        auto pointAndPress = [this] (const juce::String& itemText, const juce::KeyPress& key)
        {
            if (! gui::pumpUntil ([&] { auto* item = findMenuItem (itemText); return item != nullptr && item->isShowing(); }))
                return false;

            auto* item = findMenuItem (itemText);
            mouse.move (*item, item->getLocalBounds().toFloat().getCentre());
            gui::pumpPending();
            auto* peer = item->getPeer();
            return peer != nullptr && peer->handleKeyPress (key);
        };

        if (subMenu.isNotEmpty() && ! pointAndPress (subMenu, juce::KeyPress (juce::KeyPress::rightKey)))
            return false;

        if (! pointAndPress (text, juce::KeyPress (juce::KeyPress::returnKey)))
            return false;

        return gui::pumpUntil ([&] { return ! box.isPopupActive() && findMenuItem (text) == nullptr; }, 3000);
    }

    /** The heading of the cabinet picker's sub-menu that lists a cabinet. */
    static juce::String cabinetGroupHeading (int cabinet)
    {
        const auto group = CabinetTable::folderName (cabinet).substring (0, 3);
        return group == "112" ? "1x12 cabs" : (group == "412" ? "4x12 cabs" : "2x10 & 2x12 cabs");
    }

    bool chooseCabinet (int n, int cabinet)
    {
        return choose (slot (n).cabinetPicker->comboBox, CabinetTable::displayName (cabinet), cabinetGroupHeading (cabinet));
    }

    bool chooseMicrophone (int n, int microphone)
    {
        return choose (slot (n).microphonePicker->comboBox, CabinetTable::microphoneName (microphone));
    }

    TemporaryDataRoot dataRoot;
    std::unique_ptr<PluginAudioProcessor> processor;
    std::unique_ptr<PluginAudioProcessor> reference;
    std::unique_ptr<PluginAudioProcessorEditor> editor;
    std::unique_ptr<gui::ShownComponent> window;
    gui::Mouse mouse;
    juce::StringArray openedPages;
    tolvermarch::BrowserLauncher::ScopedHandler pages;
};
