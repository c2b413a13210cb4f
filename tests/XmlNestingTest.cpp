/*
 * Tests XmlNesting, a pre-scan that measures XML text the way JUCE's parser reads it. It refuses
 * text beyond the given bounds on nesting, attributes, names, elements and bytes decoded from
 * references; its parse functions hand text to JUCE only once it fits. The first tests compare the
 * measure with juce::parseXML on small documents and check that markup JUCE would read differently
 * is refused. The HostileXml tests feed deep or oversized documents to the processor's state
 * restore, to preset loading and to the preset index file, on both the calling thread and a 256 KB
 * stack. They check that nothing is taken from such input and that the index is rebuilt.
 */
#include "HostileFiles.h"
#include "TestHelpers.h"

#include "engine/PluginAudioProcessor.h"
#include "menu/PresetIndex.h"
#include "menu/PresetManager.h"
#include "menu/XmlNesting.h"

#include <functional>
#include <limits>
#include <string>

using tolvermarch::PresetManager;
using tolvermarch::XmlNesting;
namespace PresetIndex = tolvermarch::PresetIndex;

namespace
{
    // Far beyond what any thread's stack survives in JUCE's recursive parse.
    constexpr int hostileLevels = 300000;

    // Convenience overload taking a std::string and a plain level count.
    bool fits (const std::string& text, int maxLevels) { return XmlNesting::fits (text.data(), text.size(), maxLevels); }

    // Counts element depth and skips text elements: a lone element is 1, and
    // "<a><b><c/></b><b/></a>" is 3.
    int levelsOf (const juce::XmlElement& element)
    {
        int deepest = 0;

        for (auto* child : element.getChildIterator())
            if (! child->isTextElement())
                deepest = std::max (deepest, levelsOf (*child));

        return deepest + 1;
    }

    /** The nesting JUCE's own parser finds, 0 when it gives nothing. */
    int juceLevels (const std::string& text)
    {
        const auto xml = juce::parseXML (juce::String::fromUTF8 (text.data(), (int) text.size()));
        // Returns 0 when JUCE parses nothing, which lets the caller skip the comparison for text
        // JUCE refuses, such as a cut-off document.
        return xml != nullptr ? levelsOf (*xml) : 0;
    }

    /** The root, then `levels` elements each opened by `open` inside the last and,
        when `close` is given, all closed again. */
    std::string deepText (const std::string& root, int levels, const std::string& open, const std::string& close)
    {
        // For root "r", 2 levels, "<a>" and "</a>", the result is the header, then "
        // <r><a><a></a></a></r>".
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <" + root + ">";
        // With 300000 levels this reserves the whole text once instead of growing it by repeated
        // reallocation.
        text.reserve (text.size() + (size_t) levels * (open.size() + close.size()) + 64);

        for (int i = 0; i < levels; ++i)
            text += open;

        // With an empty close, every element is left open and the root's closing tag is left out
        // as well.
        for (int i = 0; i < levels && ! close.empty(); ++i)
            text += close;

        return text + (close.empty() ? "" : "</" + root + ">");
    }

    struct Shape { const char* what; const char* open; const char* close; };

    // Deep nesting as plain elements, behind markup that holds '>' and '/>', and
    // with closing tags hidden in comments and CDATA; the last one cut off.
    const Shape hostileShapes[] {
        { "plain elements", "<a>", "</a>" },
        { "quoted '>' and '/>'", "<PARAM id=\"/>\" value='>'>", "</PARAM>" },
        { "closers in comments and CDATA", "<a><!-- </a> --><![CDATA[</a>]]><?pi </a> ?>", "</a>" },
        { "never closed", "<a b=\"1\">", "" },
    };

    /** The element as XML text on one line. (JUCE's own one-line format crashes on
        an element that follows text.) */
    juce::String oneLine (const juce::XmlElement& xml)
    {
        // No header, and a line width too large ever to wrap, so each element keeps its attributes
        // on a single line.
        auto format = juce::XmlElement::TextFormat().withoutHeader();
        format.lineWrapLength = std::numeric_limits<int>::max();
        auto lines = juce::StringArray::fromLines (xml.toString (format));

        // Strips the indentation and joins with nothing between, so the output can be compared
        // with the compact strings in the test cases.
        for (auto& line : lines)
            line = line.trimStart();

        return lines.joinIntoString ({});
    }

    // Frames text as a state blob: a 32-bit marker, the text length, the text and a zero byte.
    // That gives 8 bytes before the text and 1 after, which is why later tests slice at +8 and
    // size - 9.
    juce::MemoryBlock blobOf (const std::string& text)
    {
        juce::MemoryBlock block;
        // false starts writing at the block's beginning instead of appending to it.
        juce::MemoryOutputStream out (block, false);
        out.writeInt (0x21324356);
        out.writeInt ((int) text.size());
        out.write (text.data(), text.size());
        out.writeByte (0);
        // flush trims the block to the bytes actually written, since the stream may have grown it
        // beyond them.
        out.flush();
        return block;
    }

