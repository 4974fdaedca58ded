// The random filter: its generator's sequence, and a filter that stands still without depth.

#include "TypeTestSupport.h"
#include "effects/framework/StepRandom.h"

#include <gtest/gtest.h>

namespace zorv::vortan::effect::test
{
namespace
{

TEST(StepRandom, FirstValuesFromZero)
{
    StepRandom generator;
    for (uint32_t expected : {256u, 1408u, 6592u, 29920u, 134896u, 607288u}) EXPECT_EQ(generator.next(), expected);
}

/** Level of a 1 kHz sine through the random filter in consecutive 50 ms windows, dB. */
std::vector<double> windowLevels(float depth, float manual)
{
    EffectRig rig(10);
    rig.set(43, depth, 0, 100);
    rig.set(42, manual, 0, 100);
    rig.set(1, 100, -100, 100);
    rig.silence(4800);
    const Stereo out = rig.run(sine(1000.0, 2 * kSecond, 0.1));
    std::vector<double> levels;
    for (std::size_t start = kSecond / 2; start + 2400 <= out.left.size(); start += 2400)
        levels.push_back(dbOf(vortan_test::levelAt(slice(out.left, start, start + 2400), 1000.0, 48000.0)));
    return levels;
}

TEST(RandomFilter, StandsStillWithoutDepthAndMovesWithIt)
{
    struct Case
    {
        float depth, manual;
        bool still;
    };
    for (const Case c : {Case{0, 100, true}, Case{0, 30, true}, Case{60, 10, false}})
    {
        const std::vector<double> levels = windowLevels(c.depth, c.manual);
        const auto [lo, hi] = std::minmax_element(levels.begin(), levels.end());
        if (c.still)
            EXPECT_LT(*hi - *lo, 0.05) << "Depth " << c.depth << " Manual " << c.manual;
        else
            EXPECT_GT(*hi - *lo, 3.0) << "Depth " << c.depth << " Manual " << c.manual;
    }
}

} // namespace
} // namespace zorv::vortan::effect::test
