// The common frame gives the same output however the host cuts the signal into
// blocks: one-frame blocks step every glide frame by frame, long blocks run the
// stretches between timed writes with the glides at rest, and the two must agree
// sample for sample, timed writes landing at the same frames.

#include "effects/support/EffectRig.h"
#include "support/Random.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace zorv::vortan::effect::test
{
namespace
{

struct TimedWrite
{
    std::size_t frame;
    std::size_t index;
    float x;
};

// A Wet/Dry glide started inside a block, own parameters (coefficients, times) changed
// inside one, and a second glide from a block edge of 100 and of 64. Each write falls in
// a block of its own, so the write queue never fills and applies a write early.
constexpr TimedWrite kWrites[] = {{700, 1, 0.3f}, {1300, 33, 0.8f}, {1600, 1, 1.0f}, {2100, 35, 0.2f}};

Stereo renderInBlocks(uint64_t type, std::size_t block)
{
    EffectRig rig(type);
    rig->reset();
    constexpr std::size_t kFrames = 3000;
    std::mt19937 rng(11);
    vortan_test::UniformReal noise(-0.7f, 0.7f);
    Signal left(kFrames), right(kFrames);
    for (std::size_t i = 0; i < kFrames; ++i)
    {
        left[i] = noise(rng);
        right[i] = noise(rng);
    }
    Stereo out{Signal(kFrames), Signal(kFrames)};
    for (std::size_t start = 0; start < kFrames; start += block)
    {
        const std::size_t n = std::min(block, kFrames - start);
        for (const TimedWrite& w : kWrites)
            if (w.frame >= start && w.frame < start + n) rig->setParam(w.index, w.x, w.frame - start);
        const float* in[2] = {left.data() + start, right.data() + start};
        float* o[2] = {out.left.data() + start, out.right.data() + start};
        rig->process(in, o, n);
    }
    return out;
}

/** The first frame where the two signals differ in any bit, or -1. */
long firstDifference(const Signal& a, const Signal& b)
{
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0) return static_cast<long>(i);
    return -1;
}

TEST(FrameBlockSplit, LongBlocksMatchOneFrameBlocksBitForBit)
{
    // Equalisers with vector sections, chorus, flanger, detune, a delay, a chain and
    // the multitap chorus that steps its own level glides.
    for (uint64_t type : {7u, 8u, 16u, 20u, 37u, 44u, 60u, 94u})
    {
        const Stereo perFrame = renderInBlocks(type, 1);
        for (std::size_t block : {100u, 256u})
        {
            const Stereo blocked = renderInBlocks(type, block);
            for (int c = 0; c < 2; ++c)
                EXPECT_EQ(firstDifference(perFrame[c], blocked[c]), -1)
                    << "type " << type << " in blocks of " << block << ", channel " << c;
        }
    }
}

} // namespace
} // namespace zorv::vortan::effect::test
