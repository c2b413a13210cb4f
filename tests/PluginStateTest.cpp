/*
 * Tests the processor's saved-state blob. The blob holds a 4-byte magic, a 4-byte little-endian
 * length, single-line UTF-8 XML rooted at parametros, and a trailing zero byte. Helpers build
 * blobs around any text, patch the length field and list every parameter's raw value, and the
 * fixture gives each test a temporary data root and a processor. The tests cover byte-exact round
 * trips and the two flags. `stateSyncPending` is raised by saves and by restores, whether they are
 * accepted or refused. `stateRestored` is set only when a state is accepted. The tests also cover
 * root-tag case, malformed, damaged and random blobs, out-of-range values, and the size,
 * name-count and reference bounds beyond which a state is refused.
 */
#include "TestHelpers.h"

#include "engine/ParameterSet.h"
#include "engine/PluginAudioProcessor.h"
#include "menu/PresetManager.h"

#include <functional>
#include <random>
#include <set>
#include <string>

namespace
{
    // Calling `getStateInformation` also raises the sync flag and records the cabinets, so some
    // tests call this only for that side effect.
    juce::MemoryBlock stateOf (PluginAudioProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    // Converts the raw value to the 0..1 range first, as a host would, and the processor is
    // notified the same way.
    void setRaw (PluginAudioProcessor& p, const juce::String& id, float rawValue)
    {
        auto* parameter = p.parameterTree.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (rawValue));
    }

    // Frames the text as the processor writes it: the magic, the text's length in UTF-8 bytes (not
    // characters), the bytes themselves and a zero byte. "<other/>" thus gives 8 + 8 + 1 = 17
    // bytes, with a length field of 8.
    juce::MemoryBlock blobWithText (const juce::String& xmlText)
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        // `MemoryOutputStream` writes ints little-endian, which puts this value's low byte first,
        // as the first test checks.
        out.writeInt (0x21324356);
        out.writeInt ((int) xmlText.getNumBytesAsUTF8());
        out.write (xmlText.toRawUTF8(), xmlText.getNumBytesAsUTF8());
        out.writeByte (0);
        // Flushing makes the block hold exactly the bytes written before it is returned.
        out.flush();
        return block;
    }

    // Reads bytes 4 to 7 as a little-endian length.
    juce::uint32 lengthField (const juce::MemoryBlock& block)
    {
        return juce::ByteOrder::littleEndianInt (static_cast<const char*> (block.getData()) + 4);
    }

    // Writes the length little-endian into bytes 4 to 7; 0x80000011, for example, becomes 11 00 00
    // 80.
    void setLengthField (juce::MemoryBlock& block, juce::uint32 length)
    {
        auto* bytes = static_cast<juce::uint8*> (block.getData());
        for (int i = 0; i < 4; ++i)
            bytes[4 + i] = (juce::uint8) (length >> (8 * i));
    }

    // Lists the values in the order of `getParameters`, so two processors' lists compare element
    // by element.
    juce::Array<float> allRawValues (PluginAudioProcessor& p)
    {
        juce::Array<float> values;

        for (auto* parameter : p.getParameters())
            values.add (dynamic_cast<juce::RangedAudioParameter*> (parameter)->convertFrom0to1 (parameter->getValue()));

        return values;
    }

    // `dataRoot` is declared before `processor`, so it is built first and outlives the processor.
    class PluginStateTest : public ::testing::Test
    {
    protected:
        // Clearing both flags lets a later call show whether it raised them itself.
        void clearFlags()
        {
            processor.stateSyncPending = false;
            processor.presetManager->stateRestored = false;
        }

        TemporaryDataRoot dataRoot;
        PluginAudioProcessor processor;
    };
}

