#include "EmbeddedResources.h"

#include <BinaryData.h>

#include <future>
#include <map>
#include <mutex>

namespace tolvermarch
{

namespace
{
    /** Pictures decoded once and shared by every editor. JUCE's image cache would do the
        same with a timer, which JUCE then destroys at its shutdown on whatever thread a
        host releases the last instance on (not the message thread in a Linux VST3 host):
        this store runs none, and lets go of its pictures when the last editor closes.
        Any thread may ask; a picture asked for while another thread decodes it is waited
        for, not decoded twice, and no decode holds the store's lock. */
    class ImageStore : private juce::DeletedAtShutdown
    {
    public:
        ~ImageStore() override { clearSingletonInstance(); }

        juce::Image get (const juce::String& resourceName)
        {
            std::promise<juce::Image> decode;
            Decoded known;

            {
                const std::lock_guard<std::mutex> guard (lock);

                if (auto found = pictures.find (resourceName); found != pictures.end())
                    known = found->second;
                else
                    pictures[resourceName] = decode.get_future().share();
            }

            if (known.valid())
                return known.get();

            int size = 0;
            juce::Image picture;

            if (const auto* data = BinaryData::getNamedResource (resourceName.toRawUTF8(), size))
                picture = juce::ImageFileFormat::loadFrom (data, (size_t) size);

            decode.set_value (picture);
            return picture;
        }

        bool holds (const juce::String& resourceName)
        {
            const std::lock_guard<std::mutex> guard (lock);
            return pictures.count (resourceName) != 0;
        }

        void releaseUnused()
        {
            const std::lock_guard<std::mutex> guard (lock);

            for (auto it = pictures.begin(); it != pictures.end();)
                it = isReady (it->second) && it->second.get().getReferenceCount() <= 1 ? pictures.erase (it)
                                                                                         : std::next (it);
        }

        juce::Array<juce::Image> held()
        {
            const std::lock_guard<std::mutex> guard (lock);
            juce::Array<juce::Image> decoded;

            for (const auto& entry : pictures)
                if (isReady (entry.second) && entry.second.get().isValid())
                    decoded.add (entry.second.get());

            return decoded;
        }

        JUCE_DECLARE_SINGLETON (ImageStore, false)

    private:
        using Decoded = std::shared_future<juce::Image>;

        static bool isReady (const Decoded& picture)
        {
            return picture.wait_for (std::chrono::seconds (0)) == std::future_status::ready;
        }

        std::mutex lock;
        std::map<juce::String, Decoded> pictures;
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

bool EmbeddedResources::isHeld (const juce::String& resourceName)
{
    auto* store = ImageStore::getInstanceWithoutCreating();
    return store != nullptr && store->holds (resourceName);
}

EmbeddedResources::DecodeAhead::DecodeAhead (const juce::StringArray& resourceNames)
{
    auto* store = ImageStore::getInstance();

    for (const auto& name : resourceNames)
        if (! store->holds (name))
            decodes.push_back (std::async (std::launch::async, [store, name] { store->get (name); }));
}

EmbeddedResources::DecodeAhead::~DecodeAhead()
{
    // No decode outlives the object, so none can outlive the store.
    for (auto& decode : decodes)
        decode.wait();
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
