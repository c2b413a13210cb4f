#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "Dialogs.h"
#include "InfoWindow.h"
#include "Label.h"

#include <memory>
#include <vector>

namespace tolvermarch
{
class PresetManager;

/** The strip across the top of the editor: power, the maker's pages, the info window,
    preset load/save/delete/previous/next and the preset menu, the A/B memories, and
    the preset label. It keeps no preset state: everything lives in the processor's
    PresetManager, which outlives the strip. Message thread only. */
class MenuComponent : public juce::Component,
                      public juce::Button::Listener,
                      public Label::Listener,
                      public juce::Timer
{
public:
    explicit MenuComponent (PresetManager& presetManager);
    ~MenuComponent() override;

    void resized() override;
    void buttonClicked (juce::Button*) override;
    void labelTextChanged (int number, juce::String newText) override;

    /** Every 100 ms: after a state restore, selects the preset the state names. */
    void timerCallback() override;

    void refreshPresets (bool updateLabel);
    void addPresetItems (juce::PopupMenu& parent, juce::ValueTree folder);
    void showPresetMenu();
    void showInfoWindow();
    void createButtons();
    void makeImageButton (juce::Image normal, juce::Image highlighted, bool toggle);

    /** The update prompt's answer: opens the download page unless it was Cancel (0). */
    static void openUpdateDownload (const juce::String& installerName, int result);

    //==============================================================================
    // What the dialogs' answers do; callable without a dialog.

    /** The load dialog's answer; an empty File is a cancel. */
    void loadChosenFile (const juce::File& file);

    /** The save dialog's answer; an empty File is a cancel. */
    void saveChosenFile (const juce::File& file);

    /** Where the save dialog opens: on the name typed into the label, if any. */
    juce::File saveDialogStart();

    /** The delete prompt's answer about the preset that was current when it asked. */
    void deleteAnswered (const juce::ValueTree& askedAbout, bool yes);

    /** The update check's answer: offers the download, at most once per process. */
    void updateCheckAnswered (bool updateAvailable);

    /** A preset menu item's action. */
    void presetChosen (const juce::ValueTree& node);

    enum ButtonIndex
    {
        power, makerSite, info, manuals, loadFile, presetList, previous, next,
        saveFile, deletePreset, memoryA, copy, memoryB, numButtons
    };

    static constexpr int timerIntervalMs = 100;

    //==============================================================================
    std::unique_ptr<juce::ImageComponent> background;
    std::vector<std::unique_ptr<juce::ImageButton>> buttons;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> powerAttachment;
    std::unique_ptr<juce::PopupMenu> presetMenu;
    LabelLookAndFeel menuLookAndFeel;
    std::unique_ptr<Label> presetLabel;
    std::unique_ptr<InfoWindow> infoWindow;
    PresetManager& presetManager;
    /** The load and save dialogs and the prompts this strip opened: they close with it. */
    DialogOwner dialogs;

private:
    /** The update check and the timer, which belong to the message thread. */
    void startOnMessageThread();
    void stepPreset (int delta);
    void switchMemory (int memory);
    void copyMemory();
    void chooseFileToLoad();
    void chooseFileToSave();
    void writeChosenFile (const juce::File& file);
    void askToDelete();
    void selectRestoredPreset();
    juce::String displayName (const juce::ValueTree& node);

    bool presetMenuShown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuComponent)
};
}
