/*
 * Builds a PluginAudioProcessor over a temporary data root and checks its host-facing parameters
 * against a fixed table: order, identifier, class, range, default, display name, choice lists, and
 * how stepped values clamp.
 */
#include "TestHelpers.h"

#include "engine/ParameterSet.h"
#include "engine/PluginAudioProcessor.h"

namespace
{
    // One row per host parameter: its identifier, the JUCE class it must be, its plain-value range
    // and its default.
    struct ExpectedParameter
    {
        const char* id;
        enum Kind { Int, Bool, Choice } kind;
        float min, max, defaultValue;
    };

    // The host's parameter order; hosts store automation by index, so it must never change.
    const ExpectedParameter expectedParameters[] {
        { "bass", ExpectedParameter::Int, 0, 100, 50 },
        { "mid", ExpectedParameter::Int, 0, 100, 50 },
        { "treble", ExpectedParameter::Int, 0, 100, 50 },
        { "freq", ExpectedParameter::Int, 0, 100, 50 },
        { "gain", ExpectedParameter::Int, 0, 100, 0 },
        { "listen", ExpectedParameter::Bool, 0, 1, 0 },
        { "volume", ExpectedParameter::Int, 0, 100, 50 },
        { "mix", ExpectedParameter::Int, 0, 100, 50 },
        { "magic", ExpectedParameter::Bool, 0, 1, 0 },
        { "wowfx", ExpectedParameter::Bool, 0, 1, 0 },
        { "export", ExpectedParameter::Choice, 0, 13, 13 },
        { "bypass1", ExpectedParameter::Bool, 0, 1, 0 },
        { "cabinets1", ExpectedParameter::Choice, 0, 34, 18 },
        { "microphones1", ExpectedParameter::Choice, 0, 11, 0 },
        { "volume1", ExpectedParameter::Int, 0, 100, 50 },
        { "pan1", ExpectedParameter::Int, -50, 50, 0 },
        { "offset1", ExpectedParameter::Int, 0, 100, 0 },
        { "lowcut1", ExpectedParameter::Int, 0, 100, 0 },
        { "highcut1", ExpectedParameter::Int, 0, 100, 100 },
        { "linkcut1", ExpectedParameter::Bool, 0, 1, 0 },
        { "phase1", ExpectedParameter::Int, 0, 1, 0 },
        { "micAimX1", ExpectedParameter::Int, -6, 6, -1 },
        { "micAimZ1", ExpectedParameter::Int, -2, 0, 0 },
        { "micDegree1", ExpectedParameter::Int, 0, 2, 0 },
        { "easySlider1", ExpectedParameter::Int, 0, 10, 5 },
        { "swap1", ExpectedParameter::Bool, 0, 1, 0 },
        { "bypass2", ExpectedParameter::Bool, 0, 1, 0 },
        { "cabinets2", ExpectedParameter::Choice, 0, 34, 23 },
        { "microphones2", ExpectedParameter::Choice, 0, 11, 8 },
        { "volume2", ExpectedParameter::Int, 0, 100, 50 },
        { "pan2", ExpectedParameter::Int, -50, 50, 0 },
        { "offset2", ExpectedParameter::Int, 0, 100, 0 },
        { "lowcut2", ExpectedParameter::Int, 0, 100, 0 },
        { "highcut2", ExpectedParameter::Int, 0, 100, 100 },
        { "linkcut2", ExpectedParameter::Bool, 0, 1, 0 },
        { "phase2", ExpectedParameter::Int, 0, 1, 0 },
        { "micAimX2", ExpectedParameter::Int, -6, 6, 1 },
        { "micAimZ2", ExpectedParameter::Int, -2, 0, 0 },
        { "micDegree2", ExpectedParameter::Int, 0, 2, 0 },
        { "easySlider2", ExpectedParameter::Int, 0, 10, 5 },
        { "swap2", ExpectedParameter::Bool, 0, 1, 0 },
        { "power", ExpectedParameter::Bool, 0, 1, 1 },
    };

    class ParameterSetTest : public ::testing::Test
    {
    protected:
        // Declared before processor, so the data root exists while the processor is built and
        // outlives it.
        TemporaryDataRoot dataRoot;
        PluginAudioProcessor processor;
    };
}

