#pragma once

#include <juce_core/juce_core.h>

/** The 12-character name of one of the 117 microphone positions, such as
    "Z01_XL03_W02": distance, lateral place and angle joined by underscores. */
namespace MicPositionCode
{
    /** From the integer parameter values micAimX (-6..6), micAimZ (-2..0) and micDegree (0..2). */
    juce::String fromSteps (int micAimX, int micAimZ, int micDegree);
}
