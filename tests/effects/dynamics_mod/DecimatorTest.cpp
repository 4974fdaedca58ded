// The decimator measured from its output: how long each sample is held, the quantiser's
// step, and a post-filter at full damping holding silence instead of its last value.

#include "TypeTestSupport.h"

#include <gtest/gtest.h>

namespace zorv::vortan::effect::test
{
namespace
{

/** The decimator with no post-filter and no wobble, at a sampling frequency. */
EffectRig decimator(float samplingFrequency, float fs = 48000.0f)
{
    EffectRig rig(14, false, fs);
    rig.set(33, samplingFrequency, 10, 480);
    rig.set(34, 0, 0, 100);
    rig.set(38, 0, 0, 100);
    return rig;
}

TEST(Decimator, HoldsEachSampleForTheSamplingPeriod)
{
    struct Case
    {
        float samplingFrequency, fs;
        std::size_t frames;
    };
    for (const Case c : {Case{120, 48000, 4}, Case{10, 48000, 48}, Case{240, 48000, 2}, Case{480, 48000, 2},
                         Case{120, 96000, 8}})
    {
        EffectRig rig = decimator(c.samplingFrequency, c.fs);
        rig.silence(9600);
        const Stereo out = rig.run(noise(kSecond / 2, 0.2f));
        EXPECT_EQ(vortan_test::holdLength(out.left), c.frames) << c.samplingFrequency << " at " << c.fs;
        EXPECT_EQ(vortan_test::holdLength(out.right), c.frames) << c.samplingFrequency << " at " << c.fs;
    }
}

TEST(Decimator, ResolutionKeepsTheTopBits)
{
    for (int bits : {4, 8})
    {
        EffectRig rig = decimator(480);
        rig.set(32, 0, 0, 1);
        rig.set(35, static_cast<float>(bits), 4, 24);
        rig.silence(4800);
        const Stereo out = rig.run(noise(kSecond / 4, 0.3f));
        // The wet signal leaves the frame times 0.333.
        const double step = std::ldexp(1.0, 1 - bits) * 0.333;
        double worst = 0.0;
        for (const Signal* s : {&out.left, &out.right})
            for (float v : *s) worst = std::max(worst, std::fabs(v / step - std::round(v / step)));
        EXPECT_LT(worst, 2e-3) << bits << " bits";
    }
}

TEST(Decimator, FullHighDampHoldsSilenceNotItsLastValue)
{
    EffectRig rig = decimator(120);
    rig.set(34, 60, 0, 100);
    rig.run(std::vector<float>(kSecond / 4, 0.3f));
    rig.set(34, 100, 0, 100);
    const Stereo out = rig.run(std::vector<float>(kSecond / 4, 0.3f));
    EXPECT_EQ(out.left.back(), 0.0f);
    EXPECT_EQ(out.right.back(), 0.0f);
}

} // namespace
} // namespace zorv::vortan::effect::test
