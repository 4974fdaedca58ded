// The early reflections (041, 097) measured from their output: the first reflection
// lies trunc(48 x Pre Delay + 48 x ER time x t0 + 1) samples after the input over a
// grid of both, and a reset keeps the ER time that was set.

#include "effects/support/EffectRig.h"
#include "support/Signal.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zorv::vortan::effect::test
{
namespace
{

struct Variant
{
    uint64_t type;
    float erMax;      // the top of "ER Time [msec]" before the curve
    double firstTap;  // the first tap's time factor
    std::vector<float> erSettings;
};

double erMs(float setting)
{
    return setting < 100.0f ? setting : 100.0 + 10.0 * (setting - 100.0);
}

long firstReflection(const Variant& v, float preDelayMs, float erSetting)
{
    const double d = 48.0 * preDelayMs + 48.0 * erMs(erSetting) * v.firstTap + 1.0;
    // The grid avoids delays that fall on a whole sample, where float rounding decides.
    EXPECT_GT(std::fabs(d - std::round(d)), 1e-3) << "borderline case " << preDelayMs << ", " << erSetting;
    return static_cast<long>(d);
}

EffectRig makeReflections(uint64_t type)
{
    EffectRig r(type, true);
    r.setX(1, 1.0f);
    r.set(32, 0.0f, 0.0f, 3.0f);
    r.set(35, 100.0f, 0.0f, 100.0f);
    return r;
}

TEST(EarlyReflections, FirstReflectionOverAGridOfPreDelayAndErTime)
{
    const Variant kVariants[] = {
        {41, 170.0f, 1300.0 / 32768.0, {10.0f, 55.0f, 99.0f, 130.0f, 170.0f}},
        {97, 250.0f, 665.0 / 32768.0, {10.0f, 77.0f, 120.0f, 250.0f}},
    };
    for (const Variant& v : kVariants)
        for (float pre : {0.0f, 37.0f, 200.0f})
            for (float er : v.erSettings)
            {
                EffectRig r = makeReflections(v.type);
                r.set(33, er, 10.0f, v.erMax);
                r.set(34, pre, 0.0f, 200.0f);
                r.silence(4800);
                const long expected = firstReflection(v, pre, er);
                const std::size_t n = static_cast<std::size_t>(expected) + 64;
                const Stereo out = r.run(impulse(n, 0, 0.25f), impulse(n, 0, 0.25f));
                for (int c = 0; c < 2; ++c)
                    EXPECT_EQ(vortan_test::onset(out[c], 1e-7), expected)
                        << v.type << " pre " << pre << " ER " << er << " channel " << c;
            }
}

TEST(EarlyReflections, AResetKeepsTheErTime)
{
    const Variant v{41, 170.0f, 1300.0 / 32768.0, {}};
    EffectRig r = makeReflections(41);
    r.set(33, 130.0f, 10.0f, 170.0f); // 400 ms
    r->reset();
    r.set(34, 50.0f, 0.0f, 200.0f);
    const long expected = firstReflection(v, 50.0f, 130.0f);
    const std::size_t n = static_cast<std::size_t>(expected) + 64;
    const Stereo out = r.run(impulse(n, 0, 0.25f), impulse(n, 0, 0.25f));
    EXPECT_EQ(vortan_test::onset(out.left, 1e-7), expected);
}

} // namespace
} // namespace zorv::vortan::effect::test
