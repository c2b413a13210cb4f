/*
 * Builds a position code from the three step values. For example, micAimX -3, micAimZ -1 and
 * micDegree 2 give "Z01", "XL03" and "W02", which are joined as "Z01_XL03_W02".
 */
#include "MicPositionCode.h"

namespace MicPositionCode
{
juce::String fromSteps (int micAimX, int micAimZ, int micDegree)
{
    const auto distance = std::abs (micAimZ);
    const juce::String distancePart = distance == 2 ? "Z02" : distance == 1 ? "Z01" : "Z00";

    const juce::String lateralPart = micAimX < 0 ? "XL0" + juce::String (-micAimX)
                                   : micAimX == 0 ? juce::String ("XC00")
                                                  : "XR0" + juce::String (micAimX);

    const juce::String anglePart = micDegree == 2 ? "W02" : micDegree == 1 ? "W01" : "W00";

    return distancePart + "_" + lateralPart + "_" + anglePart;
}
}