TEST_F (PluginStateTest, BlobIsMagicLengthSingleLineXmlAndTrailingZero)
{
    const auto blob = stateOf (processor);
    const auto* bytes = static_cast<const juce::uint8*> (blob.getData());

    ASSERT_GT (blob.getSize(), 9u);
    EXPECT_EQ (bytes[0], 0x56);
    EXPECT_EQ (bytes[1], 0x43);
    EXPECT_EQ (bytes[2], 0x32);
    EXPECT_EQ (bytes[3], 0x21);
    // The framing is 9 bytes (4 magic, 4 length, 1 trailing zero), so the length field counts
    // exactly the text between them.
    EXPECT_EQ (lengthField (blob), blob.getSize() - 9);
    EXPECT_EQ (bytes[blob.getSize() - 1], 0);

    // Takes exactly the length field's bytes from offset 8, so the trailing zero is not part of
    // the text.
    const juce::String text (juce::CharPointer_UTF8 (static_cast<const char*> (blob.getData()) + 8), lengthField (blob));
    // The XML declaration and the root share one line, separated by a space.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <parametros"));
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    // The character count equals the byte count, so the text written here is all single-byte
    // characters.
    EXPECT_EQ (text.length(), (int) lengthField (blob));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    // The root holds one child for each parameter and nothing else.
    EXPECT_EQ (xml->getNumChildElements(), ParameterSet::numParameters);
    EXPECT_EQ (xml->getChildByAttribute ("id", "cabinets1")->getDoubleAttribute ("value"), 18.0);
}

TEST_F (PluginStateTest, StateRoundTripsByteForByteIntoAFreshInstance)
{
    setRaw (processor, "cabinets1", 5);
    setRaw (processor, "pan2", -17);
    setRaw (processor, "power", 0);
    setRaw (processor, "export", 7);
    // The path has spaces and dots, so it shows that an attribute value survives escaping on save
    // and restore.
    processor.parameterTree.state.setProperty ("path", "/somewhere/Lead v1.2.preset", nullptr);
    const auto saved = stateOf (processor);

    PluginAudioProcessor restored;
    restored.setStateInformation (saved.getData(), (int) saved.getSize());

    EXPECT_EQ (allRawValues (restored), allRawValues (processor));
    EXPECT_EQ (restored.parameterTree.state.getProperty ("path").toString(), "/somewhere/Lead v1.2.preset");
    // Equal blobs show that restoring changes nothing a later save would write.
    EXPECT_EQ (stateOf (restored), saved);
}

TEST_F (PluginStateTest, SavingCapturesCabinetsAndRaisesSyncFlag)
{
    setRaw (processor, "cabinets2", 30);
    // Clearing after `setRaw` shows that the save alone raises the flag.
    clearFlags();

    stateOf (processor);

    EXPECT_TRUE (processor.stateSyncPending);
    // cabinets1 was never changed, so it keeps 18 while cabinets2 takes the 30 set above.
    EXPECT_EQ (processor.cabinetAtSync[0], 18);
    EXPECT_EQ (processor.cabinetAtSync[1], 30);
    // Saving records the cabinets but never marks a state as restored.
    EXPECT_FALSE (processor.presetManager->stateRestored);
}

TEST_F (PluginStateTest, RestoringAcceptsTheRootTagInAnyLetterCase)
{
    const juce::String params = "<PARAM id=\"cabinets1\" value=\"5\"/>";

    struct Case { const char* tag; bool accepted; };
    // The root name is compared without regard to case, while any other name is refused even if it
    // looks alike.
    const Case cases[] { { "parametros", true }, { "PARAMETROS", true }, { "Parametros", true },
                         { "parameters", false }, { "VST3PluginState", false } };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.tag);
        // Each case gets a fresh processor, so a refused blob is measured against the defaults.
        PluginAudioProcessor p;
        p.stateSyncPending = false;
        p.presetManager->stateRestored = false;

        const auto blob = blobWithText (juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <") + c.tag + ">"
                                        + params + "</" + c.tag + ">");
        p.setStateInformation (blob.getData(), (int) blob.getSize());

        // The flag is raised even when the blob is refused.
        EXPECT_TRUE (p.stateSyncPending);
        EXPECT_EQ (p.presetManager->stateRestored.load(), c.accepted);
        EXPECT_EQ (ParameterSet::readInt (p.parameterTree, "cabinets1"), c.accepted ? 5 : 18);
        EXPECT_EQ (p.cabinetAtSync[0], c.accepted ? 5 : 18); // 18 from the constructor's own save
        // A parameter missing from the blob falls back to its default.
        EXPECT_EQ (ParameterSet::readInt (p.parameterTree, "cabinets2"), 23);
    }
}

