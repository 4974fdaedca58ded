// The multitap delay (045) measured from its output: Tap 1 and Tap 2 at their times,
// and in "CrossFeedBack" repeats that alternate sides at multiples of Tap 2.

#include "effects/support/EffectRig.h"

#include <gtest/gtest.h>

namespace zorv::vortan::effect::test
{
namespace
{

TEST(MultitapDelay, EchoesFollowTheModeAndTheTapTimes)
{
    struct Case
    {
        int mode; // 0 "Normal", 1 "CrossFeedBack", 2 "CrossPan1"
        float tap1Level;
        std::vector<long> left, right;
    };
    // Tap 2 at 100 ms (4800 samples), Tap 1 at 30 ms (1440); each pass through the
    // feedback adds the frame in which the tap re-enters a line.
    const Case kCases[] = {
        {0, 0.0f, {4800, 9601, 14402}, {}},
        {1, 0.0f, {9601}, {4800, 14402}},
        {0, 100.0f, {1440, 4800, 6241, 9601, 11042, 14402}, {}},
        {2, 100.0f, {4800, 9601, 14402}, {1440, 6241, 11042}},
    };
    for (const Case& k : kCases)
    {
        EffectRig r(45, true);
        r.setX(1, 1.0f);
        r.set(32, static_cast<float>(k.mode), 0.0f, 3.0f);
        r.set(33, 30.0f, 0.0f, 680.0f);
        r.set(34, 100.0f, 0.0f, 680.0f);
        r.set(35, 50.0f, -100.0f, 100.0f);
        r.set(36, k.tap1Level, 0.0f, 100.0f);
        r.set(40, 100.0f, -100.0f, 100.0f);
        r.silence(4800);
        const Stereo out = r.run(impulse(15000, 0, 0.5f), Signal(15000, 0.0f));
        EXPECT_EQ(echoes(out.left, 0.01f), k.left) << "mode " << k.mode;
        EXPECT_EQ(echoes(out.right, 0.01f), k.right) << "mode " << k.mode;
    }
}

} // namespace
} // namespace zorv::vortan::effect::test
