// The damping pair on the taps of the feedback delays (043 to 045, 047 to 051, 098 to
// 101) at "Low Damp" 0 %: the tap follows the low-pass state exactly, whatever setting
// came before, and so the delays fall silent after long loud playing instead of keeping
// an offset that grows with the playing time.

#include "effects/delay_reverb/DelayLineParts.h"
#include "effects/support/EffectRig.h"
#include "support/Signal.h"
#include "support/Random.h"

#include <gtest/gtest.h>

#include <random>

namespace zorv::vortan::effect::test
{
namespace
{

TEST(DelayDamping, AtLowDampZeroTheTapIsTheLowPassStateWhateverCameBefore)
{
    struct Case
    {
        float highDamp;      // percent
        float lowDampBefore; // percent, for the first half second
    };
    constexpr Case kCases[] = {{0.0f, 0.0f}, {30.0f, 0.0f}, {30.0f, 100.0f}, {90.0f, 50.0f}, {0.0f, 100.0f}};
    for (const Case& k : kCases)
    {
        DampedTap tap;
        std::mt19937 rng(5);
        vortan_test::UniformReal noise(-1.0f, 1.0f);
        const float h = highDampCoefficient(k.highDamp);
        for (int i = 0; i < 24000; ++i) tap.run(noise(rng), h, lowDampCoefficient(k.lowDampBefore));
        long apart = 0;
        for (int i = 0; i < 48000; ++i)
        {
            const float y = tap.run(i < 24000 ? noise(rng) : 0.0f, h, lowDampCoefficient(0.0f));
            if (y != tap.lowPass) ++apart;
        }
        EXPECT_EQ(apart, 0) << "High Damp " << k.highDamp << ", Low Damp " << k.lowDampBefore << " before";
        EXPECT_LT(std::fabs(tap.highPass), 1e-30f) << "High Damp " << k.highDamp;
    }
}

TEST(DelayDamping, AtLowDampZeroTheTapSoundsAsTheExactRecursion)
{
    // The high-pass recursion at c = -1, h = u - c (u + h) on half the low-pass change,
    // computed in double from a cleared state: the same signal within rounding.
    for (float highDamp : {0.0f, 40.0f, 95.0f})
    {
        DampedTap tap;
        const float h = highDampCoefficient(highDamp);
        const double c = lowDampCoefficient(0.0f);
        double s = 0.0, y = 0.0, worst = 0.0;
        std::mt19937 rng(9);
        vortan_test::UniformReal noise(-1.0f, 1.0f);
        for (int i = 0; i < 48000; ++i)
        {
            const float x = noise(rng);
            const double next = s + h * (x - s);
            const double u = 0.5 * (next - s);
            s = next;
            y = u - c * (u + y);
            worst = std::max(worst, std::fabs(tap.run(x, h, static_cast<float>(c)) - y));
        }
        EXPECT_LT(worst, 1e-5) << "High Damp " << highDamp;
    }
}

TEST(DelayDamping, TheFeedbackDelaysFallSilentAfterLongLoudPlaying)
{
    // At their defaults ("Low Damp" 0 %), full-scale noise, then silence. With the tap
    // an integrator of the low-pass changes, its rounding errors added up to an offset
    // that grows with the playing time: above -120 dBFS on at least one channel of 044,
    // 045, 047, 048, 050, 051, 098, 099 and 101 after these 20 s (the issue measured
    // -73 dBFS after 600 s); it never decayed.
    constexpr double kNoiseSeconds = 20.0;
    for (uint64_t type : {43, 44, 45, 47, 48, 49, 50, 51, 98, 99, 100, 101})
    {
        EffectRig rig(type);
        std::mt19937 rng(static_cast<uint32_t>(type));
        feedNoise(*rig, static_cast<std::size_t>(kNoiseSeconds * 48000.0), rng);
        // Silence within the tail of the defaults (the long delays' echoes fade over 14 s).
        const SilenceTail tail = runUntilSilent(*rig, 3.0, 30.0);
        for (int c = 0; c < 2; ++c)
            EXPECT_TRUE(tail.silent[c]) << "type " << type << ", channel " << c << ": still "
                                        << vortan_test::toDb(tail.lastPeak[c]) << " dBFS";
    }
}

} // namespace
} // namespace zorv::vortan::effect::test
