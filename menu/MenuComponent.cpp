/*
 * Builds the editor's top strip from embedded pictures and routes its buttons and its label to the
 * PresetManager. Buttons are created in ButtonIndex order, and buttonClicked turns a button's
 * position in buttons back into that index. refreshPresets rewrites the label and rebuilds the
 * whole popup menu from the manager's index trees after each change, and a 100 ms timer picks up
 * state restores made elsewhere and selects the restored preset. Each asynchronous answer, whether
 * from file dialogs, prompts, menu items or the update check, holds a SafePointer and does nothing
 * once the strip is gone. The destructor tears members down in a fixed order.
 */
#include "MenuComponent.h"

#include "Dialogs.h"
#include "EmbeddedResources.h"
#include "MessageThreadStart.h"
#include "PresetIndex.h"
#include "PresetManager.h"
#include "WebLinks.h"
#include "../engine/MenuAudioProcessor.h"

#include <algorithm>

namespace tolvermarch
{
namespace
{
    // Category index of the bank whose presets askToDelete may delete; presets in any other
    // category are never deleted from here.
    constexpr int userBank = 2;

    // Picture names and bounds in the artwork's double-size units, by button index.
    struct ButtonLook
    {
        const char* picture;
        juce::Rectangle<int> bounds;
    };

    // Entries must follow ButtonIndex order, because createButtons and resized both index this
    // table by button index. The bounds are applied before each button's 0.5 scale, so { 620, 26,
    // 44, 44 } appears at 310, 13 and 22 px square.
    const ButtonLook buttonLooks[MenuComponent::numButtons] {
        { "power",    { 20, 28, 46, 46 } },
        { "logo",     { 102, 28, 46, 46 } },
        { "info",     { 158, 25, 45, 45 } },
        { "manuals",  { 210, 25, 56, 56 } },
        { "load",     { 620, 26, 44, 44 } },
        { "presets",  { 710, 26, 44, 44 } },
        { "previous", { 795, 29, 40, 40 } },
        { "next",     { 1490, 29, 40, 40 } },
        { "save",     { 1578, 29, 40, 40 } },
        { "delete",   { 1667, 26, 44, 44 } },
        { "memory_a", { 1755, 32, 35, 35 } },
        { "copy",     { 1810, 30, 35, 35 } },
        { "memory_b", { 1865, 32, 35, 35 } },
    };

    // The label's bounds are in the same double-size units; Label halves itself.
    const juce::Rectangle<int> labelBounds { 856, 31, 608, 40 };

    // Strip size when the background picture is missing: half of 2326 x 95.
    constexpr int fallbackWidth = 1163, fallbackHeight = 47;

    // However many editors open, the user is asked about an update once per process.
    bool updateOffered = false;
}

MenuComponent::MenuComponent (PresetManager& manager)
    : presetManager (manager)
{
    // A missing picture gives an invalid image, which leads to the fallback size below.
    const auto ground = EmbeddedResources::image ("menu_background_png");
    background = std::make_unique<juce::ImageComponent>();
    background->setImage (ground, juce::RectanglePlacement::stretchToFit);
    addAndMakeVisible (*background);

    // The label is added after the buttons, so it sits above them and above the background.
    createButtons();

    presetLabel = std::make_unique<Label>();
    presetLabel->listeners.add (this);
    addAndMakeVisible (*presetLabel);

    // Fills the label and builds the menu before the strip is first shown.
    refreshPresets (true);

    // The artwork is drawn at double size, so the strip takes half the picture's size.
    if (ground.isValid())
        setSize (ground.getWidth() / 2, ground.getHeight() / 2);
    else
        setSize (fallbackWidth, fallbackHeight);

    // The update check and the timer belong to the message thread.
    whenOnMessageThread (*this, &MenuComponent::startOnMessageThread);
}

void MenuComponent::startOnMessageThread()
{
    // The check runs off the message thread; its answer arrives only while the strip exists.
    presetManager.checkForUpdate (*this, [safe = SafePointer<MenuComponent> (this)] (bool available)
    {
        if (safe != nullptr)
            safe->updateCheckAnswered (available);
    });

    // The timer starts only after the update check has been requested.
    startTimer (timerIntervalMs);
}

MenuComponent::~MenuComponent()
{
    // Stopped first, so no timer callback runs during teardown.
    stopTimer();

    // A restore not yet shown still moves the current preset, for the next editor.
    selectRestoredPreset();

    // A menu still on screen draws with menuLookAndFeel, which is destroyed with the strip.
    if (presetMenuShown)
        juce::PopupMenu::dismissAllActiveMenus();

    // The look and feel is detached before the menu and menuLookAndFeel are destroyed.
    if (presetMenu != nullptr)
        presetMenu->setLookAndFeel (nullptr);

    // Order: the window and dialogs go first, then the label and menu. The power attachment must
    // go before the buttons, since it holds a reference to the power button.
    infoWindow.reset();
    // Open dialogs go with the strip; their answers are dropped.
    dialogs.closeAll();
    presetLabel.reset();
    presetMenu.reset();
    powerAttachment.reset();
    buttons.clear();
    background.reset();
}

void MenuComponent::createButtons()
{
    for (int i = 0; i < numButtons; ++i)
    {
        // For example, index 0 loads "menu_power_normal_png" and "menu_power_highlight_png". The
        // power button and both memory letters are toggles.
        const juce::String name = juce::String ("menu_") + buttonLooks[i].picture;
        makeImageButton (EmbeddedResources::image (name + "_normal_png"),
                         EmbeddedResources::image (name + "_highlight_png"),
                         i == power || i == memoryA || i == memoryB);
    }

    // The power button is tied to the parameter only if both the state and the power parameter
    // exist; otherwise it just toggles.
    if (auto* state = presetManager.valueTreeState;
        state != nullptr && state->getParameter (presetManager.powerParameterId) != nullptr)
    {
        powerAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
            *state, presetManager.powerParameterId, *buttons[power]);
    }

