// Type 091, the stereo multiband limiter: the channels are limited on their own, and
// an infinite ratio holds every band at its threshold.

#include "effects/support/EffectRig.h"
#include "support/Signal.h"

#include <gtest/gtest.h>

namespace zorv::vortan::effect::test
{
namespace
{

TEST(MultibandLimiter, ALoudLeftChannelLeavesTheRightOutputUntouched)
{
    const Signal right = sine(1000.0, 9600, 0.1);
    EffectRig quiet(91), loud(91);
    const Stereo a = quiet.run(Signal(right.size(), 0.0f), right);
    const Stereo b = loud.run(noise(right.size(), 1.0f, 4), right);
    long differing = 0;
    for (std::size_t i = 0; i < right.size(); ++i) differing += a.right[i] != b.right[i];
    EXPECT_EQ(differing, 0);
    EXPECT_GT(vortan_test::peakAbs(b.left), 0.01);
}

TEST(MultibandLimiter, Ratio131HoldsEachBandAtTheThreshold)
{
    for (double hz : {130.0, 1120.0, 8100.0})
    {
        double level[2];
        int k = 0;
        for (double amplitude : {0.1, 0.3})
        {
            EffectRig rig(91);
            rig.setX(1, 1.0f).setX(32, 1.0f).set(33, -40, -40, 0).set(34, 1, 1, 100).set(35, 50, 1, 100);
            const Stereo out = rig.run(sine(hz, 48000, amplitude));
            level[k++] = vortan_test::levelAt(slice(out.left, 24000, 48000), hz, 48000.0);
        }
        // Three times the input (9.5 dB, the most the headroom leaves unclipped) moves
        // the output by under 2 dB: the band is held; what grows is the skirt of a
        // neighbouring band that the quieter input keeps below the threshold.
        EXPECT_LT(std::fabs(vortan_test::toDb(level[1] / level[0])), 2.0) << hz;
        EXPECT_GT(level[0], 1e-3) << hz;
    }
}

} // namespace
} // namespace zorv::vortan::effect::test
