/*
 * Writes the factory bank into a fresh data root with a throwaway processor, then starts a new
 * processor on that root. It checks that the processor opens on Quillmoor, that every bank preset
 * is in the category tree, loads, and sets its listed values and path, and that the menu's Factory
 * sub-menu lists them all. Last, it draws the menu rows into a picture so their spacing can be
 * looked at.
 */
#include "GuiTestRig.h"
#include "TestHelpers.h"

#include "engine/ParameterSet.h"
#include "engine/PluginAudioProcessor.h"
#include "menu/MenuComponent.h"
#include "menu/PresetIndex.h"
#include "menu/PresetManager.h"
#include "tools/factorybank/FactoryBank.h"

using namespace tolvermarch;

TEST (FactoryBank, AFreshInstanceOnTheShippedBankStartsOnQuillmoorWithEveryPresetInItsMenu)
{
    TemporaryDataRoot root;
    const auto factory = root.productData().getChildFile ("Presets/Factory");

    {
        // The writing processor keeps its own folders elsewhere, so the root stays fresh.
        TemporaryDataRoot scratch;
        PluginAudioProcessor writer;
        ASSERT_TRUE (FactoryBank::write (writer, factory));
    }

    // Checks that the data folders resolve into the temporary root, so that the processor below
    // reads only the bank written here.
    ASSERT_EQ (DataFolders::commonApplicationData(), root.common());
    // The count is the five folders named in the trailing comment plus one file per preset, so a
    // stray file left by either processor breaks it.
    EXPECT_EQ (root.root.findChildFiles (juce::File::findFilesAndDirectories, true).size(),
               5 + (int) FactoryBank::presets().size()); // common/Tolvermarch/Brimvault/Presets/Factory

    PluginAudioProcessor processor;
    auto& manager = *processor.presetManager;

    ASSERT_TRUE (manager.findDefaultPreset().isValid());
    EXPECT_EQ (manager.currentPreset, manager.findDefaultPreset());
    EXPECT_EQ (processor.parameterTree.state[PresetIndex::path].toString(),
               factory.getChildFile ("Quillmoor.preset").getFullPathName());

    // Every preset is listed, loads, and sets what the bank says of it.
    MenuComponent strip (manager);
    EXPECT_EQ (strip.presetLabel->innerLabel.getText(), "Quillmoor");
    EXPECT_TRUE (strip.presetLabel->isFactory);

    const auto bank = manager.getCategoryTree (0);
    ASSERT_EQ (bank.getNumChildren(), (int) FactoryBank::presets().size());

    for (const auto& preset : FactoryBank::presets())
    {
        SCOPED_TRACE (preset.name);
        // Tree nodes are named by file name with the extension, while menu items show a numbered
        // name.
        const auto node = bank.getChildWithProperty (PresetIndex::name, preset.name + ".preset");
        ASSERT_TRUE (node.isValid());

        ASSERT_TRUE (manager.loadPreset (node));

        for (const auto& [id, value] : preset.values)
            EXPECT_EQ (ParameterSet::readRaw (processor.parameterTree, id), value) << id;

        EXPECT_EQ (processor.parameterTree.state[PresetIndex::path].toString(),
                   factory.getChildFile (preset.name + ".preset").getFullPathName());
    }

    juce::StringArray names;

    for (juce::PopupMenu::MenuItemIterator it (*strip.presetMenu); it.next();)
        if (it.getItem().text == "Factory")
            for (juce::PopupMenu::MenuItemIterator item (*it.getItem().subMenu); item.next();)
                names.add (item.getItem().text);

    EXPECT_EQ (names.size(), (int) FactoryBank::presets().size());
    // The two-digit prefix orders the menu, so "00.Quillmoor" shows that Quillmoor comes first.
    EXPECT_EQ (names[0], "00.Quillmoor");

    // The rows as the menu draws them, for a look at the names' spacing.
    constexpr int rowHeight = 50;
    juce::Image rows (juce::Image::ARGB, strip.presetLabel->getWidth(), rowHeight * names.size(), true);
    juce::Graphics g (rows);
    g.fillAll (juce::Colours::black);

    // Row 0 is drawn ticked and row 1 highlighted, so the picture shows both states beside plain
    // rows.
    for (int i = 0; i < names.size(); ++i)
        strip.menuLookAndFeel.drawPopupMenuItem (g, { 0, i * rowHeight, rows.getWidth(), rowHeight }, false, true, i == 1,
                                                 i == 0, false, names[i], {}, nullptr, nullptr);

    gui::savePng (rows, gui::pictureFolder().getChildFile ("factory-bank-menu.png"));
}
