// The multitap chorus/delay (094) measured from its output: "LFO Frequency" 42 sweeps
// a tap's delay with a period of 24000 samples, a tap "Always Off" is silent while its
// feedback still repeats the line, and the longest tap keeps its time at 96 kHz.

#include "effects/support/EffectRig.h"
#include "support/Signal.h"

#include <gtest/gtest.h>

namespace zorv::vortan::effect::test
{
namespace
{

/** Taps 1 and 2 at the given status, the other four "Always Off", without modulation;
    panning preset 1 ("1 : L 1 2 3 4 5 6 R") so that both reach the left output. */
EffectRig twoTaps(int status1, int status2, float fs = 48000.0f)
{
    EffectRig r(94, true, fs);
    r.setX(1, 1.0f);
    r.set(51, 0.0f, 0.0f, 3.0f);
    for (std::size_t t = 0; t < 6; ++t)
    {
        const int s = t == 0 ? status1 : (t == 1 ? status2 : 1);
        r.set(35 + 3 * t, static_cast<float>(s), 0.0f, 3.0f);
        r.set(34 + 3 * t, 0.0f, 0.0f, 30.0f);
    }
    return r;
}

TEST(MultitapChorusDelay, LfoFrequency42SweepsOnceEvery24000Samples)
{
    EffectRig r = twoTaps(0, 0);
    r.set(32, 42.0f, 1.0f, 63.0f);
    r.set(33, 10.0f, 0.0f, 127.0f);
    r.set(36, 10.0f, 0.0f, 127.0f);
    // Tap 2 swept by up to 17 samples against the fixed Tap 1: a third of the sine's
    // period, so the level of their sum falls and rises once per sweep.
    r.set(37, 3.0f, 0.0f, 30.0f);
    r.set(52, 0.0f, -100.0f, 100.0f);
    const Stereo out = r.run(sine(1000.0, 4 * 48000, 0.25));
    const Signal steady = slice(out.left, 48000, out.left.size());
    EXPECT_NEAR(vortan_test::envelopePeriod(steady, 48000.0, 0.3, 0.7), 0.5, 0.005);
}

TEST(MultitapChorusDelay, AnAlwaysOffTapStillFeedsBack)
{
    for (int status1 : {0, 1})
    {
        EffectRig r = twoTaps(status1, 0);
        r.set(33, 20.0f, 0.0f, 127.0f); // Tap 1: 20 ms, 961 samples
        r.set(36, 50.0f, 0.0f, 127.0f); // Tap 2: 50 ms, 2401 samples
        r.set(52, 50.0f, -100.0f, 100.0f);
        r.silence(4800);
        const Stereo out = r.run(impulse(4000, 0, 0.5f), impulse(4000, 0, 0.5f));
        // Tap 1's repeat re-enters the line one frame after it is read.
        const std::vector<long> expected =
            status1 == 0 ? std::vector<long>{961, 1923, 2401, 2885, 3363, 3847} : std::vector<long>{2401, 3363};
        EXPECT_EQ(echoes(out.left, 0.02f), expected) << "Tap 1 status " << status1;
    }
}

TEST(MultitapChorusDelay, The570MsTapKeepsItsTimeAt96kHz)
{
    // 570 ms x fs / 1000 + 1 samples: the ring holds it at both rates.
    for (const float fs : {48000.0f, 96000.0f})
    {
        EffectRig r = twoTaps(0, 1, fs);
        r.set(33, 127.0f, 0.0f, 127.0f);
        r.set(52, 0.0f, -100.0f, 100.0f);
        r.silence(9600);
        const long expected = 570L * static_cast<long>(fs) / 1000 + 1;
        const Stereo out = r.run(impulse(static_cast<std::size_t>(expected) + 1000, 0, 0.5f));
        EXPECT_EQ(echoes(out.left, 0.02f), std::vector<long>{expected}) << fs << " Hz";
    }
}

} // namespace
} // namespace zorv::vortan::effect::test
