#include "MicroTouch.h"

MicroTouch::MicroTouch (juce::AudioProcessorValueTreeState& state, const juce::String& slotSuffix)
    : valueTreeState (&state), slot (slotSuffix)
{
    // Zone edges over the speaker as drawn in each slot's picture, 7 pixels apart.
    for (int k = 0; k < 12; ++k)
    {
        slot1Edges[k] = 111 + 7 * k;
        slot2Edges[k] = 152 + 7 * k;
    }

    // A click here takes the focus from other controls; no keys are handled.
    setWantsKeyboardFocus (true);
}

MicroTouch::~MicroTouch() = default;

void MicroTouch::mouseDrag (const juce::MouseEvent& e)
{
    moveTo (e.x);
    stepPending = true;
}

void MicroTouch::mouseDoubleClick (const juce::MouseEvent&)
{
    requestedStep = 0;
    stepPending = true;
}

void MicroTouch::moveTo (int x)
{
    // The speaker is drawn further in as the microphone moves away from it.
    const auto* raw = valueTreeState->getRawParameterValue ("micAimZ" + slot);
    const auto z = raw != nullptr ? (int) raw->load() : 0;
    const auto shift = std::abs (18 * z) + (std::abs (z) == 2 ? 5 : 0);

    requestedStep = 6;

    for (int k = 0; k < 12; ++k)
    {
        const auto edge = slot == "1" ? slot1Edges[k] + shift : slot2Edges[k] - (shift + 3);

        if (x <= edge)
        {
            requestedStep = k - 6;
            break;
        }
    }
}