    // Lights the letter of the manager's active memory: any nonzero value means B.
    buttons[presetManager.activeMemory != 0 ? memoryB : memoryA]->setToggleState (true, juce::dontSendNotification);
}

void MenuComponent::makeImageButton (juce::Image normal, juce::Image highlighted, bool toggle)
{
    auto button = std::make_unique<juce::ImageButton>();
    const auto clear = juce::Colours::transparentBlack;

    // A toggle stays black under the mouse and is orange while on or pressed.
    button->setImages (true, true, true,
                       normal, 1.0f, clear,
                       toggle ? juce::Image() : highlighted, 1.0f, clear,
                       highlighted, 1.0f, clear,
                       0.0f);

    if (toggle)
        button->setClickingTogglesState (true);

    button->addListener (this);
    // Each button is scaled by half around the strip's origin, matching the double-size bounds in
    // buttonLooks.
    button->setTransform (juce::AffineTransform::scale (0.5f));
    addAndMakeVisible (*button);
    // The push order is what makes a button's position equal its ButtonIndex.
    buttons.push_back (std::move (button));
}

void MenuComponent::resized()
{
    background->setBounds (getLocalBounds());
    presetLabel->setBounds (labelBounds);

    for (int i = 0; i < numButtons; ++i)
        buttons[(size_t) i]->setBounds (buttonLooks[i].bounds);
}

void MenuComponent::buttonClicked (juce::Button* button)
{
    // A clicked button that is not in buttons is ignored.
    const auto found = std::find_if (buttons.begin(), buttons.end(), [button] (const auto& b) { return b.get() == button; });

    if (found == buttons.end())
        return;

    switch ((int) std::distance (buttons.begin(), found))
    {
        case makerSite:    BrowserLauncher::open (WebLinks::current().makerHome()); break;
        case info:         showInfoWindow(); break;
        case manuals:      BrowserLauncher::open (WebLinks::current().manuals()); break;
        case loadFile:     chooseFileToLoad(); break;
        case presetList:   showPresetMenu(); break;
        case previous:     stepPreset (-1); break;
        case next:         stepPreset (1); break;
        case saveFile:     chooseFileToSave(); break;
        case deletePreset: askToDelete(); break;
        case memoryA:      switchMemory (0); break;
        case copy:         copyMemory(); break;
        case memoryB:      switchMemory (1); break;
        default:           break; // power: the attachment sets the parameter
    }
}

void MenuComponent::labelTextChanged (int, juce::String newText)
{
    // A non-empty name goes to the manager as the new preset name.
    if (newText.isNotEmpty())
    {
        presetManager.setPresetName (newText);
        return;
    }

    // An emptied label names no file ("<nothing>.preset"): it cancels the rename.
    presetManager.pendingPreset = {};
    // The refresh writes the current preset's name back into the label, undoing the emptied text.
    refreshPresets (true);
}

