#include "ui/runtime/ImageCache.h"

#include "plugin/ResourceNames.h"
#include "ui/runtime/NameFolding.h"

#include <zlib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if JUCE_LINUX
#include <sys/mman.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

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

namespace
{
juce::uint32 bigEndian32(const juce::uint8* p)
{
    return (juce::uint32(p[0]) << 24) | (juce::uint32(p[1]) << 16) | (juce::uint32(p[2]) << 8) |
           juce::uint32(p[3]);
}

juce::uint32 load32(const juce::uint8* p)
{
    juce::uint32 v;
    std::memcpy(&v, p, 4);
    return v;
}

void store32(juce::uint8* p, juce::uint32 v)
{
    std::memcpy(p, &v, 4);
}

/** The four byte sums of two words, each modulo 256. */
juce::uint32 addBytes(juce::uint32 a, juce::uint32 b)
{
    return ((a & 0x7f7f7f7fu) + (b & 0x7f7f7f7fu)) ^ ((a ^ b) & 0x80808080u);
}

/** The four byte means of two words, each rounded down. */
juce::uint32 meanBytes(juce::uint32 a, juce::uint32 b)
{
    return (a & b) + (((a ^ b) & 0xfefefefeu) >> 1);
}

/** Undoes the Paeth filter of a row of 4-byte pixels: each byte gets the one of left, up and
    up-left nearest left + up - up-left (ties in that order). A pixel depends on the one before,
    so where there are vector registers its four bytes are done together. */
void unpaethRow(juce::uint8* row, const juce::uint8* above, size_t length)
{
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    __m128i a = zero, c = zero;
    for (size_t i = 0; i < length; i += 4)
    {
        const __m128i b = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(load32(above + i))), zero);
        const __m128i x = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(load32(row + i))), zero);
        const __m128i toB = _mm_sub_epi16(b, c), toA = _mm_sub_epi16(a, c);
        const __m128i both = _mm_add_epi16(toB, toA);
        const __m128i pa = _mm_max_epi16(toB, _mm_sub_epi16(zero, toB));
        const __m128i pb = _mm_max_epi16(toA, _mm_sub_epi16(zero, toA));
        const __m128i pc = _mm_max_epi16(both, _mm_sub_epi16(zero, both));
        const __m128i least = _mm_min_epi16(_mm_min_epi16(pa, pb), pc);
        const __m128i takeA = _mm_cmpeq_epi16(pa, least);
        const __m128i takeB = _mm_andnot_si128(takeA, _mm_cmpeq_epi16(pb, least));
        const __m128i takeC = _mm_andnot_si128(_mm_or_si128(takeA, takeB), _mm_set1_epi16(-1));
        const __m128i predicted = _mm_or_si128(_mm_or_si128(_mm_and_si128(takeA, a), _mm_and_si128(takeB, b)),
                                               _mm_and_si128(takeC, c));
        const __m128i pixel = _mm_and_si128(_mm_add_epi16(x, predicted), _mm_set1_epi16(0xff));
        store32(row + i, static_cast<juce::uint32>(_mm_cvtsi128_si32(_mm_packus_epi16(pixel, zero))));
        a = pixel;
        c = b;
    }
#else
    for (size_t i = 0; i < length; ++i)
    {
        const int a = i >= 4 ? row[i - 4] : 0, b = above[i], c = i >= 4 ? above[i - 4] : 0;
        const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
        row[i] = juce::uint8(row[i] + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c));
    }
#endif
}

/** Undoes a PNG row filter of 4-byte pixels in place, given the row above (zeros for the first).
    The sub and average filters take a pixel at a time, four byte sums in one word. */
bool unfilterRow(juce::uint8 filter, juce::uint8* row, const juce::uint8* above, size_t length)
{
    switch (filter)
    {
    case 0:
        return true;
    case 1:
    {
        juce::uint32 left = 0;
        for (size_t i = 0; i < length; i += 4)
        {
            left = addBytes(load32(row + i), left);
            store32(row + i, left);
        }
        return true;
    }
    case 2:
        for (size_t i = 0; i < length; i += 4) store32(row + i, addBytes(load32(row + i), load32(above + i)));
        return true;
    case 3:
    {
        juce::uint32 left = 0;
        for (size_t i = 0; i < length; i += 4)
        {
            left = addBytes(load32(row + i), meanBytes(left, load32(above + i)));
            store32(row + i, left);
        }
        return true;
    }
    case 4:
        unpaethRow(row, above, length);
        return true;
    default:
        return false;
    }
}

/** The framework's premultiplied pixel (PixelARGB's native word) of straight red, green, blue
    and alpha, each colour rounded as PixelARGB::premultiply rounds it; red and blue are scaled
    in one product. */
juce::uint32 premultipliedArgb(juce::uint32 r, juce::uint32 g, juce::uint32 b, juce::uint32 a)
{
    if (a == 0) return 0;
    const juce::uint32 rb = (r << 16) | b, green = g << 8;
    if (a == 255) return 0xff000000u | rb | green;
    return (a << 24) | (((rb * a + 0x007f007fu) >> 8) & 0x00ff00ffu) | ((g * a + 0x7fu) & 0xff00u);
}

