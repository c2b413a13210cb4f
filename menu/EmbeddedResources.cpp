#include "EmbeddedResources.h"

#include <BinaryData.h>

#include <future>
#include <map>
#include <mutex>

namespace tolvermarch
{

namespace
{
    /** Pictures being decoded ahead, by resource name. */
    struct DecodesAhead
    {
        std::mutex lock;
        std::map<juce::String, std::future<juce::Image>> pending;

        static DecodesAhead& get()
        {
            static DecodesAhead decodes;
            return decodes;
        }

        /** The decode of a picture still pending, taken out of the list; invalid when none is. */
        std::future<juce::Image> take (const juce::String& resourceName)
        {
            const std::lock_guard<std::mutex> guard (lock);
            std::future<juce::Image> taken;

            if (auto found = pending.find (resourceName); found != pending.end())
            {
                taken = std::move (found->second);
                pending.erase (found);
            }

            return taken;
        }
    };

    juce::int64 cacheKey (const void* data)
    {
        // The key juce::ImageCache::getFromMemory gives a picture: the data's address.
        return (juce::int64) (juce::pointer_sized_int) data;
    }
}

juce::Image EmbeddedResources::image (const juce::String& resourceName)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource (resourceName.toRawUTF8(), size);

    if (data == nullptr)
        return {};

    if (auto decode = DecodesAhead::get().take (resourceName); decode.valid())
    {
        // Added here, on the message thread: the cache's own timer is not safe to start elsewhere.
        auto decoded = decode.get();

        if (auto cached = juce::ImageCache::getFromHashCode (cacheKey (data)); cached.isValid())
            return cached;

        juce::ImageCache::addImageToCache (decoded, cacheKey (data));
        return decoded;
    }

    return juce::ImageCache::getFromMemory (data, size);
}

EmbeddedResources::DecodeAhead::DecodeAhead (const juce::StringArray& resourceNames)
{
    auto& decodes = DecodesAhead::get();

    for (const auto& name : resourceNames)
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource (name.toRawUTF8(), size);

        if (data == nullptr || juce::ImageCache::getFromHashCode (cacheKey (data)).isValid())
            continue;

        const std::lock_guard<std::mutex> guard (decodes.lock);

        if (decodes.pending.count (name) != 0)
            continue;

        // Only the embedded bytes are read there; the cache is touched on this thread.
        decodes.pending[name] = std::async (std::launch::async, [data, size]
        {
            return juce::ImageFileFormat::loadFrom (data, (size_t) size);
        });
        names.add (name);
    }
}

EmbeddedResources::DecodeAhead::~DecodeAhead()
{
    // Waits for what nobody asked for yet and keeps it in the cache for the first paint.
    for (const auto& name : names)
        image (name);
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
