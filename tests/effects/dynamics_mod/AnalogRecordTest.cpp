// The analog record measured from its output: one click per revolution at each speed, and
// surface noise that repeats after every reset.

#include "TypeTestSupport.h"

#include <gtest/gtest.h>

namespace zorv::vortan::effect::test
{
namespace
{

/** The clicks alone: no noise, no flutter, loudest clicks, silence in. */
EffectRig clicksOnly(float speed, float fs)
{
    EffectRig rig(15, false, fs);
    rig.set(32, speed, 0, 2);
    rig.set(33, 0, 0, 100);
    rig.set(36, 0, 0, 100);
    rig.set(37, 100, 0, 100);
    return rig;
}

TEST(AnalogRecord, ClicksOncePerRevolution)
{
    struct Case
    {
        float speed, fs;
        double seconds;
    };
    for (const Case c : {Case{0, 48000, 60.0 / (100.0 / 3.0)}, Case{0, 96000, 60.0 / (100.0 / 3.0)},
                         Case{2, 48000, 0.77}})
    {
        EffectRig rig = clicksOnly(c.speed, c.fs);
        const Stereo out = rig.silence(static_cast<std::size_t>(4.0 * c.fs));
        for (const Signal* s : {&out.left, &out.right})
        {
            const long first = vortan_test::onset(*s, 1e-3);
            ASSERT_GE(first, 0);
            const long second = vortan_test::onset(*s, 1e-3, static_cast<std::size_t>(first) + static_cast<std::size_t>(0.1 * c.fs));
            ASSERT_GT(second, first);
            EXPECT_NEAR((second - first) / c.fs, c.seconds, 0.01 * c.seconds) << "speed " << c.speed << " at " << c.fs;
        }
    }
}

TEST(AnalogRecord, NoiseRepeatsAfterReset)
{
    EffectRig rig(15);
    rig.set(36, 100, 0, 100);
    const Stereo first = rig.silence(kSecond / 4);
    const Stereo later = rig.silence(kSecond / 4);
    rig->reset();
    const Stereo again = rig.silence(kSecond / 4);
    EXPECT_GT(rms(first.left), 1e-3);
    EXPECT_EQ(again.left, first.left);
    EXPECT_EQ(again.right, first.right);
    EXPECT_NE(later.left, first.left);
}

} // namespace
} // namespace zorv::vortan::effect::test