TEST_F (PluginStateTest, OddBlobsRestoreAsEverWithoutJuceAssertions)
{
    // JUCE takes a parameter's value from any child of the root that carries its "id",
    // whatever the child's name (the last one wins): odd names must not lose it.
    struct Case { const char* what; const char* xml; bool accepted; };
    // Each accepted case must end with cabinets1 at 5 and path "/p". The CDATA holds value 9 but
    // is not an element, so 5 stands. Where both -PARAM (4) and .x (5) carry the id, the later .x
    // wins. Where 9path="/q" comes before path, path still gives "/p". Only the root name that
    // starts with a digit is refused.
    const Case cases[] {
        { "upper-case root tag",
          "<PARAMETROS path=\"/p\"><PARAM id=\"cabinets1\" value=\"5\"/></PARAMETROS>", true },
        { "text and CDATA beside the parameters",
          "<parametros path=\"/p\">loose &amp; text<PARAM id=\"cabinets1\" value=\"5\"/>"
          "<![CDATA[<PARAM id=\"cabinets1\" value=\"9\"/>]]>more</parametros>", true },
        { "text inside a parameter",
          "<parametros path=\"/p\"><PARAM id=\"cabinets1\" value=\"5\">7<![CDATA[8]]></PARAM></parametros>", true },
        { "element names XML does not allow",
          "<parametros path=\"/p\"><1st/><-PARAM id=\"cabinets1\" value=\"4\"/>"
          "<.x id=\"cabinets1\" value=\"5\">text</.x></parametros>", true },
        { "attribute names XML does not allow",
          "<parametros 9path=\"/q\" path=\"/p\" -x='1'><PARAM .a=\"1\" id=\"cabinets1\" 2=\"\" value=\"5\"/></parametros>",
          true },
        { "root name XML does not allow",
          "<1parametros path=\"/p\"><PARAM id=\"cabinets1\" value=\"5\"/></1parametros>", false },
        { "text in an upper-case root with odd names",
          "<?xml version=\"1.0\"?><PARAMETROS path=\"/p\" 0=\"\">x<3 id=\"cabinets1\" value=\"5\">y</3></PARAMETROS>", true },
    };

    // Saving writes the tree as XML, where such a name would assert in turn.
    const std::function<bool (const juce::ValueTree&)> allNamesAllowed = [&] (const juce::ValueTree& tree)
    {
        // Checks every property name, then every child's names, then the node's own type; the
        // `std::function` lets the lambda call itself through its reference capture.
        for (int i = 0; i < tree.getNumProperties(); ++i)
            if (! juce::XmlElement::isValidXmlName (tree.getPropertyName (i).toString()))
                return false;

        for (const auto& child : tree)
            if (! allNamesAllowed (child))
                return false;

        return juce::XmlElement::isValidXmlName (tree.getType().toString());
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PluginAudioProcessor p;
        // A refused case must leave these values, cabinets1 at 10 and path "/before", untouched.
        setRaw (p, "cabinets1", 10);
        p.parameterTree.state.setProperty ("path", "/before", nullptr);
        p.stateSyncPending = false;
        p.presetManager->stateRestored = false;
        const auto blob = blobWithText (c.xml);

        // The watch starts before the restore, so it also covers the save and the second restore
        // below.
        JuceAssertionWatch assertions;
        p.setStateInformation (blob.getData(), (int) blob.getSize());

        EXPECT_TRUE (p.stateSyncPending);
        EXPECT_EQ (p.presetManager->stateRestored.load(), c.accepted);
        EXPECT_EQ (ParameterSet::readInt (p.parameterTree, "cabinets1"), c.accepted ? 5 : 10);
        EXPECT_EQ (p.parameterTree.state.getProperty ("path").toString(), c.accepted ? "/p" : "/before");
        // Only names that XML allows remain after a restore, so the next save cannot assert on
        // them.
        EXPECT_TRUE (allNamesAllowed (p.parameterTree.state));

        // What was restored saves and restores again.
        const auto saved = stateOf (p);
        PluginAudioProcessor again;
        again.setStateInformation (saved.getData(), (int) saved.getSize());
        EXPECT_EQ (allRawValues (again), allRawValues (p));

        // An empty report means no JUCE assertion fired in any step of the case.
        EXPECT_EQ (assertions.failures(), "");
    }
}

