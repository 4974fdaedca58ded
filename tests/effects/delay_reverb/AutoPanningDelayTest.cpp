// The auto-panning delay (048) measured from its output: with "Panning Depth" 0 each
// line stays on its own side; at full depth the left line's echo moves to the right.

#include "effects/support/EffectRig.h"

#include <gtest/gtest.h>

namespace zorv::vortan::effect::test
{
namespace
{

TEST(AutoPanningDelay, PanningDepthDecidesWhetherALineLeavesItsSide)
{
    for (float depth : {0.0f, 100.0f})
    {
        EffectRig r(48, true);
        r.setX(1, 1.0f);
        r.set(32, 100.0f, 0.0f, 680.0f);
        r.set(34, 0.0f, -100.0f, 100.0f);
        r.set(36, 0.0f, 0.0f, 100.0f);
        r.set(40, 100.0f, 1.0f, 230.0f); // 2 Hz
        r.set(42, depth, 0.0f, 100.0f);
        r.silence(4800);
        // Impulses into the left line only, a quarter of a second apart.
        Signal left(48000, 0.0f);
        for (std::size_t at = 0; at < 40000; at += 12000) left[at] = 0.5f;
        const Stereo out = r.run(left, Signal(48000, 0.0f));
        double onRight = 0.0;
        for (float v : out.right) onRight = std::max(onRight, static_cast<double>(std::fabs(v)));
        if (depth == 0.0f)
        {
            EXPECT_EQ(onRight, 0.0);
            for (std::size_t at = 4800; at < 44800; at += 12000) EXPECT_NEAR(out.left[at], 0.5f, 1e-5f);
        }
        else
        {
            EXPECT_GT(onRight, 0.25);
        }
    }
}

} // namespace
} // namespace zorv::vortan::effect::test
