/*
 * Covers the way from a picture's file name to decoded pixels: names are folded into keys, the
 * shared cache is searched, a loader is called on a miss, and the result is kept for the next
 * editor. Further tests run the preloader with and without worker threads and compare the decoder
 * with JUCE's own, byte by byte. Most pictures are small PNGs made in memory; the decoder test
 * also goes through the embedded ones. The last test applies the same kind of name folding to
 * fonts.
 */
#include "ui/runtime/ImageCache.h"

#include "plugin/ResourceRegistry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace zorv::vortan
{
namespace
{

// Encodes a 4 by 4 picture of one colour as PNG. The format is lossless, so tests can decode the
// block and compare pixels with the colour they passed in.
juce::MemoryBlock flatPng(juce::Colour colour)
{
    // The image is created without being cleared, as the next line fills every pixel.
    juce::Image image(juce::Image::ARGB, 4, 4, false);
    image.clear(image.getBounds(), colour);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(image, out);
    return out.getMemoryBlock();
}

// Stands in for the product editor: knows the images of a set of keys, decodes on request
// and records every key asked for.
struct TestImageSource
{
    std::set<juce::String> available;
    std::vector<juce::String> asked;
    int decoded = 0;

    // The returned function captures this object by pointer, so the source has to outlive it.
    ImageLoader loader()
    {
        return [this](SharedImageCache& cache, const juce::String& key) -> EnhancedImage* {
            // Recorded before the availability check, so that keys without a picture show up in
            // the list too.
            asked.push_back(key);
            if (available.count(key) == 0) return nullptr;
            const juce::MemoryBlock png = flatPng(juce::Colours::red);
            auto image = decodeImage(key, png.getData(), png.getSize());
            ++decoded;
            // The cache takes shared ownership here. The plain pointer returned next stays valid
            // only as long as some owner, such as this entry, keeps the picture.
            cache.images[key] = image;
            return image.get();
        };
    }
};

// The suffix goes before the last dot, or at the end when there is none. A name that already has
// it stays as it is, and a folder in front is dropped with either kind of slash.
TEST(ImageCache, NamesTheDoubleResolutionVariant)
{
    struct Case
    {
        const char* name;
        const char* variant;
    };
    const Case cases[] = {
        {"Smooth Knob Medium.png", "Smooth Knob Medium@2x.png"},
        {"Knob@2x.png", "Knob@2x.png"},
        {"skins/Knob.png", "Knob@2x.png"},
        {"skins\\Knob.png", "Knob@2x.png"},
        {"a.b.png", "a.b@2x.png"},
        {"knob", "knob@2x"},
    };
    for (const Case& c : cases) EXPECT_EQ(doubleResolutionName(c.name), c.variant) << c.name;
}

TEST(ImageCache, TriesTheVariantFirstOnlyAtDoubleResolution)
{
    struct Case
    {
        const char* name;
        bool doubleResolution;
        std::vector<const char*> available;
        std::vector<const char*> asked;
        const char* found; // key of the entry returned, "" for none
        bool foundIsDouble;
    };
    const Case cases[] = {
        {"Smooth Knob Medium.png", false, {"smooth_knob_medium_png", "smooth_knob_medium@2x_png"},
         {"smooth_knob_medium_png"}, "smooth_knob_medium_png", false},
        {"Smooth Knob Medium.png", true, {"smooth_knob_medium_png", "smooth_knob_medium@2x_png"},
         {"smooth_knob_medium@2x_png"}, "smooth_knob_medium@2x_png", true},
        {"Smooth Knob Medium.png", true, {"smooth_knob_medium_png"},
         {"smooth_knob_medium@2x_png", "smooth_knob_medium_png"}, "smooth_knob_medium_png", false},
        {"Knob@2x.png", true, {}, {"knob@2x_png", "knob@2x_png"}, "", false},
        {"skins/Knob.png", true, {"skinsknob_png"}, {"knob@2x_png", "skinsknob_png"}, "skinsknob_png", false},
        {"Missing.png", false, {}, {"missing_png"}, "", false},
    };
    for (const Case& c : cases)
    {
        // Each case starts with an empty cache, because a picture left from an earlier case would
        // be found without asking the loader.
        SharedImageCache cache;
        TestImageSource source;
        for (const char* key : c.available) source.available.insert(key);
        EnhancedImage* image = findImage(cache, c.name, c.doubleResolution, source.loader());
        const std::vector<juce::String> asked(c.asked.begin(), c.asked.end());
        EXPECT_EQ(source.asked, asked) << c.name;
        if (juce::String(c.found).isEmpty())
        {
            EXPECT_EQ(image, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(image, nullptr) << c.name;
        // The result has to be the very entry held by the cache, not a copy of it.
        EXPECT_EQ(image, cache.images[c.found].get()) << c.name;
        EXPECT_EQ(image->isDoubleResolution, c.foundIsDouble) << c.name;
        EXPECT_TRUE(image->image.isValid()) << c.name;
    }
}

// The names differ in case but fold to the same key. The second search ends in the cache, so its
// loader is never called, and both editors get the same object.
TEST(ImageCache, TwoEditorsDecodeASharedImageOnce)
{
    SharedImageCache cache;
    TestImageSource first, second;
    first.available = second.available = {"knob_png"};
    EnhancedImage* a = findImage(cache, "Knob.png", false, first.loader());
    EnhancedImage* b = findImage(cache, "knob.png", false, second.loader());
    EXPECT_EQ(a, b);
    EXPECT_EQ(first.decoded + second.decoded, 1);
    EXPECT_TRUE(second.asked.empty());
}

// An entry can exist while its image is still invalid. Finding the key is therefore not enough:
// the loader has to run and replace the entry.
TEST(ImageCache, AnEntryWithoutAnImageIsLoadedAgain)
{
    SharedImageCache cache;
    cache.images["knob_png"] = std::make_shared<EnhancedImage>();
    TestImageSource source;
    source.available = {"knob_png"};
    EnhancedImage* image = findImage(cache, "Knob.png", false, source.loader());
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->image.isValid());
    EXPECT_EQ(source.decoded, 1);
}

TEST(ImageCache, UndecodableDataGivesNoImage)
{
    const char junk[] = "not an image";
    // The size is 13, as sizeof counts the terminating zero as well.
    EXPECT_EQ(decodeImage("junk_png", junk, sizeof(junk)), nullptr);
    const juce::MemoryBlock png = flatPng(juce::Colours::blue);
    // The double resolution mark comes from the key, not from the pixels: this picture is 4 by 4
    // like the others.
    auto image = decodeImage("knob@2x_png", png.getData(), png.getSize());
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->isDoubleResolution);
    EXPECT_EQ(image->image.getPixelAt(1, 1), juce::Colours::blue);
}

// The first editor's pictures, decoded on workers while the pages are built: every picture asked
// for comes back with its own pixels whichever thread decoded it, and the cache ends with what
// was decoded, never replacing an entry it holds.
TEST(ImagePreloader, HandsEveryPictureOverWhicheverThreadDecodedIt)
{
    const juce::Colour colours[] = {juce::Colours::red, juce::Colours::green, juce::Colours::blue,
                                    juce::Colours::yellow, juce::Colours::white, juce::Colours::black};
    // The sources below refer to these blocks by address, so the blocks are made outside the loop
    // and outlive every preloader.
    std::vector<juce::MemoryBlock> pngs;
    for (const juce::Colour colour : colours) pngs.push_back(flatPng(colour));
    const juce::MemoryBlock broken("not a picture", 13);

    // With 0 workers a picture can only be decoded by the thread that asks for it; 1 and 3 let
    // decoding run alongside the calls to take().
    for (const int workers : {0, 1, 3})
    {
        std::vector<ImagePreloader::Source> sources;
        for (size_t i = 0; i < pngs.size(); ++i)
            sources.push_back({"image_" + juce::String(static_cast<int>(i)) + "_png", pngs[i].getData(), pngs[i].getSize()});
        sources.push_back({"broken_png", broken.getData(), broken.getSize()});
        ImagePreloader preloader(std::move(sources), workers);

        // Holding a key means it was among the sources, not that it is decoded: without workers
        // nothing has been asked for yet at this point.
        EXPECT_TRUE(preloader.holds("image_4_png"));
        EXPECT_FALSE(preloader.holds("image_9_png"));
        EXPECT_EQ(preloader.take("image_9_png"), nullptr);
        // An unknown key and a known one with broken data both give null, so take() alone does not
        // tell them apart.
        EXPECT_EQ(preloader.take("broken_png"), nullptr) << workers;
        // Asked for out of source order, so that a picture handed over by position instead of by
        // key would show the wrong colour.
        for (const int i : {5, 0, 3})
        {
            const std::shared_ptr<EnhancedImage> image = preloader.take("image_" + juce::String(i) + "_png");
            ASSERT_NE(image, nullptr) << workers << " " << i;
            EXPECT_EQ(image->image.getPixelAt(2, 2), colours[i]) << workers << " " << i;
            // Taking a picture does not remove it: a second call returns the same object.
            EXPECT_EQ(preloader.take("image_" + juce::String(i) + "_png"), image) << "one decoding per picture";
        }

        SharedImageCache cache;
        // This entry has no valid image, and finish() must still leave it alone. That differs from
        // findImage(), which loads such an entry again.
        auto kept = std::make_shared<EnhancedImage>();
        cache.images["image_1_png"] = kept;
        preloader.finish(cache);
        EXPECT_EQ(cache.images["image_1_png"], kept) << workers;
        // Indexing adds a null entry for a missing key, which then fails the check. The checks for
        // absent keys use count(), which adds nothing.
        for (const int i : {0, 3, 5}) EXPECT_NE(cache.images["image_" + juce::String(i) + "_png"], nullptr) << workers;
        EXPECT_EQ(cache.images.count("broken_png"), 0u) << workers;
        // With no worker, only what was asked for was decoded.
        if (workers == 0)
        {
            EXPECT_EQ(cache.images.count("image_2_png"), 0u);
        }
    }
}

/** Empty when both are the same picture (or both none), else what differs. */
std::string pictureDifference(const juce::Image& ours, const juce::Image& framework)
{
    if (ours.isValid() != framework.isValid())
        return ours.isValid() ? "decoded, framework did not" : "not decoded";
    // Returns before any pixel access, which needs a valid image. Here both are known to be
    // invalid, which counts as equal.
    if (!ours.isValid()) return {};
    if (ours.getBounds() != framework.getBounds() || ours.getFormat() != framework.getFormat())
        return "size or format differs";
    // A property missing from both images compares equal through the shared default.
    if (ours.getProperties()->getWithDefault("originalImageHadAlpha", {}) !=
        framework.getProperties()->getWithDefault("originalImageHadAlpha", {}))
        return "alpha property differs";
    const juce::Image::BitmapData a(ours, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData b(framework, juce::Image::BitmapData::readOnly);
    // Compares only the bytes that hold pixels, for example 4 * 4 = 16 in a row of four ARGB
    // pixels, since padding at the end of a row may differ. Using the stride of one image for both
    // relies on the format check above.
    for (int y = 0; y < ours.getHeight(); ++y)
        if (std::memcmp(a.getLinePointer(y), b.getLinePointer(y),
                        static_cast<size_t>(ours.getWidth() * a.pixelStride)) != 0)
            return "row " + std::to_string(y) + " differs";
    return {};
}

// The editor's pictures are decoded by a path of their own: every embedded picture (each row
// filter the generator chooses occurs among them) comes out pixel for pixel as the framework's
// decoder makes it, and any other file, a foreign kind of PNG or none, as the framework makes it.
// (Cut files are left out: the framework's decoder with the system's libpng fails on them.)
TEST(DecodeImage, GivesThePixelsOfTheFrameworksDecoder)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    // Without this the loop over an empty registry would pass with nothing compared.
    ASSERT_FALSE(ResourceRegistry::images().empty());
    for (const auto& [key, data] : ResourceRegistry::images())
    {
        const auto ours = decodeImage(juce::String(key), data.data, static_cast<size_t>(data.size));
        // Checked on its own because pictureDifference() treats two failed decodings as equal,
        // while an embedded picture has to decode.
        ASSERT_NE(ours, nullptr) << key;
        EXPECT_EQ(pictureDifference(ours->image, juce::ImageFileFormat::loadFrom(
                                                     data.data, static_cast<size_t>(data.size))),
                  "")
            << key;
    }

    // The header tells the decoded size that decides which pictures are decoded ahead.
    const ResourceData* joystick = ResourceRegistry::findImage("vortan_joystick_png");
    ASSERT_NE(joystick, nullptr);
    // Width times height times four bytes per pixel, 31598424 in all. The first factor is a
    // size_t, so the whole product is computed in that type.
    EXPECT_EQ(decodedPngBytes(joystick->data, static_cast<size_t>(joystick->size)), size_t(2574) * 3069 * 4);
    EXPECT_EQ(decodedPngBytes("not a picture", 13), 0u);

    // Cleared to black with one orange pixel in row 1, so a shifted row would show up in the
    // comparison.
    juce::Image opaque(juce::Image::RGB, 5, 3, true);
    opaque.setPixelAt(2, 1, juce::Colours::orange);
    juce::MemoryOutputStream rgb;
    juce::PNGImageFormat().writeImageToStream(opaque, rgb);
    // The alpha of 0x80 makes the colour half transparent. JUCE keeps ARGB pixels premultiplied,
    // so the red of 0x40 is stored as about 0x20, and both decoders have to round it alike.
    const juce::MemoryBlock rgba = flatPng(juce::Colour(0x80406080u));
    struct Case
    {
        const char* what;
        const void* data;
        size_t size;
    };
    const Case cases[] = {{"RGB from the framework", rgb.getData(), rgb.getDataSize()},
                          {"RGBA from the framework", rgba.getData(), rgba.getSize()},
                          {"not a picture", "not a picture", 13}};
    for (const Case& c : cases)
    {
        const auto ours = decodeImage("case_png", c.data, c.size);
        // A null result is turned into an invalid image, so that data neither decoder accepts
        // counts as a match.
        EXPECT_EQ(pictureDifference(ours != nullptr ? ours->image : juce::Image(),
                                    juce::ImageFileFormat::loadFrom(c.data, c.size)),
                  "")
            << c.what;
    }
}

// The map is filled with a folded key, and the names asked for are folded to match: hyphens go,
// the dot becomes an underscore and letters become lower case. A folded name stays the same when
// folded again. The "@2x" name finds nothing, so there is no way back from a variant to the plain
// font.
TEST(FontMap, FindsFontsByTheirFoldedFileName)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    FontMap fonts;
    fonts["jost400book_ttf"] = juce::Font(13.0f);
    struct Case
    {
        const char* name;
        bool found;
    };
    const Case cases[] = {{"Jost-400-Book.ttf", true}, {"jost400book_ttf", true}, {"Jost-400-Book@2x.ttf", false},
                          {"Jost-500-Medium.ttf", false}, {"", false}};
    for (const Case& c : cases) EXPECT_EQ(findFont(fonts, c.name) != nullptr, c.found) << c.name;
}

} // namespace
} // namespace zorv::vortan
