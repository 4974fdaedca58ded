// The dynamic delay (047) measured from its output: with "Control Target" "Out" and
// "Polarity" "-" the echo is muted while the input stays above the threshold and comes
// back at full level once the input has stopped and the release has run, at the
// speed the "Release" gives; the longest delay keeps its time at 96 kHz.

#include "effects/support/EffectRig.h"
#include "support/Signal.h"

#include <gtest/gtest.h>

namespace zorv::vortan::effect::test
{
namespace
{

/** 680 ms on both sides (plus the input delay), no feedback or damping, full spread,
    "Polarity" "-" and the fastest attack. */
EffectRig dynamicDelay(int target, float release, float fs = 48000.0f)
{
    EffectRig r(47, true, fs);
    r.setX(1, 1.0f);
    r.set(32, static_cast<float>(target), 0.0f, 2.0f);
    r.set(33, 1.0f, 0.0f, 1.0f); // "-"
    r.set(34, 50.0f, 0.0f, 100.0f);
    r.set(35, 0.0f, 0.0f, 100.0f);
    r.set(36, 1.0f, 1.0f, 100.0f);
    r.set(37, release, 1.0f, 100.0f);
    r.set(38, 680.0f, 0.0f, 680.0f);
    r.set(39, 680.0f, 0.0f, 680.0f);
    r.set(40, 0.0f, -100.0f, 100.0f);
    r.set(41, 0.0f, 0.0f, 100.0f);
    r.set(42, 0.0f, 0.0f, 100.0f);
    r.set(43, 100.0f, -100.0f, 100.0f);
    return r;
}

/** The echo of a 500 Hz burst, 680 ms (plus the 97-frame input delay) later, ducked
    by the input with "Polarity" "-" and the fastest attack. */
Stereo echo(int target, float burstSeconds, float release = 1.0f, std::size_t frames = 48000 + 9600)
{
    EffectRig r = dynamicDelay(target, release);
    r.silence(4800);
    Signal in = sine(500.0, frames, 0.25);
    for (std::size_t i = static_cast<std::size_t>(burstSeconds * 48000.0f); i < in.size(); ++i) in[i] = 0.0f;
    return r.run(in);
}

/** The wet level of the echo of the burst's first 100 ms. */
double echoLevel(int target, float burstSeconds)
{
    return rms(slice(echo(target, burstSeconds).left, 32640 + 97 + 480, 32640 + 97 + 4800));
}

TEST(DynamicDelay, OutMinusMutesTheEchoWhileTheInputPlaysAndReleasesAfter)
{
    const double free = echoLevel(0, 0.15f); // "None": the echo as it is
    EXPECT_GT(free, 0.1);
    EXPECT_NEAR(echoLevel(1, 0.15f), free, 0.01 * free);  // the input stopped long before
    EXPECT_LT(echoLevel(1, 1.2f), 1e-3 * free);           // the input still plays
}

TEST(DynamicDelay, OutMinusBringsTheEchoBackAtTheReleasesSpeed)
{
    // Once the input has stopped and the detector fallen, the echo's gain rises as
    // 1 - (1 - k)^n with the release coefficient k of the "Release" ladder: k = 96,
    // 41, 21 and 11 / 131072 for "Release" 20, 60, 80 and 90.
    struct Case
    {
        float release;
        double coefficient;
    };
    constexpr Case kCases[] = {{20.0f, 96.0 / 131072.0}, {60.0f, 41.0 / 131072.0}, {80.0f, 21.0 / 131072.0},
                               {90.0f, 11.0 / 131072.0}};
    // A 1.2 s burst: its echo plays on for 680 ms after the input has stopped. The level
    // in whole cycles of 500 Hz (96 frames) against the echo left alone ("None").
    constexpr std::size_t kCycle = 96, kStop = 57600, kEchoEnd = kStop + 32640 + 97;
    const Stereo free = echo(0, 1.2f, 1.0f, kEchoEnd);
    for (const Case& k : kCases)
    {
        const Stereo ducked = echo(1, 1.2f, k.release, kEchoEnd);
        for (int c = 0; c < 2; ++c)
        {
            // ln(1 - gain) falls by -ln(1 - k) a frame: a line fitted where the gain is
            // between 0.1 and 0.9.
            double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
            int count = 0;
            for (std::size_t from = kStop; from + kCycle <= kEchoEnd; from += kCycle)
            {
                const double gain =
                    rms(slice(ducked[c], from, from + kCycle)) / rms(slice(free[c], from, from + kCycle));
                if (gain < 0.1 || gain > 0.9) continue;
                const double x = static_cast<double>(from), y = std::log(1.0 - gain);
                sx += x;
                sy += y;
                sxx += x * x;
                sxy += x * y;
                ++count;
            }
            ASSERT_GT(count, 10) << "Release " << k.release << ", channel " << c;
            const double slope = (count * sxy - sx * sy) / (count * sxx - sx * sx);
            const double expected = std::log(1.0 - k.coefficient);
            EXPECT_NEAR(slope / expected, 1.0, 0.01) << "Release " << k.release << ", channel " << c;
        }
    }
}

TEST(DynamicDelay, The680MsDelayKeepsItsTimeAt96kHz)
{
    // "Control Target" "None": the echo of an impulse after trunc(0.68 fs) samples and
    // the input delay of trunc(0.002 fs) + 1.
    for (const float fs : {48000.0f, 96000.0f})
    {
        EffectRig r = dynamicDelay(0, 1.0f, fs);
        r.silence(9600);
        const long rate = static_cast<long>(fs);
        const long expected = 680 * rate / 1000 + 2 * rate / 1000 + 1;
        const Stereo out = r.run(impulse(static_cast<std::size_t>(expected) + 1000, 0, 0.1f));
        for (int c = 0; c < 2; ++c)
        {
            EXPECT_EQ(vortan_test::onset(out[c], 0.02), expected) << fs << " Hz, channel " << c;
            EXPECT_LT(
                vortan_test::peakAbs(slice(out[c], static_cast<std::size_t>(expected) + 1, out[c].size())),
                1e-6)
                << fs << " Hz, channel " << c;
        }
    }
}

} // namespace
} // namespace zorv::vortan::effect::test