/** A row of straight RGBA bytes as the framework's premultiplied pixels, four at a time in
    vector registers where there are (and the pixels lie next to each other). */
void premultiplyRow(const juce::uint8* source, juce::uint8* target, int width, size_t stride)
{
    int x = 0;
#if defined(__SSE2__)
    if (stride == 4)
    {
        const __m128i zero = _mm_setzero_si128(), alphas = _mm_set1_epi32(static_cast<int>(0xff000000u));
        const __m128i alphaGreen = _mm_set1_epi32(static_cast<int>(0xff00ff00u)), redBlue = _mm_set1_epi32(0x00ff00ff);
        const __m128i half = _mm_set1_epi16(0x7f);
        for (; x + 4 <= width; x += 4, source += 16, target += 16)
        {
            const __m128i rgba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
            const __m128i br = _mm_and_si128(rgba, redBlue);
            const __m128i argb = _mm_or_si128(_mm_and_si128(rgba, alphaGreen),
                                              _mm_or_si128(_mm_srli_epi32(br, 16), _mm_slli_epi32(br, 16)));
            // Each colour c of alpha a becomes (c * a + 0x7f) >> 8, sixteen bits a channel.
            const __m128i low = _mm_unpacklo_epi8(argb, zero), high = _mm_unpackhi_epi8(argb, zero);
            const __m128i lowAlpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(low, 0xff), 0xff);
            const __m128i highAlpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(high, 0xff), 0xff);
            const __m128i scaled = _mm_packus_epi16(
                _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(low, lowAlpha), half), 8),
                _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(high, highAlpha), half), 8));
            const __m128i multiplied = _mm_or_si128(_mm_andnot_si128(alphas, scaled), _mm_and_si128(argb, alphas));
            // An opaque pixel stays as it is.
            const __m128i opaque = _mm_cmpeq_epi32(_mm_and_si128(argb, alphas), alphas);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(target),
                             _mm_or_si128(_mm_and_si128(opaque, argb), _mm_andnot_si128(opaque, multiplied)));
        }
    }
#endif
    for (; x < width; ++x, source += 4, target += stride)
        store32(target, premultipliedArgb(source[0], source[1], source[2], source[3]));
}

#if JUCE_LINUX
/** The pixels of a large ARGB picture in memory of their own, in pages of 2 MB where the system
    has them: a sprite of tens of megabytes is then touched in a few dozen page faults instead of
    thousands, which on some systems cost more than decoding the picture, and a knob sprite of
    two megabytes in one or two instead of five hundred. */
class LargePixelData : public juce::ImagePixelData
{
public:
    static constexpr size_t kPage = size_t(2) << 20;
    /** Pictures from half a page on are worth the rest of their last page. */
    static constexpr size_t kThreshold = kPage / 2;

    LargePixelData(int w, int h) : juce::ImagePixelData(juce::Image::ARGB, w, h), lineStride(4 * w)
    {
        const size_t bytes = static_cast<size_t>(lineStride) * static_cast<size_t>(h);
        mapped = (bytes + kPage - 1) / kPage * kPage + kPage;
        void* at = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (at == MAP_FAILED)
        {
            mapped = 0;
            return;
        }
        mapping = static_cast<juce::uint8*>(at);
        const auto address = reinterpret_cast<std::uintptr_t>(at);
        pixels = mapping + ((kPage - address % kPage) % kPage);
        madvise(pixels, mapped - kPage, MADV_HUGEPAGE);
    }
    ~LargePixelData() override
    {
        if (mapping != nullptr) munmap(mapping, mapped);
    }
    LargePixelData(const LargePixelData&) = delete;
    LargePixelData& operator=(const LargePixelData&) = delete;

    bool holdsPixels() const { return pixels != nullptr; }

    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override
    {
        sendDataChangeMessage();
        return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer>(juce::Image(*this));
    }
    Ptr clone() override
    {
        juce::Image copy(juce::Image::ARGB, width, height, false);
        const juce::Image::BitmapData target(copy, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < height; ++y)
            std::memcpy(target.getLinePointer(y),
                        pixels + static_cast<size_t>(y) * static_cast<size_t>(lineStride),
                        static_cast<size_t>(lineStride));
        return copy.getPixelData();
    }
    std::unique_ptr<juce::ImageType> createType() const override
    {
        return std::make_unique<juce::SoftwareImageType>();
    }
    void initialiseBitmapData(juce::Image::BitmapData& bitmap, int x, int y,
                              juce::Image::BitmapData::ReadWriteMode mode) override
    {
        const size_t offset =
            static_cast<size_t>(x) * 4 + static_cast<size_t>(y) * static_cast<size_t>(lineStride);
        bitmap.data = pixels + offset;
        bitmap.size = static_cast<size_t>(height) * static_cast<size_t>(lineStride) - offset;
        bitmap.pixelFormat = pixelFormat;
        bitmap.lineStride = lineStride;
        bitmap.pixelStride = 4;
        if (mode != juce::Image::BitmapData::readOnly) sendDataChangeMessage();
    }

private:
    const int lineStride;
    juce::uint8* mapping = nullptr;
    juce::uint8* pixels = nullptr;
    size_t mapped = 0;
};
#endif

