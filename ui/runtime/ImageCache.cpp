#include "ui/runtime/ImageCache.h"

#include "ui/runtime/NameFolding.h"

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

std::shared_ptr<EnhancedImage> decodeImage(const juce::String& key, const void* data, size_t size)
{
    juce::Image image = juce::ImageFileFormat::loadFrom(data, size);
    if (!image.isValid()) return nullptr;
    auto result = std::make_shared<EnhancedImage>();
    result->image = std::move(image);
    result->isDoubleResolution = key.contains("@2x");
    return result;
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