TEST_F (PluginStateTest, UnusableDataChangesNoParameterButRaisesSyncFlag)
{
    setRaw (processor, "bass", 80);
    // The good blob holds bass at 80, so each damaged copy carries that value if it were ever
    // read.
    const auto good = stateOf (processor);

    auto badMagic = good;
    static_cast<char*> (badMagic.getData())[0] = 'X';

    auto zeroLength = good;
    setLengthField (zeroLength, 0);

    auto topBitLength = good;
    // Keeps the real length but sets its top bit; a text of 491 bytes, for example, gives
    // 0x800001EB.
    setLengthField (topBitLength, 0x80000000u | (juce::uint32) (good.getSize() - 9));

    // Four bytes are shorter than the 8-byte header.
    const juce::MemoryBlock fourZeros (4, true);
    // The header is intact but no text or zero byte follows it.
    const juce::MemoryBlock eightBytes (good.getData(), 8);
    const auto notXml = blobWithText ("this is not xml");
    const auto emptyRoot = blobWithText ("<other/>");
    // A multi-byte sequence cut short at the end of the text.
    auto brokenUtf8 = blobWithText ("<parametros><PARAM id=\"bass\" value=\"80\"/></parametros> ");
    // The last byte is the zero at size - 1, so size - 2 is the trailing space, which this
    // replaces.
    static_cast<juce::uint8*> (brokenUtf8.getData())[brokenUtf8.getSize() - 2] = 0xF0;

    const std::pair<const char*, const juce::MemoryBlock*> cases[] {
        { "four zero bytes", &fourZeros }, { "eight bytes", &eightBytes }, { "bad magic", &badMagic },
        { "zero length", &zeroLength }, { "top bit set in length", &topBitLength },
        { "not xml", &notXml }, { "other root tag", &emptyRoot }, { "broken UTF-8", &brokenUtf8 }
    };

    // bass moves to 10 after the blobs are made, so any case that wrongly restored would show 80.
    setRaw (processor, "bass", 10);

    for (auto& [name, blob] : cases)
    {
        SCOPED_TRACE (name);
        clearFlags();
        processor.setStateInformation (blob->getData(), (int) blob->getSize());

        EXPECT_TRUE (processor.stateSyncPending);
        EXPECT_FALSE (processor.presetManager->stateRestored);
        EXPECT_EQ (ParameterSet::readInt (processor.parameterTree, "bass"), 10);
    }

    // A null pointer with size zero leaves the parameters as they are.
    processor.setStateInformation (nullptr, 0);
    EXPECT_EQ (ParameterSet::readInt (processor.parameterTree, "bass"), 10);
}

TEST_F (PluginStateTest, RestoringRecordsCabinetsAndRaisesBothFlags)
{
    setRaw (processor, "cabinets1", 5);
    const auto blob = stateOf (processor);
    // Saving again with cabinets1 at 0 moves the recorded cabinet to 0, so the restore must set it
    // back to 5.
    setRaw (processor, "cabinets1", 0);
    stateOf (processor);
    clearFlags();

    processor.setStateInformation (blob.getData(), (int) blob.getSize());

    EXPECT_EQ (processor.cabinetAtSync[0], 5);
    // cabinets2 was never changed, so it keeps its starting 23.
    EXPECT_EQ (processor.cabinetAtSync[1], 23);
    EXPECT_TRUE (processor.stateSyncPending);
    EXPECT_TRUE (processor.presetManager->stateRestored);
}