TEST_F (ParameterSetTest, ListsTheParametersInHostOrderWithTheirClassesRangesAndDefaults)
{
    const auto& parameters = processor.getParameters();
    // Both the table and ParameterSet::numParameters must match the processor's count, 42 here,
    // before anything is indexed by table row.
    ASSERT_EQ (parameters.size(), (int) std::size (expectedParameters));
    ASSERT_EQ (parameters.size(), ParameterSet::numParameters);

    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto& expected = expectedParameters[i];
        SCOPED_TRACE (expected.id);

        // Every parameter must derive from RangedAudioParameter, which supplies the identifier,
        // the normalisable range and the conversions used below.
        auto* withId = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->getParameterID(), juce::String (expected.id));
        EXPECT_EQ (withId->getVersionHint(), 1);

        // Exactly one class check is made per row, chosen by its kind.
        const bool kindMatches = expected.kind == ExpectedParameter::Int ? dynamic_cast<juce::AudioParameterInt*> (withId) != nullptr
                               : expected.kind == ExpectedParameter::Bool ? dynamic_cast<juce::AudioParameterBool*> (withId) != nullptr
                                                                          : dynamic_cast<juce::AudioParameterChoice*> (withId) != nullptr;
        EXPECT_TRUE (kindMatches);

        const auto& range = withId->getNormalisableRange();
        EXPECT_EQ (range.start, expected.min);
        EXPECT_EQ (range.end, expected.max);
        // getDefaultValue is normalised, so it is converted back to the plain range: pan1's 0 in
        // -50 to 50 is stored as 0.5.
        EXPECT_EQ (withId->convertFrom0to1 (withId->getDefaultValue()), expected.defaultValue);
        // On a new processor, the parameter tree's raw value must already equal that default.
        EXPECT_EQ (ParameterSet::readRaw (processor.parameterTree, expected.id), expected.defaultValue);
        EXPECT_TRUE (withId->isAutomatable());
    }
}

TEST_F (ParameterSetTest, DisplayNamesCapitaliseTheFirstLetterOfTheIdentifier)
{
    for (auto* parameter : processor.getParameters())
    {
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter);
        const auto id = withId->getParameterID();
        // Only the first letter changes, so easySlider2 becomes EasySlider2 and wowfx becomes
        // Wowfx.
        EXPECT_EQ (parameter->getName (100), id.substring (0, 1).toUpperCase() + id.substring (1));
    }

    // Indices 39 and 9 are those rows of the host-order table.
    EXPECT_EQ (processor.getParameters()[39]->getName (100), "EasySlider2");
    EXPECT_EQ (processor.getParameters()[9]->getName (100), "Wowfx");
}

TEST_F (ParameterSetTest, ChoiceListsFollowTheNameTablesAndExportTargets)
{
    auto* cabinets = dynamic_cast<juce::AudioParameterChoice*> (processor.parameterTree.getParameter ("cabinets2"));
    auto* microphones = dynamic_cast<juce::AudioParameterChoice*> (processor.parameterTree.getParameter ("microphones1"));
    auto* targets = dynamic_cast<juce::AudioParameterChoice*> (processor.parameterTree.getParameter ("export"));
    ASSERT_TRUE (cabinets != nullptr && microphones != nullptr && targets != nullptr);

    // The 35 choices match the 0 to 34 range of the cabinet rows, and entry 18 is cabinets1's
    // default.
    EXPECT_EQ (cabinets->choices.size(), 35);
    EXPECT_EQ (cabinets->choices[0], "1x12 Bgnr Cube V30");
    EXPECT_EQ (cabinets->choices[18], "4x12 Blackstart Artisan V30");
    EXPECT_EQ (cabinets->choices[34], "2x12 Mrz Best Jenbird");
    EXPECT_EQ (microphones->choices.joinIntoString (","), "57,87,122,160,184,421M,421V,441,545D,906,FH,VR2");
    // The 14 targets match the export range of 0 to 13, whose default, 13, is the last entry.
    EXPECT_EQ (targets->choices.size(), 14);
    EXPECT_EQ (targets->choices[6], "IK MULTIMEDIA");
    EXPECT_EQ (targets->choices[13], "DEFAULT");
}

TEST_F (ParameterSetTest, SteppedParametersClampAndTruncate)
{
    auto* aimZ = processor.parameterTree.getParameter ("micAimZ1");
    // 1 lies above micAimZ1's range of -2 to 0, so the stored value must clamp to 0.
    aimZ->setValueNotifyingHost (aimZ->convertTo0to1 (1.0f));
    EXPECT_EQ (ParameterSet::readInt (processor.parameterTree, "micAimZ1"), 0);

    auto* phase = processor.parameterTree.getParameter ("phase2");
    EXPECT_NE (dynamic_cast<juce::AudioParameterInt*> (phase), nullptr);
    // A normalised 1.0 is the top of phase2's 0 to 1 range.
    phase->setValueNotifyingHost (1.0f);
    EXPECT_EQ (ParameterSet::readInt (processor.parameterTree, "phase2"), 1);
}
