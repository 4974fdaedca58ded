#pragma once

// Looking up the editors' shared images and each editor's fonts by the designer's file names.
// On a display of twice the pixel density the "@2x" variant of an image is tried first.

#include "plugin/PluginProcessorBase.h"

#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace zorv::vortan
{

/** Decodes the image of a key, stores it in the cache and returns it, or returns null. Runs
    with the cache's lock held, so it must not take it again. */
using ImageLoader = std::function<EnhancedImage*(SharedImageCache& cache, const juce::String& key)>;

/** Keyed by the folded font file name. */
using FontMap = std::map<juce::String, juce::Font>;

/** "skins/Knob.png" -> "Knob@2x.png": the folder goes, "@2x" is added once before the
    extension. */
juce::String doubleResolutionName(const juce::String& fileName);

/** The cached image of fileName, loaded on demand: under the cache's lock, the "@2x" variant
    first when doubleResolution is set, then the plain name; null when neither loads. The
    pointer stays valid while the cache holds the entry. */
EnhancedImage* findImage(SharedImageCache& cache, const juce::String& fileName,
                         bool doubleResolution, const ImageLoader& loader);

/** The typeface of an embedded font, made from its data once for the process (until the
    framework shuts down) and shared by every editor's font map; null when the data is not a
    font. Message thread. */
juce::Typeface::Ptr embeddedTypeface(const juce::String& name, const void* data, size_t size);

/** A decoded image for a key, marked double-resolution when the key names a "@2x" variant;
    null when the data does not decode. */
std::shared_ptr<EnhancedImage> decodeImage(const juce::String& key, const void* data, size_t size);

/** The bytes a PNG's pixels take decoded (4 a pixel), read from its header; 0 when the data is
    not a PNG. */
size_t decodedPngBytes(const void* data, size_t size);

/** Decodes a set of embedded pictures on worker threads while an editor builds itself, largest
    first. Asked for a picture no worker has begun, the asking thread decodes it itself; one a
    worker is decoding is waited for. The workers never touch the shared cache: what they decode
    stays here until finish() hands it over. */
class ImagePreloader
{
public:
    struct Source
    {
        juce::String key;
        const void* data = nullptr;
        size_t size = 0;
    };

    ImagePreloader(std::vector<Source> sources, int workers);
    ~ImagePreloader();
    ImagePreloader(const ImagePreloader&) = delete;
    ImagePreloader& operator=(const ImagePreloader&) = delete;

    /** True when the key is one of the set's. */
    bool holds(const juce::String& key) const;
    /** The key's decoded picture, decoding or waiting for it as needed; null when the key is not
        the set's or its data does not decode. */
    std::shared_ptr<EnhancedImage> take(const juce::String& key);
    /** Stops the workers once their present picture is done and puts every decoded picture the
        cache lacks into it. The caller holds the cache's lock. */
    void finish(SharedImageCache& cache);

private:
    enum State : int { waiting, decoding, done };
    struct Slot
    {
        Source source;
        std::atomic<int> state{waiting};
        std::shared_ptr<EnhancedImage> image;
    };
    void decode(Slot& slot);
    void work();
    /** Each worker ends once its present picture is done. */
    void stopWorkers();

    std::vector<std::unique_ptr<Slot>> slots;
    std::map<juce::String, Slot*> byKey;
    std::atomic<size_t> next{0};
    std::mutex doneMutex;
    std::condition_variable doneSignal;
    std::vector<std::thread> threads;
};

/** Image files numbered from 0, as image sets name them: "file_name_initial", then the index
    padded with zeros to "number_of_index_digits" (5), then "." and "file_extension". */
struct NumberedImageNames
{
    juce::String initial, extension;
    int digits = 5;

    /** Reads the three keys; false when the set lacks the name start or the extension. */
    bool read(const juce::DynamicObject& images);
    /** "Knob_" 7 "png" -> "Knob_00007.png". */
    juce::String name(int index) const;
};

/** The font of fileName's key, or null. */
juce::Font* findFont(FontMap& fonts, const juce::String& fileName);

} // namespace zorv::vortan
