// The tremolos, the auto pan and the phaser with tremolo measured from their output:
// the tremolo's period and depth from the gain it puts on a constant input, the channels'
// opposition at "LFO Phase" 180, the auto pan moving each input across, and the phaser
// left alone when the tremolo depth is 0.

#include "effects/support/EffectRig.h"
#include "support/Signal.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zorv::vortan::effect::test
{
namespace
{

constexpr std::size_t kSettle = 4800;

Signal constant(std::size_t n, float v)
{
    return Signal(n, v);
}

std::pair<float, float> range(const Signal& s)
{
    const auto [lo, hi] = std::minmax_element(s.begin(), s.end());
    return {*lo, *hi};
}

Signal centred(const Signal& s)
{
    double mean = 0.0;
    for (float v : s) mean += v;
    mean /= static_cast<double>(s.size());
    Signal out(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) out[i] = static_cast<float>(s[i] - mean);
    return out;
}

TEST(StereoTremolo, PeriodAndDepthFromTheGainItApplies)
{
    // Wet only, on a constant input: the output is the tremolo gain (1 - depth a) x 0.5.
    struct Case
    {
        float waveform, frequency, depth;
        double hz;
    };
    for (const Case c : {Case{0, 100, 100, 2.0}, Case{1, 160, 40, 5.0}, Case{0, 50, 70, 1.0}})
    {
        EffectRig rig(32);
        rig.set(32, c.waveform, 0, 4).set(33, 0, -100, 100).set(34, 0, -180, 180).set(35, c.frequency, 1, 230);
        rig.set(40, c.depth, 0, 100).set(1, 100, 0, 100);
        rig->reset();
        const Stereo out = rig.run(constant(kSettle + 96000, 0.5f));
        for (int ch = 0; ch < 2; ++ch)
        {
            const Signal tail = slice(out[ch], kSettle, out[ch].size());
            EXPECT_NEAR(vortan_test::zeroCrossingFrequency(centred(tail), 48000.0), c.hz, c.hz * 0.005) << c.frequency;
            const auto [lo, hi] = range(tail);
            EXPECT_NEAR(hi, 0.5f, 1e-3f) << c.frequency;
            EXPECT_NEAR(lo, 0.5f * (1.0f - c.depth / 100.0f), 2e-3f) << c.frequency;
        }
    }
}

TEST(StereoTremolo, PhaseOfHalfACyclePutsTheChannelsInOpposition)
{
    struct Case
    {
        float degrees;
        bool opposed;
    };
    for (const Case c : {Case{180, true}, Case{-180, true}, Case{0, false}})
    {
        EffectRig rig(32);
        rig.set(32, 0, 0, 4).set(33, 0, -100, 100).set(34, c.degrees, -180, 180).set(35, 100, 1, 230);
        rig.set(40, 100, 0, 100).set(1, 100, 0, 100);
        rig->reset();
        const Stereo out = rig.run(constant(kSettle + 48000, 0.5f));
        double worstSum = 0.0, worstDifference = 0.0;
        for (std::size_t i = kSettle; i < out.left.size(); ++i)
        {
            worstSum = std::max(worstSum, std::fabs(out.left[i] + out.right[i] - 0.5));
            worstDifference = std::max(worstDifference, std::fabs(static_cast<double>(out.left[i] - out.right[i])));
        }
        if (c.opposed)
            EXPECT_LT(worstSum, 1e-3) << c.degrees; // one channel's gain is 1 - the other's
        else
            EXPECT_LT(worstDifference, 1e-6) << c.degrees;
    }
}

TEST(EnvelopeTremolo, WithoutInputKeepsTheBaseSpeedAndDepth)
{
    // "Envelope Sens" 0: the envelope never rises, so the rate is the base rate and the
    // depth "Depth".
    EffectRig rig(33);
    rig.set(32, 0, 0, 100).set(34, 0, 0, 2).set(35, 0, -100, 100).set(37, 100, 1, 230).set(39, 60, 0, 100);
    rig.set(1, 100, 0, 100);
    rig->reset();
    const Stereo out = rig.run(constant(kSettle + 96000, 0.2f));
    const Signal tail = slice(out.left, kSettle, out.left.size());
    EXPECT_NEAR(vortan_test::zeroCrossingFrequency(centred(tail), 48000.0), 2.0, 0.01);
    EXPECT_NEAR(range(tail).first, 0.2f * 0.4f, 2e-3f);
}

TEST(StereoAutoPan, FullDepthMovesEachInputToTheOtherSide)
{
    // One input channel at a time; at the LFO's extremes it is heard on one side only.
    for (int source = 0; source < 2; ++source)
    {
        EffectRig rig(34);
        rig.set(32, 0, 0, 1).set(33, 0, -100, 100).set(34, 180, -180, 180).set(35, 100, 1, 230);
        rig.set(40, 100, 0, 100).set(1, 100, -100, 100);
        rig->reset();
        const Signal on = constant(kSettle + 48000, 0.5f), off = constant(kSettle + 48000, 0.0f);
        const Stereo out = source == 0 ? rig.run(on, off) : rig.run(off, on);
        const Signal& own = out[source];
        const Signal& other = out[1 - source];
        const Signal tail = slice(own, kSettle, own.size());
        const std::size_t quietest = kSettle + static_cast<std::size_t>(std::min_element(tail.begin(), tail.end()) - tail.begin());
        EXPECT_NEAR(own[quietest], 0.0f, 2e-3f) << source;
        EXPECT_NEAR(other[quietest], 0.5f, 2e-3f) << source;
        // The two parts always sum to the input.
        for (std::size_t i = kSettle; i < own.size(); i += 97) EXPECT_NEAR(own[i] + other[i], 0.5f, 1e-3f) << i;
    }
}

TEST(PhaserTremolo, TremoloDepthZeroLeavesOnlyThePhaser)
{
    struct Case
    {
        float tremoloDepth, phaserMix, phaserDepth;
        bool steady;
    };
    for (const Case c : {Case{0, 0, 30, true}, Case{0, 100, 0, true}, Case{100, 0, 30, false}})
    {
        EffectRig rig(35);
        rig.set(44, c.tremoloDepth, 0, 100).set(42, c.phaserMix, -100, 100).set(40, c.phaserDepth, 0, 100);
        rig.set(41, 0, -100, 100).set(34, 100, 1, 230).set(1, 100, 0, 100);
        rig->reset();
        const Stereo out = rig.run(sine(1000.0, kSettle + 48000, 0.3));
        for (int ch = 0; ch < 2; ++ch)
        {
            double lo = 1.0, hi = 0.0;
            for (std::size_t at = kSettle; at + 480 <= out[ch].size(); at += 480)
            {
                const double level = vortan_test::levelAt(slice(out[ch], at, at + 480), 1000.0, 48000.0);
                lo = std::min(lo, level);
                hi = std::max(hi, level);
            }
            if (c.steady)
            {
                EXPECT_NEAR(lo, 0.3, 2e-3) << c.tremoloDepth << " " << c.phaserMix;
                EXPECT_NEAR(hi, 0.3, 2e-3) << c.tremoloDepth << " " << c.phaserMix;
            }
            else
                EXPECT_LT(lo, 0.2 * hi);
        }
    }
}

} // namespace
} // namespace zorv::vortan::effect::test