    void writeFile (const juce::File& file, const std::string& text)
    {
        // The parent folder is created first, because the factory and user folders do not exist in
        // a fresh data root.
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithData (text.data(), text.size()));
    }

    void writeFile (const juce::File& file, const juce::MemoryBlock& data)
    {
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithData (data.getData(), data.getSize()));
    }

    /** Runs the job on the calling thread, then again on a thread with a 256 KB
        stack, as a host's own threads may have. */
    void onBothStacks (const std::function<void()>& job)
    {
        // The job runs here first, then on a thread whose stack is limited to 256 KB.
        job();

        struct SmallStack : juce::Thread
        {
            explicit SmallStack (const std::function<void()>& j) : juce::Thread ("small stack", 256 * 1024), job (j) {}
            void run() override { job(); }
            // A reference is enough here, because the thread is waited for before onBothStacks
            // returns.
            const std::function<void()>& job;
        };

        SmallStack thread (job);
        ASSERT_TRUE (thread.startThread());
        // Up to 120 s, because a hostile document of 300000 levels can take a while to scan.
        ASSERT_TRUE (thread.waitForThreadToExit (120000));
    }

    // The normalised 0-to-1 value of every parameter, in order; comparing the whole array detects
    // any change at all.
    juce::Array<float> allValues (PluginAudioProcessor& p)
    {
        juce::Array<float> values;

        for (auto* parameter : p.getParameters())
            values.add (parameter->getValue());

        return values;
    }

    juce::Array<float> allDefaults (PluginAudioProcessor& p)
    {
        juce::Array<float> values;

        for (auto* parameter : p.getParameters())
            values.add (parameter->getDefaultValue());

        return values;
    }

    // Converts a raw value, such as bass 80, to the 0-to-1 range and sets it with host
    // notification.
    void setRaw (PluginAudioProcessor& p, const juce::String& id, float rawValue)
    {
        auto* parameter = p.parameterTree.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (rawValue));
    }

    // The factory folder, the user folder and the index file that the preset manager reads under
    // the temporary data root.
    juce::File factoryFolder (const TemporaryDataRoot& root) { return root.productData().getChildFile ("Presets/Factory"); }
    juce::File userFolder (const TemporaryDataRoot& root) { return root.user().getChildFile ("Tolvermarch/Brimvault/Presets/User"); }
    juce::File indexFile (const TemporaryDataRoot& root) { return root.productData().getChildFile ("files.xml"); }
}

TEST (XmlNesting, MeasuresTheNestingJuceReads)
{
    struct Case { const char* what; std::string text; int levels; };
    const Case cases[] {
        { "elements", "<a><b><c/></b><b/></a>", 3 },
        { "declaration and comment before the root", "<?xml version=\"1.0\"?>\n<!-- <x><y> --><a/>", 1 },
        { "tags inside a comment", "<a><!-- <b><c> -- > --><b/></a>", 2 },
        { "tags inside CDATA", "<a><![CDATA[<b><c></c> ]] >]]><b/></a>", 2 },
        { "tags inside a processing instruction", "<a><?pi <b><c> ?><b/></a>", 2 },
        { "self-closing tags do not nest", "<a><b/><b x='1'/><b\n/></a>", 2 },
        { "'>' and '/' inside quotes", "<a x=\">\" y='/>'><b z=\"</a>\" w='\"/>'/></a>", 2 },
        { "attributes without spaces between", "<a x=\"1\"y='2'><b/></a>", 2 },
        { "entities in text and values", "<a v=\"&lt;b&gt;&#60;&#x3C;&AMP;\">&lt;b&gt;&#60;c&#x3e;&unknown;<b/></a>", 2 },
        { "a closing tag ends at its first '>'", "<a><b></b x=\">\"><c/></a>", 2 },
        { "text after the root is not read", "<a/><b><c><d>", 1 },
        { "white space inside tags", "<a\r\n x = \"1\"\t><b\t/></a >", 2 },
        { "cut off inside a tag", "<a><b><c x=\"1", 3 },
        { "cut off inside a comment", "<a><b><!-- <c><d>", 2 },
        { "non-ASCII text and values", "<a v=\"\xc3\xa9<\">\xe2\x82\xac<b/></a>", 2 },
    };

    // Each case must fit at exactly its level count and be refused at one level fewer.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_TRUE (fits (c.text, c.levels));
        EXPECT_FALSE (fits (c.text, c.levels - 1));

        // Where JUCE parses the text, its depth must agree; cut-off cases such as "<a><b><c x=\"1"
        // give 0 from JUCE and are skipped.
        if (const auto parsed = juceLevels (c.text); parsed > 0)
        {
            EXPECT_EQ (parsed, c.levels);
        }
    }
}