TEST_F (PluginStateTest, LengthFieldBeyondTheDataParsesWhatIsThere)
{
    setRaw (processor, "treble", 77);
    auto blob = stateOf (processor);
    // Claims four times the blob's size; the restore still reads the text that is actually there.
    setLengthField (blob, (juce::uint32) blob.getSize() * 4);
    setRaw (processor, "treble", 1);

    processor.setStateInformation (blob.getData(), (int) blob.getSize());

    EXPECT_EQ (ParameterSet::readInt (processor.parameterTree, "treble"), 77);
}

TEST_F (PluginStateTest, NonFiniteOrOutOfRangeValuesLeaveParametersValid)
{
    const auto blob = blobWithText ("<parametros>"
                                    "<PARAM id=\"bass\" value=\"nan\"/>"
                                    "<PARAM id=\"mid\" value=\"inf\"/>"
                                    "<PARAM id=\"treble\" value=\"1e9\"/>"
                                    "<PARAM id=\"pan1\" value=\"-1e9\"/>"
                                    "<PARAM id=\"cabinets1\" value=\"banana\"/>"
                                    "<PARAM id=\"nosuch\" value=\"3\"/>"
                                    "</parametros>");
    processor.setStateInformation (blob.getData(), (int) blob.getSize());

    // "nan" and "inf" leave bass and mid at 50.
    EXPECT_EQ (ParameterSet::readInt (processor.parameterTree, "bass"), 50);
    EXPECT_EQ (ParameterSet::readInt (processor.parameterTree, "mid"), 50);
    // 1e9 and -1e9 end at the range's ends, 100 and -50.
    EXPECT_EQ (ParameterSet::readInt (processor.parameterTree, "treble"), 100);
    EXPECT_EQ (ParameterSet::readInt (processor.parameterTree, "pan1"), -50);
    // "banana" reads as 0, and the unknown id "nosuch" changes nothing.
    EXPECT_EQ (ParameterSet::readInt (processor.parameterTree, "cabinets1"), 0);
}

TEST_F (PluginStateTest, RandomAndDamagedBlobsNeverBreakTheParameters)
{
    setRaw (processor, "mix", 33);
    const auto good = stateOf (processor);
    // A fixed seed makes every round repeat from run to run, so any failure can be reproduced.
    std::mt19937 random (1234);
    JuceAssertionWatch assertions;

    // An `ASSERT` inside a lambda returns only from the lambda, so the loop checks
    // `HasFatalFailure` afterwards and stops.
    auto checkParametersValid = [this]
    {
        for (auto* parameter : processor.getParameters())
        {
            const auto value = parameter->getValue();
            ASSERT_TRUE (std::isfinite (value) && value >= 0.0f && value <= 1.0f) << parameter->getName (50);
        }
    };

    for (int round = 0; round < 3000; ++round)
    {
        juce::MemoryBlock blob;

        switch (round % 4)
        {
            // Noise of 0 to 299 bytes; about half of the blobs of at least 8 bytes get the good
            // header, magic and length, so the text parser is reached.
            case 0: // pure noise, sometimes with the right magic
            {
                blob.setSize ((size_t) (random() % 300), true);
                for (size_t i = 0; i < blob.getSize(); ++i)
                    blob[i] = (char) random();
                if (blob.getSize() >= 8 && random() % 2 == 0)
                    blob.copyFrom (good.getData(), 0, 8);
                break;
            }
            case 1: // a truncated good blob
                // Keeps 0 to size - 1 bytes, so the copy is always shorter than the good blob.
                blob = juce::MemoryBlock (good.getData(), random() % good.getSize());
                break;
            // Rounds with a remainder of 2 or 3, half of all rounds, overwrite 1 to 6 random bytes
            // of the good blob.
            default: // a good blob with a few bytes flipped
            {
                blob = good;
                // `--flips >= 0` runs the body `flips` times, 1 to 6.
                for (int flips = 1 + (int) (random() % 6); --flips >= 0;)
                    blob[random() % blob.getSize()] = (char) random();
                break;
            }
        }

        processor.setStateInformation (blob.getData(), (int) blob.getSize());
        checkParametersValid();

        if (testing::Test::HasFatalFailure())
            return;
    }

    // After 3000 damaged blobs, the good one must still restore to the exact same state.
    processor.setStateInformation (good.getData(), (int) good.getSize());
    EXPECT_EQ (stateOf (processor), good);
    EXPECT_EQ (assertions.failures(), "");
}

