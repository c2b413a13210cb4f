#include "EmbeddedResources.h"

#include <BinaryData.h>

#include <map>

namespace tolvermarch
{

namespace
{
    /** Pictures decoded once and shared by every editor. JUCE's image cache would do the
        same with a timer, which JUCE then destroys at its shutdown on whatever thread a
        host releases the last instance on (not the message thread in a Linux VST3 host):
        this store runs none, and lets go of its pictures when the last editor closes. */
    class ImageStore : private juce::DeletedAtShutdown
    {
    public:
        ~ImageStore() override { clearSingletonInstance(); }

        juce::Image get (const juce::String& resourceName)
        {
            const juce::ScopedLock guard (lock);

            if (auto found = decoded.find (resourceName); found != decoded.end())
                return found->second;

            int size = 0;
            juce::Image picture;

            if (const auto* data = BinaryData::getNamedResource (resourceName.toRawUTF8(), size))
                picture = juce::ImageFileFormat::loadFrom (data, (size_t) size);

            if (picture.isValid())
                decoded[resourceName] = picture;

            return picture;
        }

        void releaseUnused()
        {
            const juce::ScopedLock guard (lock);

            for (auto it = decoded.begin(); it != decoded.end();)
                it = it->second.getReferenceCount() <= 1 ? decoded.erase (it) : std::next (it);
        }

        juce::Array<juce::Image> held()
        {
            const juce::ScopedLock guard (lock);
            juce::Array<juce::Image> pictures;

            for (const auto& entry : decoded)
                pictures.add (entry.second);

            return pictures;
        }

        JUCE_DECLARE_SINGLETON (ImageStore, false)

    private:
        juce::CriticalSection lock;
        std::map<juce::String, juce::Image> decoded;
    };

    JUCE_IMPLEMENT_SINGLETON (ImageStore)
}

juce::Image EmbeddedResources::image (const juce::String& resourceName)
{
    return ImageStore::getInstance()->get (resourceName);
}

void EmbeddedResources::releaseUnusedImages()
{
    if (auto* store = ImageStore::getInstanceWithoutCreating())
        store->releaseUnused();
}

juce::Array<juce::Image> EmbeddedResources::heldImages()
{
    if (auto* store = ImageStore::getInstanceWithoutCreating())
        return store->held();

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
