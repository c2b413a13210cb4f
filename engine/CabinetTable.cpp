/*
 * Holds the library's two fixed name tables, one for cabinets (folder and display name) and one
 * for microphones, and translates between indices and names in both directions. Index-to-name
 * functions check the range first and fall back to a placeholder or an empty string. Name-to-index
 * functions scan a table with findExact and return -1 when nothing matches. Because rows 26 onward
 * break the alphabetical order, no lookup may assume the table is sorted.
 */
#include "CabinetTable.h"

#include <array>

namespace CabinetTable
{
namespace
{
    // One cabinet row; both members point to string literals, which lets the table be constexpr.
    struct CabinetNames
    {
        // The folder name inside an archive, returned by folderName and matched by
        // indexFromFolderName.
        const char* folder;
        // The name shown to users, returned by displayName and matched by indexFromDisplayName.
        const char* display;
    };

    // Rows 0 to 25 are alphabetical; later rows were appended and must stay where they are.
    constexpr std::array<CabinetNames, numCabinets> cabinets { {
        { "112_BGNR-CUBE-V30",                 "1x12 Bgnr Cube V30" },
        { "112_MESAB-OPENB-BLCKSHDW",          "1x12 Mesab OpenB BlckShdw" },
        { "112_MORGEN-OPENB-G12H75",           "1x12 Morgen OpenB G12H75" },
        { "210_FENDOR-VIBRO-P10R",             "2x10 Fendor Vibro P10R" },
        { "212_BGNR-BIGSIZE-V30",              "2x12 Bgnr BigSize V30" },
        { "212_CUSTOM-CB-G1265H",              "2x12 Custom Cb G1265H" },
        { "212_DAMBOLTONE-OVALBACK-BT80",      "2x12 Damboltone Ovalback BT80" },
        { "212_DAMBOLTONE-OVALBACK-ELEGANTE",  "2x12 Damboltone Ovalback Elegante" },
        { "212_DIVIDERBY16-OPENB-BLUE-ALNICO", "2x12 DividerBy16 OpenB Blue Alnico" },
        { "212_DIVIDERBY16-OPENB-G12H70th",    "2x12 DividerBy16 OpenB G12H70th" },
        { "212_MESAB-RECTO-V30",               "2x12 Mesab Recto V30" },
        { "212_SURE-DEEP-KTS60",               "2x12 Sure Deep Kts60" },
        { "212_SURE-DEEP-KTS70",               "2x12 Sure Deep Kts70" },
        { "212_VECTORY-CB-V30",                "2x12 Vectory Cb V30" },
        { "212_VIX-BC30-BLUE-ALNICO-M",        "2x12 Vix Bc30 Blue Alnico M" },
        { "212_VIX-BC30-BLUE-ALNICO-V",        "2x12 Vix Bc30 Blue Alnico V" },
        { "412_3VH-5150III-IVR-G12EVH",        "4x12 3vh 5150III Ivr G12Evh" },
        { "412_BGNR-SL-V30",                   "4x12 Bgnr SL V30" },
        { "412_BLACKSTART-ARTISAN-V30",        "4x12 Blackstart Artisan V30" },
        { "412_ENGOL-RG-G12H",                 "4x12 Engol RG G12H" },
        { "412_MESAB-RECTO-V30",               "4x12 Mesab Recto V30" },
        { "412_MRSHLL77-G12M-BB",              "4x12 Mrshll77 G12M Bb" },
        { "412_MRSHLL77-G12M-HRTG",            "4x12 Mrshll77 G12M Hrtg" },
        { "412_ORNG-PPC-G12M",                 "4x12 Orng Ppc G12M" },
        { "412_RIVERO-L412T-V30",              "4x12 Rivero L412T V30" },
        { "412_UEM-SF-FANE",                   "4x12 Uem Sf Fane" },
        { "112_MESAB-OPENB-G12MCREAM",         "1x12 Mesab OpenB G12M Creamback" },
        { "212_VECTORY-CB-G12MCREAM",          "2x12 Vectory Cb G12M Creamback" },
        { "212_VECTORY-CB-V30V",               "2x12 Vectory Cb V30V" },
        { "412_MRSHLL-1960AHW-G12H",           "4x12 Mrshll 1960 AHW G12H" },
        { "212_SOLDINO-G12M-HRTG",             "2x12 Soldino G12M HRTG" },
        { "212_SOLDINO-V30",                   "2x12 Soldino V30" },
        { "212_SOLDINO-V30V",                  "2x12 Soldino V30V" },
        { "412_ENGOL-PRO-V30",                 "4x12 Engol Pro V30" },
        { "212_MRZ-BEST-JENBIRD",              "2x12 Mrz Best Jenbird" },
    } };

    // The position in this array is the stored microphone index, so "421M" is 5 and "FH" is 10.
    constexpr std::array<const char*, numMicrophones> microphones {
        "57", "87", "122", "160", "184", "421M", "421V", "441", "545D", "906", "FH", "VR2"
    };

    // Compares text with field(row) for each row in order and returns the first index that
    // matches, so a duplicate name resolves to the lower index; comparison is case-sensitive.
    template <typename Table, typename Field>
    int findExact (const Table& table, const juce::String& text, Field field)
    {
        for (size_t i = 0; i < table.size(); ++i)
            if (text == field (table[i]))
                return (int) i;

        return -1;
    }
}

juce::String folderName (int cabinetIndex)
{
    // Rejects negatives and anything at or above numCabinets, including the -1 of a failed lookup.
    if (! juce::isPositiveAndBelow (cabinetIndex, numCabinets))
        return "THIS-CAB-SHOULD-NOT-EXIST";

    // Indexing is in range here because of the check above.
    return cabinets[(size_t) cabinetIndex].folder;
}

juce::String displayName (int cabinetIndex)
{
    // Out of range gives an empty string rather than a placeholder.
    if (! juce::isPositiveAndBelow (cabinetIndex, numCabinets))
        return {};

    return cabinets[(size_t) cabinetIndex].display;
}

juce::String microphoneName (int microphoneIndex)
{
    if (! juce::isPositiveAndBelow (microphoneIndex, numMicrophones))
        return {};

    return microphones[(size_t) microphoneIndex];
}

int indexFromFolderName (const juce::String& name)
{
    // Matching is exact: "212_SOLDINO-V30" gives 31, not 32 ("212_SOLDINO-V30V").
    return findExact (cabinets, name, [] (const CabinetNames& c) { return c.folder; });
}

int indexFromDisplayName (const juce::String& name)
{
    // The size prefix tells rows apart: "2x12 Mesab Recto V30" is 10, "4x12 Mesab Recto V30" is
    // 20.
    return findExact (cabinets, name, [] (const CabinetNames& c) { return c.display; });
}

int microphoneIndex (const juce::String& name)
{
    return findExact (microphones, name, [] (const char* m) { return m; });
}

juce::StringArray allDisplayNames()
{
    juce::StringArray names;

    // Added in table order, so each name's position in the result is that cabinet's index.
    for (auto& c : cabinets)
        names.add (c.display);

    return names;
}

juce::StringArray allMicrophoneNames()
{
    // Copies numMicrophones literals, in index order.
    return juce::StringArray (microphones.data(), numMicrophones);
}
}