TEST (XmlNesting, RefusesMarkupJuceWouldReadOtherwise)
{
    struct Case { const char* what; std::string text; };
    const Case cases[] {
        { "DOCTYPE with entities", "<!DOCTYPE a [<!ENTITY e \"<b>&e;</b>\">]><a>&e;</a>" },
        { "entity whose name is markup", "<a>&<b><b><b>;</a>" },
        { "entity without ';'", "<a>&amp <b/></a>" },
        { "character number followed by markup", "<a>&#12</a></a>;<b/></a>" },
        { "entity in a value whose name runs past the quote", "<a x=\"&y\" z=\";\"/>" },
        { "character reference cut off", "<a>&#x3C" },
        { "unquoted attribute value", "<a x=1><b/></a>" },
        { "comment inside a tag", "<a <!-- x -->><b/></a>" },
        { "'<' not followed by a name", "<a>< b/></a>" },
        { "'/' not closing the tag", "<a / ><b/></a>" },
        { "text before the root", "x<a/>" },
        { "byte-order mark left in the text", "\xef\xbb\xbf<a/>" },
        { "non-ASCII name", "<a\xc3\xa9/>" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A bound of 1000 levels shows the refusal is not about depth.
        EXPECT_FALSE (fits (c.text, 1000));
    }
}

TEST (XmlNesting, FileAndTextReadersRefuseWhatDoesNotFit)
{
    TemporaryDataRoot root;
    const auto file = root.root.getChildFile ("nested.xml");
    const std::string text = "<a><b><c/></b></a>";

    // The file reader accepts a leading byte-order mark, whereas the text measure refuses one (see
    // "byte-order mark left in the text").
    for (const auto& content : { text, "\xef\xbb\xbf" + text })
    {
        writeFile (file, content);
        const auto parsed = XmlNesting::parse (file, 3);
        ASSERT_NE (parsed, nullptr);
        EXPECT_EQ (levelsOf (*parsed), 3);
        EXPECT_EQ (XmlNesting::parse (file, 2), nullptr);
    }

    // A missing path and a directory both give null.
    EXPECT_EQ (XmlNesting::parse (root.root.getChildFile ("missing.xml"), 3), nullptr);
    EXPECT_EQ (XmlNesting::parse (root.root, 3), nullptr);

    const std::string cutUtf8 = "<a v=\"\xc3\"/>";
    // UTF-8 cut off inside an attribute value gives null from the text reader.
    EXPECT_EQ (XmlNesting::parse (cutUtf8.data(), cutUtf8.size(), 3), nullptr);
}

TEST (XmlNesting, ParseHandsJuceNothingItAssertsOn)
{
    struct Case { const char* what; std::string text; const char* read; };
    // The cases show parse putting '_' before names JUCE would assert on ("1" becomes "_1", "-d"
    // becomes "_-d"), keeping names XML allows, and dropping text, CDATA, comments and references.
    // Text after the root is ignored.
    const Case cases[] {
        { "names starting with a digit, '-' or '.'",
          "<a 1=\"x\" -b='y' .c=\"z\"><2/><-d e=\"1\"></-d><.f><7/></.f></a>",
          "<a _1=\"x\" _-b=\"y\" _.c=\"z\"><_2/><_-d e=\"1\"/><_.f><_7/></_.f></a>" },
        { "the root's own name", "<?xml version=\"1.0\"?> <9a 9=\"\"/>", "<_9a _9=\"\"/>" },
        { "names XML allows", "<_a :b=\"1\" c.d-e_f9=\"2\"><x1/></_a>", "<_a :b=\"1\" c.d-e_f9=\"2\"><x1/></_a>" },
        { "text and CDATA at every level",
          "<a>t<b>u<![CDATA[v]]><c>w&amp;</c></b>&#x3C;<!-- x --></a>", "<a><b><c/></b></a>" },
        { "text after the root", "<a/>text<1b/>", "<a/>" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        JuceAssertionWatch assertions;
        const auto xml = XmlNesting::parse (c.text.data(), c.text.size(), 3);
        ASSERT_NE (xml, nullptr);

        EXPECT_EQ (oneLine (*xml), c.read);
        EXPECT_TRUE (juce::ValueTree::fromXml (*xml).isValid());
        EXPECT_EQ (assertions.failures(), "");
    }
}

TEST (HostileXml, DeepStateIsARejectedState)
{
    TemporaryDataRoot dataRoot;
    PluginAudioProcessor processor;
    // Non-default values, so a restore that wrongly applied anything would show up in the
    // comparison with before.
    setRaw (processor, "bass", 80);
    setRaw (processor, "cabinets1", 5);
    const auto before = allValues (processor);
    const auto pathBefore = processor.parameterTree.state[PresetIndex::path].toString();

    for (const auto& shape : hostileShapes)
    {
        SCOPED_TRACE (shape.what);
        const auto blob = blobOf (deepText ("parametros", hostileLevels, shape.open, shape.close));

        onBothStacks ([&]
        {
            // Flags are reset before each run, because the job runs twice on the same processor.
            processor.stateSyncPending = false;
            processor.presetManager->stateRestored = false;
            processor.setStateInformation (blob.getData(), (int) blob.getSize());

            // The restore is still flagged for syncing, but it is not marked restored, and the
            // values and path stay unchanged.
            EXPECT_TRUE (processor.stateSyncPending);
            EXPECT_FALSE (processor.presetManager->stateRestored);
            EXPECT_EQ (allValues (processor), before);
            EXPECT_EQ (processor.parameterTree.state[PresetIndex::path].toString(), pathBefore);
        });
    }

    // The deepest a state goes: every parameter and the root's "path".
    PluginAudioProcessor source;
    setRaw (source, "pan2", -17);
    setRaw (source, "power", 0);
    source.parameterTree.state.setProperty (PresetIndex::path, "/somewhere/Lead.preset", nullptr);
    juce::MemoryBlock full;
    source.getStateInformation (full);

    // A full real state must still restore on the small stack, so the nesting bound is not so
    // tight that it refuses what the processor itself writes.
    onBothStacks ([&]
    {
        processor.presetManager->stateRestored = false;
        processor.setStateInformation (full.getData(), (int) full.getSize());

        EXPECT_TRUE (processor.presetManager->stateRestored);
        EXPECT_EQ (allValues (processor), allValues (source));
        EXPECT_EQ (processor.parameterTree.state[PresetIndex::path].toString(), "/somewhere/Lead.preset");
    });
}

TEST (HostileXml, DeepPresetFileLoadsNothing)
{
    TemporaryDataRoot dataRoot;
    const auto deepPreset = blobOf (deepText ("parametros", hostileLevels, "<a>", "</a>"));
    // Both the factory default preset and a user preset are deep.
    writeFile (factoryFolder (dataRoot).getChildFile ("Quillmoor.preset"), deepPreset);
    writeFile (userFolder (dataRoot).getChildFile ("Deep.preset"), deepPreset);

    onBothStacks ([&]
    {
        // The Factory default is loaded while the instance is made.
        PluginAudioProcessor processor;
        // The processor is built inside the job, so its construction, including reading the
        // default preset, also runs on the small stack.
        auto& manager = *processor.presetManager;
        EXPECT_EQ (allValues (processor), allDefaults (processor));
        EXPECT_FALSE (manager.stateRestored);
        EXPECT_EQ (processor.parameterTree.state[PresetIndex::path].toString(), "");

        setRaw (processor, "bass", 80);
        const auto before = allValues (processor);

        // loadPresetFile returns false and leaves the values, the flag and the path untouched.
        EXPECT_FALSE (manager.loadPresetFile (userFolder (dataRoot).getChildFile ("Deep.preset")));
        EXPECT_EQ (allValues (processor), before);
        EXPECT_FALSE (manager.stateRestored);
        EXPECT_EQ (processor.parameterTree.state[PresetIndex::path].toString(), "");
    });
}

TEST (HostileXml, DeepIndexFileIsRebuiltFromTheFolders)
{
    for (const auto& shape : hostileShapes)
    {
        SCOPED_TRACE (shape.what);
        TemporaryDataRoot dataRoot;
        juce::MemoryBlock preset;
        PluginAudioProcessor().getStateInformation (preset);
        // A default state written to the user folder gives the rebuilt index something to find.
        writeFile (userFolder (dataRoot).getChildFile ("Here.preset"), preset);
        const auto deepIndex = deepText ("Files", hostileLevels, shape.open, shape.close);

        onBothStacks ([&]
        {
            // Written inside the job, because the first run replaces the deep index with a rebuilt
            // one.
            writeFile (indexFile (dataRoot), deepIndex);

            PluginAudioProcessor processor;
            auto& manager = *processor.presetManager;
            EXPECT_TRUE (manager.indexTree.hasType (PresetIndex::files));
            EXPECT_EQ (manager.indexTree.getNumChildren(), 3);
            // Three categories, with the user preset in the third; the index was rebuilt from the
            // folders, not read from the file.
            EXPECT_TRUE (manager.getCategoryTree (2).getChildWithProperty (PresetIndex::name, "Here.preset").isValid());

            // Read again after start-up, as after a deletion.
            writeFile (indexFile (dataRoot), deepIndex);
            manager.loadIndex();
            EXPECT_EQ (manager.indexTree.getNumChildren(), 3);

            // The rewritten file parses within maxIndexLevels, with "Files" at its root.
            const auto written = XmlNesting::parse (indexFile (dataRoot), PresetManager::maxIndexLevels);
            ASSERT_NE (written, nullptr);
            EXPECT_TRUE (written->hasTagName ("Files"));
        });
    }
}

TEST (HostileXml, IndexFileWithTextAndOddNamesIsRebuiltWithoutJuceAssertions)
{
    TemporaryDataRoot dataRoot;
    writeFile (indexFile (dataRoot), std::string ("<Files>text<1Category 2name=\"x\">more<![CDATA[y]]></1Category></Files>"));

    // The watch starts before the processor exists, because the index is read during construction.
    JuceAssertionWatch assertions;
    PluginAudioProcessor processor;
    auto& manager = *processor.presetManager;

    EXPECT_TRUE (manager.indexTree.hasType (PresetIndex::files));
    EXPECT_EQ (manager.indexTree.getNumChildren(), 3);
    EXPECT_EQ (assertions.failures(), "");
}

TEST (HostileXml, IndexOfFoldersAtTheScanLimitStillReads)
{
    TemporaryDataRoot dataRoot;
    auto folder = userFolder (dataRoot);

    // Folders nested to the scan's maximum depth, with one preset at the bottom.
    for (int depth = 0; depth < PresetManager::maxFolderDepth; ++depth)
        folder = folder.getChildFile ("d" + juce::String (depth));

    juce::MemoryBlock preset;
    PluginAudioProcessor().getStateInformation (preset);
    writeFile (folder.getChildFile ("Bottom.preset"), preset);

    // The first instance writes the index, the second reads it.
    PluginAudioProcessor first;
    const auto text = indexFile (dataRoot).loadFileAsString().toStdString();
    // The index for the deepest folders fits exactly at maxIndexLevels and not one level below, so
    // the bound leaves no slack.
    EXPECT_TRUE (fits (text, PresetManager::maxIndexLevels));
    EXPECT_FALSE (fits (text, PresetManager::maxIndexLevels - 1));
    EXPECT_NE (XmlNesting::parse (indexFile (dataRoot), PresetManager::maxIndexLevels), nullptr);

    PluginAudioProcessor second;
    auto& manager = *second.presetManager;
    // The second instance reads that index, then finds and loads the bottom preset.
    const auto bottom = manager.findPresetByPath (manager.indexTree, folder.getChildFile ("Bottom.preset").getFullPathName());
    ASSERT_TRUE (bottom.isValid());
    EXPECT_TRUE (manager.loadPreset (bottom));
    EXPECT_TRUE (manager.stateRestored);
}

TEST (XmlNesting, FileReaderReadsOnlyARegularFileUpToTheBoundGiven)
{
    TemporaryDataRoot root;
    const auto file = root.root.getChildFile ("files.xml");
    const juce::String text ("<Files><User><presets name=\"User\"/></User></Files>");
    ASSERT_TRUE (file.replaceWithText (text));
    const auto size = (size_t) text.getNumBytesAsUTF8();

    // The third argument bounds the file size in bytes: the exact size fits, and one byte less
    // gives null.
    EXPECT_NE (XmlNesting::parse (file, PresetManager::maxIndexLevels, size), nullptr);
    EXPECT_EQ (XmlNesting::parse (file, PresetManager::maxIndexLevels, size - 1), nullptr);

    // Each HostileFiles kind written at this path gives null under the default size bound.
    for (const auto kind : HostileFiles::all)
    {
        SCOPED_TRACE (HostileFiles::nameOf (kind));
        ASSERT_TRUE (HostileFiles::make (kind, file));
        EXPECT_EQ (XmlNesting::parse (file, PresetManager::maxIndexLevels), nullptr);
    }
}

namespace
{
    /** `count` copies of what `item` makes of 0, 1, 2 ... joined. */
    std::string repeated (int count, const std::function<std::string (int)>& item)
    {
        std::string text;

        // For example, repeated (3, i -> "x" + i) gives "x0x1x2".
        for (int i = 0; i < count; ++i)
            text += item (i);

        return text;
    }

    // Attributes with distinct names a0, a1, and so on, so each one also counts as a separate
    // name.
    std::string attributes (int count) { return repeated (count, [] (int i) { return " a" + std::to_string (i) + "=\"\""; }); }
}

TEST (XmlNesting, BoundsAttributesNamesAndElementsAsJuceReadsThem)
{
    // Up to 3 levels, 3 attributes per element, 6 distinct element and attribute names, and 4
    // elements.
    const auto limits = XmlNesting::Limits (3).withAttributes (3).withNames (6).withElements (4);
    const auto levelsOnly = XmlNesting::Limits (3);

    struct Case { const char* what; std::string text; XmlNesting::Limits limits; bool fits; };
    // In the first case the names are a, x, y, z, b and c (6) and the elements are a, b, b and c
    // (4). Adding d, or w as an attribute, makes 7 names, and a fifth element exceeds 4. Names
    // repeat freely: 3000 elements count only a, b, x and y.
    const Case cases[] {
        { "everything at its bound", "<a x='1' y=\"2\" z='3'><b/><b z='4'><c x=''/></b></a>", limits, true },
        { "an attribute too many", "<a><b w='0' x='1' y='2' z='3'/></a>", limits, false },
        { "an attribute too many on the root", "<a w='0' x='1' y='2' z='3'/>", limits, false },
        { "a name too many", "<a x='1' y='2' z='3'><b/><d/><c/></a>", limits, false },
        { "a name too many, as an attribute", "<a x='1' y='2'><b/><c w='' z=''/></a>", limits, false },
        { "an element too many", "<a><b/><b/><b/><b/></a>", limits, false },
        { "an element too many, at the root", "<a/>", XmlNesting::Limits (3).withElements (0), false },
        { "names repeated any number of times",
          "<a>" + repeated (3000, [] (int) { return std::string ("<b x='1' y='2'/>"); }) + "</a>",
          XmlNesting::Limits (3).withAttributes (2).withNames (4), true },
        { "thousands of attributes, bounded", "<a" + attributes (3000) + "/>", limits, false },
        { "thousands of attributes, nesting bounded alone", "<a" + attributes (3000) + "/>", levelsOnly, true },
        { "thousands of names", "<a>" + repeated (3000, [] (int i) { return "<e" + std::to_string (i) + "/>"; }) + "</a>",
          XmlNesting::Limits (3).withNames (XmlNesting::Limits::maxNames), false },
        { "markup after the root is not read", "<a/><b/><c/><d/><e/><f/><g/>", limits, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The measure and the parser must agree in every case.
        EXPECT_EQ (XmlNesting::fits (c.text.data(), c.text.size(), c.limits), c.fits);
        EXPECT_EQ (XmlNesting::parse (c.text.data(), c.text.size(), c.limits) != nullptr, c.fits);
    }
}

TEST (XmlNesting, WeighsReferencesInAttributeValuesByTheValueJuceHasDecodedSoFar)
{
    // Each reference costs the bytes of its value decoded up to and including it.
    struct Case { const char* what; std::string text; std::uint64_t cost; int references; };
    // Numeric references add their UTF-8 length: &#65; reaches 1, &#233; reaches 3, &#x20AC;
    // reaches 6 and &#x1F600; reaches 10, a sum of 20. The decoded length restarts with each
    // attribute value.
    const Case cases[] {
        { "named references", "<a v=\"&lt;&gt;&amp;\"/>", 1 + 2 + 3, 3 },
        { "the five names in any letter case", "<a v=\"&QUOT;&Apos;&LT;\"/>", 1 + 2 + 3, 3 },
        { "text before a reference", "<a v='abc&amp;de'/>", 4, 1 },
        { "an unknown name is kept as it stands", "<a v=\"&unknown;&lt;\"/>", 7 + 8, 2 },
        { "characters by number, in UTF-8",
          "<a v=\"&#65;&#233;&#x20AC;&#x1F600;\"/>", 1 + 3 + 6 + 10, 4 },
        { "the longest numbers JUCE reads", "<a v=\"&#000000000065;&#x000000E9;\"/>", 1 + 3, 2 },
        { "values on every element add up", "<a x=\"&lt;\" y='z&lt;'><b x=\"&lt;&lt;\"/></a>", 1 + 2 + 1 + 2, 4 },
        { "references outside attribute values cost nothing", "<a v=\"x\">&lt;&lt;&lt;<b/>&#60;</a>", 0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto limits = XmlNesting::Limits (3);
        // fits checks both the decoding and the reference-count bounds, while parse is given only
        // the decoding bound.
        EXPECT_TRUE (XmlNesting::fits (c.text.data(), c.text.size(), limits.withDecoding (c.cost).withReferences (c.references)));
        EXPECT_NE (XmlNesting::parse (c.text.data(), c.text.size(), limits.withDecoding (c.cost)), nullptr);

        // Skips cases with no cost, because cost - 1 would wrap in the unsigned type and
        // references - 1 would drop below zero.
        if (c.cost > 0)
        {
            EXPECT_FALSE (XmlNesting::fits (c.text.data(), c.text.size(), limits.withDecoding (c.cost - 1)));
            EXPECT_EQ (XmlNesting::parse (c.text.data(), c.text.size(), limits.withDecoding (c.cost - 1)), nullptr);
            EXPECT_FALSE (XmlNesting::fits (c.text.data(), c.text.size(), limits.withReferences (c.references - 1)));
        }
    }

    // The weights follow JUCE's own decoding: the last reference weighs the whole value.
    const std::string value = "<a v=\"&amp;x&#x1F600;&#233;&unknown;&gt;\"/>";
    const auto decoded = juce::parseXML (juce::String::fromUTF8 (value.data(), (int) value.size()))->getStringAttribute ("v");
    const auto whole = (std::uint64_t) decoded.getNumBytesAsUTF8();
    EXPECT_EQ (whole, 1 + 1 + 4 + 2 + 7 + 1u);
    // The decoded length reaches 1, 6, 8, 15 and 16 at each of the five references, so the bound
    // is 1 + 6 + 8 + 15 + 16 = 46.
    EXPECT_TRUE (XmlNesting::fits (value.data(), value.size(), XmlNesting::Limits (1).withDecoding (1 + 6 + 8 + 15 + whole)));
    EXPECT_FALSE (XmlNesting::fits (value.data(), value.size(), XmlNesting::Limits (1).withDecoding (1 + 6 + 8 + 15 + whole - 1)));

    // A number longer than JUCE reads ends its reading of the reference early.
    for (const std::string longer : { "&#0000000000065;", "&#x0000000E9;" })
    {
        SCOPED_TRACE (longer);
        EXPECT_FALSE (fits ("<a v=\"" + longer + "\"/>", 3));
        EXPECT_FALSE (fits ("<a>" + longer + "</a>", 3));
    }

    // Documents read one after another share one bound.
    const std::string three = "<a v=\"&lt;&lt;\"/>";
    std::uint64_t spent = 0;
    const auto limits = XmlNesting::Limits (1).withDecoding (5);
    // spent carries over between calls: the first document costs 1 + 2 = 3, and a second would
    // bring it to 6, past the bound of 5.
    EXPECT_TRUE (XmlNesting::fits (three.data(), three.size(), limits, spent));
    EXPECT_EQ (spent, 3u);
    EXPECT_FALSE (XmlNesting::fits (three.data(), three.size(), limits, spent));

    // A few thousand references after some text cost their number times its length: refused
    // at a bound the same references alone, or the same text alone, keep within.
    const auto text = std::string (20000, 't');
    const auto references = repeated (2000, [] (int) { return std::string ("&lt;"); });
    // costOfDecoding turns a byte count into a bound; the references alone weigh 1 + 2 + ... +
    // 2000 bytes and stay within it.
    const auto bound = XmlNesting::Limits (1).withDecoding (XmlNesting::costOfDecoding (4095));
    // Here every reference follows 20000 bytes of text, so each weighs more than 20000 on its own.
    const auto afterText = "<a v=\"" + text + references + "\"/>";
    // The same text in another attribute has no references and therefore costs nothing.
    const auto apart = "<a v=\"" + references + "\" w='" + text + "'/>";
    EXPECT_FALSE (XmlNesting::fits (afterText.data(), afterText.size(), bound));
    EXPECT_TRUE (XmlNesting::fits (apart.data(), apart.size(), bound));
}

TEST (HostileXml, ManyAttributesOrNamesInTheDefaultPresetOrTheIndexStartOnTheDefaultsWithTheIndexRebuilt)
{
    TemporaryDataRoot sourceRoot;
    juce::MemoryBlock intact;
    {
        PluginAudioProcessor source;
        setRaw (source, "bass", 80);
        source.getStateInformation (intact);
    }

    // Drops the 8-byte blob header and the trailing zero byte, leaving the state's XML text.
    const std::string intactText (static_cast<const char*> (intact.getData()) + 8, intact.getSize() - 9);
    const auto rootEnd = intactText.find ("<parametros") + std::string ("<parametros").size();
    // The first "/>" after the root's name closes the first parameter. Inserting at that point
    // adds attributes to it, and inserting 2 bytes later adds sibling elements.
    const auto firstParamEnd = intactText.find ("/>", rootEnd);

    const auto intoState = [&] (size_t at, const std::string& what)
    {
        auto text = intactText;
        return blobOf (text.insert (at, what));
    };

    const auto manyNames = repeated (3000, [] (int i) { return "<e" + std::to_string (i) + "/>"; });
    const std::string intactIndex = "<?xml version=\"1.0\"?>\r\n<Files><Factory><presets name=\"Factory\"/></Factory></Files>";
    const auto intoIndex = [&] (const std::string& what, const std::string& where)
    {
        auto text = intactIndex;
        // Inserts right after the given marker text in the intact index.
        return text.insert (text.find (where) + where.size(), what);
    };

    struct Case { const char* what; juce::MemoryBlock preset; std::string index; };
    const Case cases[] {
        { "on the state's root and the index's root", intoState (rootEnd, attributes (3000)), intoIndex (attributes (3000), "<Files") },
        { "on a parameter and a folder", intoState (firstParamEnd, attributes (3000)),
          intoIndex (attributes (3000), "<presets name=\"Factory\"") },
        { "as elements of their own", intoState (firstParamEnd + 2, manyNames), intoIndex (manyNames, "<Factory>") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TemporaryDataRoot dataRoot;
        writeFile (factoryFolder (dataRoot).getChildFile ("Quillmoor.preset"), c.preset);
        writeFile (userFolder (dataRoot).getChildFile ("Here.preset"), intact);
        writeFile (indexFile (dataRoot), c.index);

        // The default preset is no state this program writes: nothing of it is taken.
        PluginAudioProcessor processor;
        auto& manager = *processor.presetManager;
        // The default preset is refused as a whole: every parameter is at its default and no path
        // is set.
        EXPECT_EQ (allValues (processor), allDefaults (processor));
        EXPECT_EQ (processor.parameterTree.state[PresetIndex::path].toString(), "");

        // The index is no index this program writes: rebuilt from the folders and written anew.
        EXPECT_TRUE (manager.indexTree.hasType (PresetIndex::files));
        // The rebuilt root has no properties, so none of the 3000 injected attributes survive.
        EXPECT_EQ (manager.indexTree.getNumProperties(), 0);
        EXPECT_TRUE (manager.getCategoryTree (2).getChildWithProperty (PresetIndex::name, "Here.preset").isValid());
        const auto written = XmlNesting::parse (indexFile (dataRoot), PresetManager::maxIndexLevels);
        ASSERT_NE (written, nullptr);
        // The file written anew matches the tree held in memory.
        EXPECT_TRUE (juce::ValueTree::fromXml (*written).isEquivalentTo (manager.indexTree));
    }
}

TEST (HostileXml, ReferencesPastTheirBoundsInTheDefaultPresetStartOnTheDefaults)
{
    TemporaryDataRoot sourceRoot;
    juce::MemoryBlock intact;
    {
        PluginAudioProcessor source;
        setRaw (source, "bass", 80);
        // A path is set so that the state carries a path attribute that the edits can replace.
        source.parameterTree.state.setProperty (PresetIndex::path, "/p/Quillmoor.preset", nullptr);
        source.getStateInformation (intact);
    }

    const std::string intactText (static_cast<const char*> (intact.getData()) + 8, intact.getSize() - 9);
    const auto edited = [&] (const std::string& old, const std::string& replacement)
    {
        auto text = intactText;
        // Replaces the first occurrence of old in the state text and frames the result as a blob.
        return blobOf (text.replace (text.find (old), old.size(), replacement));
    };
    const auto references = [] (int count, const char* reference) { return repeated (count, [&] (int) { return std::string (reference); }); };
    const std::string path = "path=\"/p/Quillmoor.preset\"";
    const std::string bass = "id=\"bass\" value=\"80.0\"";

    struct Case { const char* what; juce::MemoryBlock preset; };
    // Each case places hundreds or thousands of references in a single value, after long text or
    // with nothing before them.
    const Case cases[] {
        { "a path of text, then a few hundred references",
          edited (path, "path=\"" + std::string (20000, 'p') + references (500, "&lt;") + "\"") },
        { "a parameter's value of text, then a few hundred references",
          edited (bass, "id=\"bass\" value=\"" + std::string (20000, '8') + references (500, "&#x41;") + "\"") },
        { "100 kB of a path, then a hundred references",
          edited (path, "path=\"" + std::string (100000, 'p') + references (100, "&amp;") + "\"") },
        { "more references than a path has bytes", edited (path, "path=\"" + references (5000, "&quot;") + "\"") },
    };

    // Confirms the state spells the bass value exactly as the edits expect.
    ASSERT_NE (intactText.find (bass), std::string::npos);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TemporaryDataRoot dataRoot;
        writeFile (factoryFolder (dataRoot).getChildFile ("Quillmoor.preset"), c.preset);

        PluginAudioProcessor processor;
        EXPECT_EQ (allValues (processor), allDefaults (processor));
        EXPECT_EQ (processor.parameterTree.state[PresetIndex::path].toString(), "");
    }

    // The same preset, intact, is the one the instance starts on.
    TemporaryDataRoot dataRoot;
    writeFile (factoryFolder (dataRoot).getChildFile ("Quillmoor.preset"), intact);
    PluginAudioProcessor processor;
    // The control case: the intact preset is taken at start-up, so the refusals above come from
    // the references alone.
    EXPECT_EQ (processor.parameterTree.getParameter ("bass")->convertFrom0to1 (processor.parameterTree.getParameter ("bass")->getValue()), 80.0f);
}