namespace
{
    /** The saved state's text, without the blob's framing. */
    std::string textOf (const juce::MemoryBlock& blob)
    {
        // Drops the 8-byte header and the trailing zero.
        return std::string (static_cast<const char*> (blob.getData()) + 8, blob.getSize() - 9);
    }

    // Concatenates item(0) to item(count - 1); a count of 0 gives an empty string.
    std::string copies (int count, const std::function<std::string (int)>& item)
    {
        std::string text;

        for (int i = 0; i < count; ++i)
            text += item (i);

        return text;
    }
}

TEST_F (PluginStateTest, RestoreKeepsThePathAndTheLastElementOfEachParameterAlone)
{
    setRaw (processor, "bass", 80);
    setRaw (processor, "mid", 20);
    setRaw (processor, "treble", 70);
    processor.parameterTree.state.setProperty ("path", "/p/Lead.preset", nullptr);
    // The intact text sets the size that later saves must not exceed.
    const auto intact = textOf (stateOf (processor));

    // Copies of one parameter with the last one winning, as in JUCE's own tree; a last
    // copy under another name, or without a value; unknown elements, attributes and
    // parameters.
    const auto noise = copies (90, [] (int i) { return "<PARAM id=\"bass\" value=\"" + std::to_string (i % 90) + "\" x=\"1\"/>"
                                                       + "<Extra id=\"nosuch\" value=\"1\"/>"; })
                     + "<PARAM id=\"bass\" value=\"95\"/><Other id=\"mid\" value=\"10\" y=\"2\"/><PARAM id=\"treble\"/>";
    auto hostile = intact;
    // 11 is the length of "<parametros", so the extra attributes go straight after the root's
    // name.
    hostile.insert (hostile.find ("<parametros") + 11, " extra=\"1\" more=\"2\"");
    // The noise goes just before the closing tag, after every intact parameter, so its elements
    // are the last ones seen. bass takes its final copy, 95. mid takes 10 from the element named
    // Other. treble's last element has no value, so treble falls back to 50.
    hostile.insert (hostile.rfind ("</parametros>"), noise);

    PluginAudioProcessor restored;
    const auto blob = blobWithText (juce::String::fromUTF8 (hostile.data(), (int) hostile.size()));
    restored.setStateInformation (blob.getData(), (int) blob.getSize());

    EXPECT_TRUE (restored.presetManager->stateRestored);
    EXPECT_EQ (ParameterSet::readInt (restored.parameterTree, "bass"), 95);
    EXPECT_EQ (ParameterSet::readInt (restored.parameterTree, "mid"), 10);
    EXPECT_EQ (ParameterSet::readInt (restored.parameterTree, "treble"), 50); // the default
    EXPECT_EQ (restored.parameterTree.state["path"].toString(), "/p/Lead.preset");

    // Kept: the root's "path", and one PARAM with its id and value for each parameter.
    const auto kept = restored.parameterTree.copyState();
    EXPECT_TRUE (kept.hasType ("parametros"));
    // "extra" and "more" are dropped, and only the path stays on the root.
    EXPECT_EQ (kept.getNumProperties(), 1);
    EXPECT_EQ (kept["path"].toString(), "/p/Lead.preset");
    ASSERT_EQ (kept.getNumChildren(), ParameterSet::numParameters);
    std::set<juce::String> ids;

    for (const auto& child : kept)
    {
        EXPECT_TRUE (child.hasType ("PARAM")) << child.getType().toString();
        EXPECT_TRUE (ids.insert (child["id"].toString()).second) << child["id"].toString();
        // Each kept child holds its id and, where it has one, its value, so it has 1 or 2
        // properties.
        EXPECT_EQ (child.getNumProperties(), child.hasProperty ("value") ? 2 : 1);
    }

    // So every later save costs what an intact one costs, and restores to the same.
    const auto saved = stateOf (restored);
    // The 9 added bytes are the framing, so the saved text is no longer than the intact text.
    EXPECT_LE (saved.getSize(), intact.size() + 9);
    PluginAudioProcessor again;
    again.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (allRawValues (again), allRawValues (restored));
    EXPECT_EQ (stateOf (again), saved);
}

