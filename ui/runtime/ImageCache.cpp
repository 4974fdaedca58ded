#include "ui/runtime/ImageCache.h"

#include "plugin/ResourceNames.h"
#include "ui/runtime/NameFolding.h"

#include <algorithm>

namespace zorv::vortan
{

namespace
{
EnhancedImage* cachedOrLoaded(SharedImageCache& cache, const juce::String& key,
                              const ImageLoader& loader)
{
    const auto found = cache.images.find(key);
    if (found != cache.images.end() && found->second != nullptr && found->second->image.isValid())
        return found->second.get();
    return loader ? loader(cache, key) : nullptr;
}
} // namespace

juce::String doubleResolutionName(const juce::String& fileName)
{
    const juce::String file = fileName.fromLastOccurrenceOf("/", false, false)
                                  .fromLastOccurrenceOf("\\", false, false);
    const int dot = file.lastIndexOfChar('.');
    const juce::String stem = dot < 0 ? file : file.substring(0, dot);
    const juce::String extension = dot < 0 ? juce::String() : file.substring(dot);
    return (stem.endsWith("@2x") ? stem : stem + "@2x") + extension;
}

EnhancedImage* findImage(SharedImageCache& cache, const juce::String& fileName,
                         bool doubleResolution, const ImageLoader& loader)
{
    std::lock_guard<std::mutex> lock(cache.accessMutex);
    if (doubleResolution)
        if (EnhancedImage* image = cachedOrLoaded(cache, foldImageKey(doubleResolutionName(fileName)), loader))
            return image;
    return cachedOrLoaded(cache, foldImageKey(fileName), loader);
}

namespace
{
/** The typefaces made so far, by font name and data; gone when the framework shuts down. */
class EmbeddedTypefaces : public juce::DeletedAtShutdown
{
public:
    ~EmbeddedTypefaces() override { clearSingletonInstance(); }
    std::map<std::pair<juce::String, const void*>, juce::Typeface::Ptr> typefaces;
    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL(EmbeddedTypefaces)
};
JUCE_IMPLEMENT_SINGLETON(EmbeddedTypefaces)
} // namespace

juce::Typeface::Ptr embeddedTypeface(const juce::String& name, const void* data, size_t size)
{
    auto& typefaces = EmbeddedTypefaces::getInstance()->typefaces;
    const auto key = std::make_pair(name, data);
    if (const auto found = typefaces.find(key); found != typefaces.end()) return found->second;
    juce::Typeface::Ptr typeface = juce::Typeface::createSystemTypefaceFor(data, size);
    if (typeface != nullptr) typefaces[key] = typeface;
    return typeface;
}

std::shared_ptr<EnhancedImage> decodeImage(const juce::String& key, const void* data, size_t size)
{
    juce::Image image = juce::ImageFileFormat::loadFrom(data, size);
    if (!image.isValid()) return nullptr;
    auto result = std::make_shared<EnhancedImage>();
    result->image = std::move(image);
    result->isDoubleResolution = isDoubleResolutionKey(key.toRawUTF8());
    return result;
}

ImagePreloader::ImagePreloader(std::vector<Source> sources, int workers)
{
    std::sort(sources.begin(), sources.end(), [](const Source& a, const Source& b) { return a.size > b.size; });
    for (Source& source : sources)
    {
        auto slot = std::make_unique<Slot>();
        slot->source = std::move(source);
        byKey.emplace(slot->source.key, slot.get());
        slots.push_back(std::move(slot));
    }
    for (int i = 0; i < workers && i < static_cast<int>(slots.size()); ++i) threads.emplace_back([this] { work(); });
}

ImagePreloader::~ImagePreloader()
{
    stopWorkers();
}

void ImagePreloader::stopWorkers()
{
    next.store(slots.size());
    for (std::thread& thread : threads) thread.join();
    threads.clear();
}

void ImagePreloader::decode(Slot& slot)
{
    slot.image = decodeImage(slot.source.key, slot.source.data, slot.source.size);
    {
        std::lock_guard<std::mutex> lock(doneMutex);
        slot.state.store(done);
    }
    doneSignal.notify_all();
}

void ImagePreloader::work()
{
    for (size_t i = next++; i < slots.size(); i = next++)
    {
        int expected = waiting;
        if (slots[i]->state.compare_exchange_strong(expected, decoding)) decode(*slots[i]);
    }
}

bool ImagePreloader::holds(const juce::String& key) const
{
    return byKey.find(key) != byKey.end();
}

std::shared_ptr<EnhancedImage> ImagePreloader::take(const juce::String& key)
{
    const auto found = byKey.find(key);
    if (found == byKey.end()) return nullptr;
    Slot& slot = *found->second;
    int expected = waiting;
    if (slot.state.compare_exchange_strong(expected, decoding))
    {
        decode(slot);
    }
    else
    {
        std::unique_lock<std::mutex> lock(doneMutex);
        doneSignal.wait(lock, [&slot] { return slot.state.load() == done; });
    }
    return slot.image;
}

void ImagePreloader::finish(SharedImageCache& cache)
{
    // What no one has begun stays undecoded: the cache's loader decodes it when it is asked for.
    stopWorkers();
    for (const auto& slot : slots)
        if (slot->image != nullptr && cache.images.find(slot->source.key) == cache.images.end())
            cache.images.emplace(slot->source.key, slot->image);
}

bool NumberedImageNames::read(const juce::DynamicObject& images)
{
    if (!images.hasProperty("file_name_initial") || !images.hasProperty("file_extension")) return false;
    initial = images.getProperty("file_name_initial").toString();
    extension = images.getProperty("file_extension").toString();
    if (images.hasProperty("number_of_index_digits"))
        digits = static_cast<int>(images.getProperty("number_of_index_digits"));
    return true;
}

juce::String NumberedImageNames::name(int index) const
{
    return initial + juce::String(index).paddedLeft('0', digits) + "." + extension;
}

juce::Font* findFont(FontMap& fonts, const juce::String& fileName)
{
    const auto found = fonts.find(foldName(fileName));
    return found == fonts.end() ? nullptr : &found->second;
}

} // namespace zorv::vortan
