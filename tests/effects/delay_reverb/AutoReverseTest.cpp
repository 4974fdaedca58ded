// The auto reverse (042) measured from its output: after a swelling burst, once the
// detector has fallen below threshold - hysteresis (about 10900 frames with "Response"
// 0), the burst plays backwards: loud end first, fading towards its start.

#include "effects/support/EffectRig.h"
#include "support/Signal.h"

#include <gtest/gtest.h>

namespace zorv::vortan::effect::test
{
namespace
{

TEST(AutoReverse, PlaysASwellBackwardsAfterTheDetectorFalls)
{
    EffectRig r(42, true);
    r.setX(1, 1.0f);
    r.set(32, 0.0f, 0.0f, 1.0f);     // "Single"
    r.set(33, 222.0f, 20.0f, 222.0f); // 1320 ms
    r.set(34, 1.0f, 0.0f, 1.0f);     // "Input"
    r.set(35, 50.0f, 0.0f, 100.0f);
    r.set(36, 0.0f, 0.0f, 100.0f);
    r.set(37, 1.0f, 0.0f, 2.0f); // "Always Off": only the reversed sound
    r.silence(4800);
    constexpr std::size_t kBurst = 12000;
    Signal in = sine(1000.0, 3 * 48000, 0.25);
    for (std::size_t i = 0; i < in.size(); ++i) in[i] *= i < kBurst ? static_cast<float>(i) / kBurst : 0.0f;
    const Stereo out = r.run(in);
    for (int c = 0; c < 2; ++c)
    {
        // Silent while the input plays; the reversed burst starts where the walk back
        // from the playback's start reaches the burst's end.
        EXPECT_LT(vortan_test::peakAbs(slice(out[c], 0, kBurst)), 1e-6) << "channel " << c;
        const long start = vortan_test::onset(out[c], 0.05, kBurst);
        EXPECT_NEAR(static_cast<double>(start), static_cast<double>(kBurst + 2 * 10900), 100.0) << "channel " << c;
        double previous = 1e9;
        for (int k = 0; k < 6; ++k)
        {
            const std::size_t from = static_cast<std::size_t>(start) + 200 + 1000 * static_cast<std::size_t>(k);
            const double level = rms(slice(out[c], from, from + 1000));
            EXPECT_LT(level, previous) << "window " << k << ", channel " << c;
            previous = level;
        }
    }
}

} // namespace
} // namespace zorv::vortan::effect::test