//==============================================================================
void MenuComponent::stepPreset (int delta)
{
    // Folders are stepped over: only a preset can be current.
    auto sibling = presetManager.currentPreset.getSibling (delta);

    // Stepping stops at the ends and does not wrap. From the first preset, -1 reaches an invalid
    // sibling and nothing is loaded.
    while (sibling.isValid() && ! sibling.hasType (PresetIndex::preset))
        sibling = sibling.getSibling (delta);

    if (sibling.isValid())
        presetManager.loadPreset (sibling);

    // The refresh runs even when nothing was loaded, so the label shows the current preset again.
    refreshPresets (true);
}

// A memory button toggles itself before this runs. So a false state here means the letter was
// already lit and has just been switched off.
void MenuComponent::switchMemory (int memory)
{
    auto& chosen = *buttons[memory == 0 ? memoryA : memoryB];
    auto& other = *buttons[memory == 0 ? memoryB : memoryA];

    // A click on the lit letter only lights it again.
    if (! chosen.getToggleState())
    {
        chosen.setToggleState (true, juce::dontSendNotification);
        return;
    }

    // Only a click on the unlit letter switches: the other letter goes dark and the manager
    // changes memory.
    other.setToggleState (false, juce::dontSendNotification);
    presetManager.switchToMemory (memory);
}

void MenuComponent::copyMemory()
{
    presetManager.copyStateToMemories();
    // After copying, the unlit letter is clicked. JUCE delivers that click later, and it reaches
    // switchMemory through buttonClicked, which makes the other memory active.
    buttons[buttons[memoryA]->getToggleState() ? memoryB : memoryA]->triggerClick();
}

//==============================================================================
void MenuComponent::chooseFileToLoad()
{
    Dialogs::FileRequest request;
    request.title = "Load preset file";
    request.initialFile = presetManager.getFolder (3);
    request.patterns = "*.preset";

    dialogs.chooseFile (request, [safe = SafePointer<MenuComponent> (this)] (const juce::File& file)
    {
        if (safe != nullptr)
            safe->loadChosenFile (file);
    });
}

void MenuComponent::loadChosenFile (const juce::File& file)
{
    // The label follows through the timer, once the processor has taken the state.
    if (file != juce::File() && file.existsAsFile())
        presetManager.loadPresetFile (file);
}

juce::File MenuComponent::saveDialogStart()
{
    const auto userFolder = presetManager.getFolder (3);
    const auto& pending = presetManager.pendingPreset;

    // With no pending preset, the dialog opens on the folder.
    if (! pending.isValid())
        return userFolder;

    const auto path = pending[PresetIndex::path].toString();

    // An absolute path opens the dialog on that file. Otherwise the pending name, such as "Bass",
    // is put under the folder and made into a preset file by presetFileFor.
    if (juce::File::isAbsolutePath (path))
        return juce::File (path);

    return PresetManager::presetFileFor (userFolder.getChildFile (pending[PresetIndex::name].toString()));
}

void MenuComponent::chooseFileToSave()
{
    Dialogs::FileRequest request;
    request.title = "Save preset file";
    request.initialFile = saveDialogStart();
    request.patterns = "*.preset";
    request.save = true;
    request.warnAboutOverwriting = true;

    dialogs.chooseFile (request, [safe = SafePointer<MenuComponent> (this)] (const juce::File& file)
    {
        if (safe != nullptr)
            safe->saveChosenFile (file);
    });
}

void MenuComponent::saveChosenFile (const juce::File& chosen)
{
    // An empty File means the dialog was cancelled.
    if (chosen == juce::File())
        return;

    const auto file = PresetManager::presetFileFor (chosen);

    // The dialog warned about the name as typed; the file written has ".preset" added.
    if (file != chosen && file.exists())
    {
        dialogs.ask ("Save preset file",
                     file.getFileName() + " already exists. Do you want to replace it?",
                     "Replace", "Cancel",
                     [safe = SafePointer<MenuComponent> (this), file] (bool replace)
                     {
                         if (replace && safe != nullptr)
                             safe->writeChosenFile (file);
                     });
        return;
    }

    writeChosenFile (file);
}

