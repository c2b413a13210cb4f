/*
 * Shared helpers for the control tests. ControlTestRig wraps a processor rig and exposes its
 * parameter tree, so a test can look a parameter up by id, set a raw value the way a host would
 * and read the raw value back. GestureLog listens to one parameter for as long as it lives and
 * counts value changes, gesture begins and gesture ends, separately counting changes that arrive
 * while no gesture is open. The pixels helpers scan an image pixel by pixel to find the bounds of
 * its opaque pixels, count them, or compare two images exactly.
 */
#pragma once

#include "GuiTestRig.h"
#include "ProcessorTestRig.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <climits>
#include <optional>

/** A processor on a temporary data root that owns the parameters the controls bind to,
    with the small helpers the control tests share. */
struct ControlTestRig
{
    /* state binds to the tree owned by rig; this only works because rig is declared before state
       and is therefore constructed first. */
    ControlTestRig() : rig (false), state (rig.processor->parameterTree) {}

    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* p = state.getParameter (id);
        /* An unknown id records a test failure that names the id. */
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    /** Sets a raw value the way a host does. */
    void set (const juce::String& id, float raw)
    {
        auto& p = parameter (id);
        /* The host-facing API takes normalised 0..1 values, so the raw value is first converted
           through the parameter's own range. */
        p.setValueNotifyingHost (p.convertTo0to1 (raw));
    }

    float raw (const juce::String& id) { return state.getRawParameterValue (id)->load(); }

    ProcessorTestRig rig;
    juce::AudioProcessorValueTreeState& state;
};

/** Records what a host hears of one parameter: values and gesture begins and ends. */
class GestureLog : private juce::AudioProcessorParameter::Listener
{
public:
    explicit GestureLog (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~GestureLog() override { parameter.removeListener (this); }

    /* changesOutsideGesture counts a change only when every gesture begun has also ended, i.e.
       begins == ends at the moment the change arrives. */
    int begins = 0, ends = 0, changes = 0, changesOutsideGesture = 0;

    /* A log with no gestures at all is not balanced, so a control that never began a gesture fails
       this check. */
    bool balanced() const { return begins == ends && begins > 0; }

private:
    void parameterValueChanged (int, float) override
    {
        ++changes;

        if (begins == ends)
            ++changesOutsideGesture;
    }

    void parameterGestureChanged (int, bool starting) override { ++(starting ? begins : ends); }

    juce::AudioProcessorParameter& parameter;
};

namespace pixels
{
    /** Smallest rectangle holding every pixel whose alpha exceeds the threshold; empty when none. */
    inline juce::Rectangle<int> opaqueBounds (const juce::Image& image, juce::Rectangle<int> area = {}, int alpha = 128)
    {
        if (area.isEmpty())
            area = image.getBounds();

        /* These sentinels start the wrong way round: if no pixel passes, left stays above right
           and the result is empty. */
        int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > alpha)
                {
                    left = std::min (left, x); right = std::max (right, x);
                    top = std::min (top, y); bottom = std::max (bottom, y);
                }

        /* right and bottom are inclusive pixel positions, so 1 is added to each. A single opaque
           pixel at (3, 4) gives leftTopRightBottom (3, 4, 4, 5), a 1×1 rectangle. */
        return left > right ? juce::Rectangle<int>() : juce::Rectangle<int>::leftTopRightBottom (left, top, right + 1, bottom + 1);
    }

    /* Unlike opaqueBounds, an empty area is not widened to the whole image here, so it counts 0. */
    inline int countOpaque (const juce::Image& image, juce::Rectangle<int> area, int alpha = 128)
    {
        int n = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += image.getPixelAt (x, y).getAlpha() > alpha ? 1 : 0;

        return n;
    }

    inline bool sameImage (const juce::Image& a, const juce::Image& b)
    {
        /* Images of different sizes differ without any pixel being read. */
        if (a.getBounds() != b.getBounds())
            return false;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    }
}
