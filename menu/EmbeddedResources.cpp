#include "EmbeddedResources.h"

#include <BinaryData.h>

#include <map>

namespace tolvermarch
{

juce::Image EmbeddedResources::image (const juce::String& resourceName)
{
    int size = 0;

    if (const auto* data = BinaryData::getNamedResource (resourceName.toRawUTF8(), size))
        return juce::ImageCache::getFromMemory (data, size);

    return {};
}

namespace
{
    /** Typefaces made from embedded fonts. Deleted with JUCE's other shutdown objects,
        so nothing of JUCE's outlives its leak checks. */
    class TypefaceCache : private juce::DeletedAtShutdown
    {
    public:
        ~TypefaceCache() override { clearSingletonInstance(); }

        juce::Typeface::Ptr get (const juce::String& resourceName)
        {
            const juce::ScopedLock guard (lock);

            if (auto found = made.find (resourceName); found != made.end())
                return found->second;

            int size = 0;
            juce::Typeface::Ptr face;

            if (const auto* data = BinaryData::getNamedResource (resourceName.toRawUTF8(), size))
                face = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);

            made[resourceName] = face;
            return face;
        }

        JUCE_DECLARE_SINGLETON (TypefaceCache, false)

    private:
        juce::CriticalSection lock;
        std::map<juce::String, juce::Typeface::Ptr> made;
    };

    JUCE_IMPLEMENT_SINGLETON (TypefaceCache)
}

juce::Typeface::Ptr EmbeddedResources::typeface (const juce::String& resourceName)
{
    return TypefaceCache::getInstance()->get (resourceName);
}

} // namespace tolvermarch