void MenuComponent::writeChosenFile (const juce::File& file)
{
    // The read-only check comes before any write. A failed write reports the full path.
    if (presetManager.liesInReadOnlyBank (file))
        dialogs.tell ("Save preset file",
                      "Factory and Artists presets cannot be overwritten. "
                      "Save the preset in the User folder or elsewhere.");
    else if (! presetManager.saveTo (file))
        dialogs.tell ("Save preset file",
                      "The preset could not be saved as " + file.getFullPathName() + ".");

    // The refresh runs whatever the outcome, so the label and menu show the index as it now is.
    refreshPresets (true);
}

void MenuComponent::askToDelete()
{
    // Outside the User bank the delete button does nothing, and no message is shown.
    if (presetManager.getCurrentCategory() != userBank)
        return;

    // A User folder may be a link into a read-only bank.
    if (presetManager.liesInReadOnlyBank (presetManager.pathOf (presetManager.currentPreset)))
    {
        dialogs.tell ("Delete preset", "Factory and Artists presets cannot be deleted.");
        return;
    }

    dialogs.ask ("Delete preset", "Are you sure you want to delete the current preset?", "Yes", "No",
                 [safe = SafePointer<MenuComponent> (this), asked = presetManager.currentPreset] (bool yes)
                 {
                     if (safe != nullptr)
                         safe->deleteAnswered (asked, yes);
                 });
}

void MenuComponent::deleteAnswered (const juce::ValueTree& askedAbout, bool yes)
{
    if (! yes)
        return;

    // A restore the timer has not shown yet may have made another preset current.
    selectRestoredPreset();

    // If another preset became current while the prompt was open, or the preset is no longer in
    // the User bank, nothing is deleted.
    if (presetManager.currentPreset != askedAbout || presetManager.getCurrentCategory() != userBank)
        return;

    // On failure the message picks its reason by checking the read-only bank again.
    if (! presetManager.deleteCurrentPreset())
        dialogs.tell ("Delete preset", presetManager.liesInReadOnlyBank (presetManager.pathOf (presetManager.currentPreset))
                                           ? "Factory and Artists presets cannot be deleted."
                                           : "The preset could not be deleted.");

    refreshPresets (true);
}

void MenuComponent::updateCheckAnswered (bool updateAvailable)
{
    if (! updateAvailable || updateOffered)
        return;

    // Set before asking, so a second strip's answer in the same process does not prompt again.
    updateOffered = true;
    dialogs.ask ("New plugin update", "Click Ok to download", "OK", "Cancel",
                 [installer = presetManager.productId] (bool ok)
                 {
                     openUpdateDownload (installer, ok ? 1 : 0);
                 });
}

void MenuComponent::openUpdateDownload (const juce::String& installerName, int result)
{
    // OK is passed as 1 and Cancel as 0.
    if (result != 0)
        BrowserLauncher::open (WebLinks::current().installerDownload (installerName));
}

//==============================================================================
juce::String MenuComponent::displayName (const juce::ValueTree& node)
{
    // A node with a file shows the file's name without its extension. Otherwise its name is cut at
    // the last occurrence of the preset extension, ignoring case; a name without that extension is
    // kept whole.
    if (const auto file = presetManager.pathOf (node); file != juce::File())
        return file.getFileNameWithoutExtension();

    return node[PresetIndex::name].toString().upToLastOccurrenceOf (PresetIndex::extension, false, true);
}

void MenuComponent::refreshPresets (bool updateLabel)
{
    if (updateLabel)
    {
        const auto current = presetManager.currentPreset;
        const auto parent = current.getParent();
        int count = 0;

        // Counts the preset-type siblings before the current one and skips folders. For siblings
        // [folder, preset, current] the count is 1, shown as "02." outside the Factory bank. With
        // no parent, indexOf gives -1 and the count stays 0.
        for (int i = 0, end = parent.indexOf (current); i < end; ++i)
            if (parent.getChild (i).hasType (PresetIndex::preset))
                ++count;

        // The default preset is shown with number 0 whatever its position.
        const bool isDefault = current.isValid() && current == presetManager.findDefaultPreset();

        presetLabel->presetNumber = isDefault ? 0 : count;
        presetLabel->isFactory = presetManager.getCategory (current) == 0;
        presetLabel->labelText = displayName (current);
        // Set without a notification, so labelTextChanged does not fire and no rename starts.
        presetLabel->innerLabel.setText (presetLabel->labelText, juce::dontSendNotification);
        presetLabel->repaint();
    }

    // The menu is rebuilt on every refresh, and the old one is detached from the look and feel
    // first.
    if (presetMenu != nullptr)
        presetMenu->setLookAndFeel (nullptr);

    presetMenu = std::make_unique<juce::PopupMenu>();
    presetMenu->setLookAndFeel (&menuLookAndFeel);

    // Banks 0 to 2 each become one top-level submenu; a bank with an invalid root is skipped.
    for (int bank = 0; bank < 3; ++bank)
        if (auto root = presetManager.getCategoryTree (bank); root.isValid())
            addPresetItems (*presetMenu, root);
}