/** An ARGB picture to be filled, its pixels not cleared. */
juce::Image uninitialisedPicture(int width, int height)
{
#if JUCE_LINUX
    if (static_cast<size_t>(width) * static_cast<size_t>(height) * 4 >= LargePixelData::kThreshold)
    {
        juce::ReferenceCountedObjectPtr<LargePixelData> large(new LargePixelData(width, height));
        if (large->holdsPixels()) return juce::Image(juce::ImagePixelData::Ptr(large.get()));
    }
#endif
    return juce::Image(juce::Image::ARGB, width, height, false);
}

/** The plain kind of PNG the editor's pictures are (8-bit RGBA, not interlaced, nothing but
    IHDR, IDAT and IEND), decoded row by row straight into the picture, pixel for pixel as the
    framework's decoder makes it but without its full-size intermediate copy: for the largest
    sprites that copy costs as much as the decoding. An invalid image for any other file. */
juce::Image decodePlainPng(const void* data, size_t size)
{
    static constexpr juce::uint8 signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto* bytes = static_cast<const juce::uint8*>(data);
    if (data == nullptr || size < 8 || std::memcmp(bytes, signature, 8) != 0) return {};
    int width = 0, height = 0;
    std::vector<std::pair<const juce::uint8*, size_t>> packed;
    bool ended = false;
    for (size_t at = 8; !ended;)
    {
        if (size - at < 12) return {};
        const size_t length = bigEndian32(bytes + at);
        if (length > size - at - 12) return {};
        const char* type = reinterpret_cast<const char*>(bytes + at + 4);
        const juce::uint8* body = bytes + at + 8;
        if (std::memcmp(type, "IHDR", 4) == 0)
        {
            const juce::uint32 w = bigEndian32(body), h = bigEndian32(body + 4);
            if (length != 13 || w == 0 || h == 0 || w > 32768 || h > 32768 || body[8] != 8 || body[9] != 6 ||
                body[10] != 0 || body[11] != 0 || body[12] != 0)
                return {};
            width = static_cast<int>(w);
            height = static_cast<int>(h);
        }
        else if (std::memcmp(type, "IDAT", 4) == 0 && width > 0)
            packed.emplace_back(body, length);
        else if (std::memcmp(type, "IEND", 4) == 0)
            ended = true;
        else
            return {};
        at += 12 + length;
    }
    if (packed.empty()) return {};

    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return {};
    // The pictures are the program's own read-only data: the stream's checksum, a fifth of the
    // decoding time of a large sprite, is not computed.
    inflateValidate(&stream, 0);
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    std::vector<juce::uint8> rows(2 * (rowBytes + 1), 0);
    juce::uint8* row = rows.data();
    juce::uint8* above = rows.data() + rowBytes + 1;
    size_t nextChunk = 0;
    juce::Image image = uninitialisedPicture(width, height);
    bool failed = !image.isValid();
    {
        const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::writeOnly);
        const size_t stride = static_cast<size_t>(pixels.pixelStride);
        for (int y = 0; y < height && !failed; ++y)
        {
            stream.next_out = row;
            stream.avail_out = static_cast<uInt>(rowBytes + 1);
            while (stream.avail_out > 0 && !failed)
            {
                if (stream.avail_in == 0 && nextChunk < packed.size())
                {
                    stream.next_in = const_cast<Bytef*>(packed[nextChunk].first);
                    stream.avail_in = static_cast<uInt>(packed[nextChunk].second);
                    ++nextChunk;
                }
                const int result = inflate(&stream, Z_NO_FLUSH);
                if (result == Z_STREAM_END ? stream.avail_out > 0 : result != Z_OK) failed = true;
            }
            if (failed || !unfilterRow(row[0], row + 1, above + 1, rowBytes))
            {
                failed = true;
                break;
            }
            premultiplyRow(row + 1, pixels.getLinePointer(y), width, stride);
            std::swap(row, above);
        }
    }
    inflateEnd(&stream);
    if (failed) return {};
    image.getProperties()->set("originalImageHadAlpha", true);
    return image;
}
} // namespace

size_t decodedPngBytes(const void* data, size_t size)
{
    static constexpr juce::uint8 signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto* bytes = static_cast<const juce::uint8*>(data);
    if (data == nullptr || size < 24 || std::memcmp(bytes, signature, 8) != 0 ||
        std::memcmp(bytes + 12, "IHDR", 4) != 0)
        return 0;
    return static_cast<size_t>(bigEndian32(bytes + 16)) * static_cast<size_t>(bigEndian32(bytes + 20)) * 4;
}

std::shared_ptr<EnhancedImage> decodeImage(const juce::String& key, const void* data, size_t size)
{
    juce::Image image = decodePlainPng(data, size);
    if (!image.isValid()) image = juce::ImageFileFormat::loadFrom(data, size);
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
