// brimvault-editor-picture: renders the editor as it opens on an impulse-response library.
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/PluginAudioProcessorEditor.h"
#include "engine/DataFolders.h"
#include "engine/PluginAudioProcessor.h"

#include <cstdlib>
#include <iostream>

namespace
{
    const char* const usage = R"(usage: brimvault-editor-picture <picture.png> <library folder>

Opens the editor on a fresh processor whose impulse-response library is the given
folder (for example one written by brimvault-irlibrary) and writes what it shows,
at 1163 x 541 pixels, as a PNG. Uses a temporary data folder; needs no display.
)";

    int run (const juce::File& picture, const juce::File& library)
    {
        const auto root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getChildFile ("brimvault-editor-picture-" + juce::Uuid().toString());
        ::setenv (DataFolders::rootVariable, root.getFullPathName().toRawUTF8(), 1);

        // The library folder is linked in, not copied, at the IR folder path under the temporary
        // root. Passing true replaces anything already at that path.
        const auto irFolder = root.getChildFile ("common/Tolvermarch/Brimvault/IRfiles");
        // The link can only be created once its parent directories exist.
        irFolder.getParentDirectory().createDirectory();

        if (! library.createSymbolicLink (irFolder, true))
        {
            std::cerr << "cannot use the library folder " << library.getFullPathName() << "\n";
            // The temporary root is removed on every exit path, including this early one.
            root.deleteRecursively();
            return 1;
        }

        bool written = false;
        {
            // This inner block ends the editor's and processor's lifetimes before the temporary
            // root they may point into is deleted.
            PluginAudioProcessor processor;
            processor.setRateAndBufferSizeDetails (48000.0, 512);
            processor.prepareToPlay (48000.0, 512);

            // The unique_ptr owns the editor. It is deleted at the end of the block, after the
            // processor has been told it is going.
            std::unique_ptr<PluginAudioProcessorEditor> editor (dynamic_cast<PluginAudioProcessorEditor*> (processor.createEditor()));
            // One refresh takes up the initial preset's restore, as the open editor would.
            editor->timerCallback();
            // Stopping the timer keeps further refreshes from changing the editor while it is
            // being captured.
            editor->stopTimer();

            // The snapshot covers the editor's own bounds at scale 1.0, so the PNG's pixel size
            // equals the editor's size.
            const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
            picture.getParentDirectory().createDirectory();
            // A FileOutputStream writes at the end of an existing file, so an old picture is
            // removed first. Otherwise the PNG would be appended to it.
            picture.deleteFile();
            juce::FileOutputStream out (picture);
            // The result counts as written only if the stream opened and the PNG encoding
            // succeeded.
            written = out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);

            processor.editorBeingDeleted (editor.get());
        }

        root.deleteRecursively();

        if (! written)
        {
            std::cerr << "cannot write " << picture.getFullPathName() << "\n";
            return 1;
        }

        return 0;
    }
}

int main (int argc, char** argv)
{
    if (argc != 3 || juce::String (argv[1]).startsWith ("-"))
    {
        std::cout << usage;
        // "--help" also starts with "-", so it lands here. Alone it exits with 0, and any other
        // misuse exits with 2.
        return argc == 2 && juce::String (argv[1]) == "--help" ? 0 : 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    // Relative arguments are resolved against the current directory.
    return run (cwd.getChildFile (argv[1]), cwd.getChildFile (argv[2]));
}
