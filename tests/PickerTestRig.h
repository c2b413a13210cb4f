#pragma once

#include "TestHelpers.h"

#include "engine/PluginAudioProcessor.h"

#include <functional>
#include <mutex>

/** A processor on a temporary data root, its library written first by the given function. */
struct LibraryProcessor
{
    explicit LibraryProcessor (const std::function<void (const juce::File& irFolder)>& writeLibrary = {})
    {
        const auto folder = dataRoot.irFolder();
        folder.createDirectory();

        if (writeLibrary)
            writeLibrary (folder);

        processor = std::make_unique<PluginAudioProcessor>();
    }

    juce::AudioProcessorValueTreeState& state() { return processor->parameterTree; }

    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* found = state().getParameter (id);
        jassert (found != nullptr);
        return *found;
    }

    /** Sets a parameter as a host does, by its raw value. */
    void setRaw (const juce::String& id, float raw)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (raw));
    }

    float raw (const juce::String& id) { return state().getRawParameterValue (id)->load(); }

    TemporaryDataRoot dataRoot;
    std::unique_ptr<PluginAudioProcessor> processor;
};

/** What a host hears from one parameter: "begin", "end" and the raw values set, in order. */
class HostEventLog : private juce::AudioProcessorParameter::Listener
{
public:
    explicit HostEventLog (juce::RangedAudioParameter& p) : parameter (p) { parameter.addListener (this); }
    ~HostEventLog() override { parameter.removeListener (this); }

    juce::String text() const
    {
        const std::lock_guard<std::mutex> guard (lock);
        return events.joinIntoString (" ");
    }

    void clear()
    {
        const std::lock_guard<std::mutex> guard (lock);
        events.clear();
    }

private:
    void parameterValueChanged (int, float value) override
    {
        const std::lock_guard<std::mutex> guard (lock);
        events.add (juce::String (juce::roundToInt (parameter.convertFrom0to1 (value))));
    }

    void parameterGestureChanged (int, bool starting) override
    {
        const std::lock_guard<std::mutex> guard (lock);
        events.add (starting ? "begin" : "end");
    }

    juce::RangedAudioParameter& parameter;
    mutable std::mutex lock;
    juce::StringArray events;
};

/** The bounding box of the pixels that are not fully transparent; empty when there are none. */
inline juce::Rectangle<int> paintedArea (const juce::Image& image)
{
    juce::Rectangle<int> area;
    bool any = false;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
            {
                area = any ? area.getUnion ({ x, y, 1, 1 }) : juce::Rectangle<int> (x, y, 1, 1);
                any = true;
            }

    return area;
}