TEST_F (PluginStateTest, StatesLargerOrOtherwiseShapedThanAnyThisProgramWritesAreRefused)
{
    setRaw (processor, "bass", 80);
    const auto intact = textOf (stateOf (processor));
    // 11 is the length of "<parametros", so this points just past the root's name.
    const auto rootEnd = intact.find ("<parametros") + 11;
    // Adding 6, the length of "<PARAM", puts inserted attributes straight after that element's
    // name.
    const auto firstParameter = intact.find ("<PARAM");
    const auto bound = tolvermarch::PresetManager::maxPresetBytes;

    const auto edited = [&] (size_t at, const std::string& what) { auto text = intact; return text.insert (at, what); };
    // Pads with spaces to exactly the given size, so the bound itself is accepted and one byte
    // more is refused.
    const auto paddedTo = [&] (size_t size) { auto text = intact; text.resize (size, ' '); return text; };
    // Gives each attribute a distinct name, a0, a1 and so on, so there is one name per attribute.
    const auto attributes = [] (int count) { return copies (count, [] (int i) { return " a" + std::to_string (i) + "=\"\""; }); };

    struct Case { const char* what; std::string text; bool accepted; };
    // A handful of attributes and 5 × numParameters copies of one name pass; thousands of
    // attributes, distinct names or copies are refused.
    const Case cases[] {
        { "padded to the size of the largest preset file", paddedTo (bound), true },
        { "a byte larger", paddedTo (bound + 1), false },
        { "attributes on the root within the bound", edited (rootEnd, attributes (7)), true },
        { "thousands of attributes on the root", edited (rootEnd, attributes (3000)), false },
        { "thousands of attributes on a parameter", edited (firstParameter + 6, attributes (3000)), false },
        { "thousands of element names",
          edited (firstParameter, copies (3000, [] (int i) { return "<e" + std::to_string (i) + "/>"; })), false },
        { "copies of one element, five times as many as the parameters",
          edited (firstParameter, copies (5 * ParameterSet::numParameters, [] (int) { return "<e/>"; })), true },
        { "thousands of copies of one element", edited (firstParameter, copies (3000, [] (int) { return "<e/>"; })), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PluginAudioProcessor p;
        // Both flags start cleared, so each case shows what the restore itself raises.
        p.stateSyncPending = false;
        p.presetManager->stateRestored = false;

        const auto blob = blobWithText (juce::String::fromUTF8 (c.text.data(), (int) c.text.size()));
        p.setStateInformation (blob.getData(), (int) blob.getSize());

        EXPECT_TRUE (p.stateSyncPending);
        EXPECT_EQ (p.presetManager->stateRestored.load(), c.accepted);
        // A refused state leaves the fresh processor's 50; an accepted one carries the 80 saved
        // above.
        EXPECT_EQ (ParameterSet::readInt (p.parameterTree, "bass"), c.accepted ? 80 : 50);
    }
}

TEST_F (PluginStateTest, ReferencesPastWhatAPathHoldsAreRefusedAndOnlyAPathThatFitsHereIsKept)
{
    setRaw (processor, "bass", 80);

    // A state as this program writes it, with this path.
    const auto writtenWith = [this] (const juce::String& path)
    {
        processor.parameterTree.state.setProperty ("path", path, nullptr);
        return textOf (stateOf (processor));
    };

    const auto intact = writtenWith ("/p/Lead.preset");
    // Replaces the path's text without escaping it, so `raw` can carry references or any length.
    const auto withPathText = [&] (const std::string& raw)
    {
        auto text = intact;
        const std::string old = "path=\"/p/Lead.preset\"";
        return text.replace (text.find (old), old.size(), "path=\"" + raw + "\"");
    };
    // Every parameter's value, each of its characters written as a reference, after
    // `zeros` more references to the digit 0.
    const auto withValuesAsReferences = [&] (int zeros)
    {
        auto text = intact;

        // Each search starts one character past the last hit, so every value is rewritten once.
        for (auto at = text.find (" value=\""); at != std::string::npos; at = text.find (" value=\"", at + 1))
        {
            const auto start = at + 8, end = text.find ('"', start);
            auto value = copies (zeros, [] (int) { return std::string ("&#48;"); });

            for (auto i = start; i < end; ++i)
                value += "&#" + std::to_string ((int) text[i]) + ";";

            text.replace (start, end - start, value);
        }

        return text;
    };

    constexpr int longestPath = 4095;
    // Saving escapes each ampersand as a reference, so the written path holds 4095 references.
    const auto everyByteAReference = juce::String::repeatedString ("&", longestPath);
    // The path mixes characters that XML escapes with multi-byte UTF-8 characters.
    const auto xmlCharacters = juce::String::fromUTF8 ("/p/Tom & Jerry's <\"best\"> \xc3\x9cml\xc3\xa4ute \xe2\x82\xac.preset");

    struct Case { const char* what; std::string text; bool accepted; juce::String pathKept; bool asWritten = false; };
    // A path longer than 4095 bytes is accepted but dropped. More references than a 4095-byte path
    // holds are refused, whether they sit in the path or spread over the values. Values written as
    // references alone are accepted and keep the path.
    const Case cases[] {
        { "the longest path, every byte of it a reference", writtenWith (everyByteAReference), true, everyByteAReference, true },
        { "a path with characters XML escapes", writtenWith (xmlCharacters), true, xmlCharacters, true },
        { "a path a byte longer than the longest", withPathText (std::string (longestPath + 1, 'p')), true, {} },
        { "a path of 100 kB", withPathText (std::string (100000, 'p')), true, {} },
        { "a reference more than the longest path holds",
          withPathText (copies (longestPath + 1, [] (int) { return std::string ("&amp;"); })), false, {} },
        { "a few hundred references after 20 kB of a path",
          withPathText (std::string (20000, 'p') + copies (500, [] (int) { return std::string ("&lt;"); })), false, {} },
        { "the parameters' values written as references", withValuesAsReferences (0), true, "/p/Lead.preset" },
        { "more references over the parameters' values than a path holds", withValuesAsReferences (100), false, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PluginAudioProcessor p;
        // Clearing `stateRestored` shows whether this restore accepted the state.
        p.presetManager->stateRestored = false;
        const auto blob = blobWithText (juce::String::fromUTF8 (c.text.data(), (int) c.text.size()));
        p.setStateInformation (blob.getData(), (int) blob.getSize());

        EXPECT_EQ (p.presetManager->stateRestored.load(), c.accepted);
        // A refused state, or one whose path is too long, leaves no path property at all.
        EXPECT_EQ (p.parameterTree.state.hasProperty ("path"), c.pathKept.isNotEmpty());
        EXPECT_EQ (p.parameterTree.state["path"].toString(), c.pathKept);

        EXPECT_EQ (ParameterSet::readInt (p.parameterTree, "bass"), c.accepted ? 80 : 50);

        if (! c.accepted)
            continue;

        // A state as this program writes it round-trips byte for byte, and the next save
        // of any other holds no more than its parameters and a path that fits.
        const auto saved = stateOf (p);

        // Only states written by this program must come back byte for byte; any other is held to
        // the intact size plus the 9-byte framing.
        if (c.asWritten)
        {
            EXPECT_EQ (saved, blob);
        }
        else
        {
            EXPECT_LE (saved.getSize(), intact.size() + 9);
        }
    }
}
