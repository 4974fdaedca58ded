// Nine-slice drawing: borders keep their logical size at 1x and 2x, with plain and
// double-resolution images; edges and centre are stretched or tiled.

#include "ControlTestSupport.h"

#include "ui/runtime/NineSlice.h"

namespace zorv::vortan::test
{
namespace
{

const juce::Colour kTop(0xFFFF0000u), kBottom(0xFF0000FFu), kLeft(0xFF00FF00u), kRight(0xFFFFFF00u),
    kCentre(0xFFFFFFFFu), kMark(0xFF800080u);

/** A 30 x 30 logical picture with 10-pixel borders of distinct colours (top and bottom bands
    span the corners) and a marked band three points wide at the start of the top edge; p pixels per point. */
EnhancedImage borderedPicture(int p)
{
    EnhancedImage picture;
    picture.isDoubleResolution = p == 2;
    juce::Image& image = picture.image = juce::Image(juce::Image::ARGB, 30 * p, 30 * p, true);
    image.clear({0, 0, 30 * p, 30 * p}, kCentre);
    image.clear({0, 10 * p, 10 * p, 10 * p}, kLeft);
    image.clear({20 * p, 10 * p, 10 * p, 10 * p}, kRight);
    image.clear({0, 0, 30 * p, 10 * p}, kTop);
    image.clear({0, 20 * p, 30 * p, 10 * p}, kBottom);
    image.clear({10 * p, 0, 3 * p, 10 * p}, kMark);
    return picture;
}

TEST(NineSlice, BordersKeepTheirLogicalSize)
{
    NineSlice slice;
    slice.parse(descriptorOf("\"nine_slice\": {\"top\": 10, \"bottom\": 10, \"left\": 10, \"right\": 10}").get());
    ASSERT_TRUE(slice.sliceEnabled);
    struct Probe
    {
        int x, y;
        juce::Colour colour;
        bool tiledOnly, stretchedOnly;
    };
    // An 80 x 50 destination: borders 0..9 and 70..79 across, 0..9 and 40..49 down.
    const Probe probes[] = {
        {45, 9, kTop, false, false},   {40, 10, kCentre, false, false}, {40, 39, kCentre, false, false},
        {45, 40, kBottom, false, false}, {9, 25, kLeft, false, false},  {10, 25, kCentre, false, false},
        {69, 25, kCentre, false, false}, {70, 25, kRight, false, false}, {10, 5, kMark, false, false},
        // The marked band repeats every 10 points when tiled; stretched six times it spans 10..27.
        {20, 5, kMark, true, false},   {30, 5, kMark, true, false},    {35, 5, kTop, false, true}, {16, 5, kTop, true, false},
        {16, 5, kMark, false, true},
    };
    for (bool stretch : {false, true})
        for (int pixels : {1, 2})
            for (float scale : {1.0f, 2.0f})
            {
                slice.sliceStretch = stretch;
                const EnhancedImage picture = borderedPicture(pixels);
                juce::Image out(juce::Image::ARGB, static_cast<int>(80 * scale), static_cast<int>(50 * scale), true);
                {
                    juce::Graphics g(out);
                    g.addTransform(juce::AffineTransform::scale(scale));
                    // The probes sit right at the part boundaries, which smoothing would blend.
                    g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
                    slice.draw(g, picture, 0, 0, 80, 50, 0, 0, -1, -1);
                }
                for (const Probe& p : probes)
                {
                    if ((p.tiledOnly && stretch) || (p.stretchedOnly && !stretch)) continue;
                    const int px = static_cast<int>(static_cast<float>(p.x) * scale),
                              py = static_cast<int>(static_cast<float>(p.y) * scale);
                    EXPECT_EQ(out.getPixelAt(px, py).getARGB(), p.colour.getARGB())
                        << (stretch ? "stretched" : "tiled") << ", " << pixels << " pixels per point, x" << scale
                        << ", at " << p.x << ", " << p.y;
                }
            }
}

TEST(NineSlice, WithoutTheObjectTheImageIsStretchedWhole)
{
    NineSlice slice;
    slice.parse(descriptorOf("\"x\": 1").get());
    EXPECT_FALSE(slice.sliceEnabled);
    const EnhancedImage picture = borderedPicture(1);
    juce::Image out(juce::Image::ARGB, 60, 60, true);
    {
        juce::Graphics g(out);
        slice.draw(g, picture, 0, 0, 60, 60, 0, 0, -1, -1);
    }
    EXPECT_EQ(out.getPixelAt(30, 18), kTop) << "the 10-point top band is 20 high when stretched whole";
    EXPECT_EQ(out.getPixelAt(30, 30), kCentre);
}

} // namespace
} // namespace zorv::vortan::test