void MenuComponent::addPresetItems (juce::PopupMenu& parent, juce::ValueTree folder)
{
    juce::PopupMenu sub;
    // Only the Factory root itself counts from zero; folders nested inside it count from one.
    const bool factoryRoot = folder == presetManager.getCategoryTree (0);

    // Subfolders are added first and presets after them, so the submenus come before the items.
    for (const auto& child : folder)
        if (child.hasType (PresetIndex::folder))
            addPresetItems (sub, child);

    int n = 0;

    for (const auto& child : folder)
    {
        if (child.hasType (PresetIndex::folder))
            continue;

        // For example, the third preset in a User folder reads "03." followed by its name with
        // every occurrence of the extension removed.
        const auto text = Label::formatNumber (n++, factoryRoot)
                        + child[PresetIndex::name].toString().replace (PresetIndex::extension, "");

        // The menu may be chosen from after the strip has gone.
        sub.addItem (text, [safe = SafePointer<MenuComponent> (this), node = child]
        {
            if (safe != nullptr)
                safe->presetChosen (node);
        });
    }

    // A folder is added as a submenu even when it holds nothing.
    parent.addSubMenu (folder[PresetIndex::name].toString(), sub);
}

void MenuComponent::presetChosen (const juce::ValueTree& node)
{
    presetManager.loadPreset (node);
    refreshPresets (true);
}

void MenuComponent::showPresetMenu()
{
    // Rebuilds the menu from the current index but leaves the label alone, so a name being typed
    // stays.
    refreshPresets (false);
    presetMenuShown = true;

    presetMenu->showMenuAsync (juce::PopupMenu::Options()
                                   .withTargetComponent (presetLabel.get())
                                   .withMinimumWidth (presetLabel->getWidth())
                                   .withStandardItemHeight (50),
                               [safe = SafePointer<MenuComponent> (this)] (int)
                               {
                                   // The flag is cleared whatever the result; a choice runs
                                   // through its item's own lambda.
                                   if (safe != nullptr)
                                       safe->presetMenuShown = false;
                               });
}

void MenuComponent::showInfoWindow()
{
    // Any open info window is replaced, and the old one is destroyed by the assignment.
    infoWindow = std::make_unique<InfoWindow> ("Info");
    infoWindow->setVisible (true);
    infoWindow->centreAroundComponent (this, infoWindow->getWidth(), infoWindow->getHeight());
    infoWindow->setAlwaysOnTop (true);
    // Read by the window's paintOverChildren when it draws the version.
    infoWindow->versionPosition = { 353, 88 };
    infoWindow->onClose = [safe = SafePointer<MenuComponent> (this)]
    {
        // Deleting the window from its own close callback relies on InfoWindow running a copy of
        // onClose.
        if (safe != nullptr)
            safe->infoWindow.reset();
    };
}

//==============================================================================
void MenuComponent::timerCallback()
{
    selectRestoredPreset();
}

void MenuComponent::selectRestoredPreset()
{
    // Cleared before the state is read, so a restore made meanwhile is seen next time.
    if (! presetManager.stateRestored.exchange (false))
        return;

    // Only a MenuAudioProcessor's state is searched for a preset path; with any other processor
    // nothing is selected.
    auto* processor = dynamic_cast<MenuAudioProcessor*> (presetManager.processor);
    auto* state = processor != nullptr ? processor->getValueTreeState() : nullptr;

    if (state == nullptr)
        return;

    const auto path = state->state[PresetIndex::path].toString();

    // A path that matches no preset in the index leaves the current preset and the label as they
    // are.
    if (auto found = presetManager.findPresetByPath (presetManager.indexTree, path); found.isValid())
    {
        presetManager.currentPreset = found;
        refreshPresets (true);
    }
}
}
