#include "EmbeddedResources.h"

#include <BinaryData.h>

#include <map>
#include <mutex>

namespace tolvermarch
{

juce::Image EmbeddedResources::image (const juce::String& resourceName)
{
    int size = 0;

    if (const auto* data = BinaryData::getNamedResource (resourceName.toRawUTF8(), size))
        return juce::ImageCache::getFromMemory (data, size);

    return {};
}

juce::Typeface::Ptr EmbeddedResources::typeface (const juce::String& resourceName)
{
    static std::mutex lock;
    static std::map<juce::String, juce::Typeface::Ptr> made;

    const std::lock_guard<std::mutex> guard (lock);

    if (auto found = made.find (resourceName); found != made.end())
        return found->second;

    int size = 0;
    juce::Typeface::Ptr face;

    if (const auto* data = BinaryData::getNamedResource (resourceName.toRawUTF8(), size))
        face = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);

    made[resourceName] = face;
    return face;
}

} // namespace tolvermarch
