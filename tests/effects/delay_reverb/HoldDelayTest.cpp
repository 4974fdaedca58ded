// The hold delay (102) measured from its output: a recorded impulse repeats at the
// recorded length with nothing between the repeats, recording stops counting at
// 2.7 s, a fixed "Loop Time" of 2700 ms repeats every 129600 samples, and a reset held
// for 9364 samples ends a loop of any length.

#include "effects/support/EffectRig.h"

#include <gtest/gtest.h>

namespace zorv::vortan::effect::test
{
namespace
{

/** Records `frames` frames whose first is an impulse (both inputs 0.5), then plays
    `after` frames of silence; returns everything from the first recorded frame. */
Stereo recordImpulse(EffectRig& r, std::size_t frames, std::size_t after)
{
    r.setX(1, 1.0f);
    r.silence(4800);
    r.setX(33, 1.0f);
    Stereo out = r.run(impulse(frames, 0, 0.5f), impulse(frames, 0, 0.5f), 1024);
    r.setX(33, 0.0f);
    const Stereo tail = r.silence(after);
    for (int c = 0; c < 2; ++c)
    {
        Signal& s = c == 0 ? out.left : out.right;
        s.insert(s.end(), tail[c].begin(), tail[c].end());
    }
    return out;
}

TEST(HoldDelay, ARecordedImpulseRepeatsAtTheRecordedLength)
{
    struct Case
    {
        std::size_t recorded;
        long length; // the loop length it gives
    };
    // 140000 frames is more than 2.7 s: the loop locks at 129600 samples.
    constexpr Case kCases[] = {{10000, 10000}, {48000, 48000}, {140000, 129600}};
    for (const Case& k : kCases)
    {
        EffectRig r(102, true);
        const Stereo out = recordImpulse(r, k.recorded, 2 * static_cast<std::size_t>(k.length) + 100);
        // Pan 0: half of the loop to each side. From the end of the recording on, only
        // the impulse sounds, once per loop.
        const std::size_t from = k.recorded;
        std::vector<long> expected;
        for (long at = k.length; at < static_cast<long>(out.left.size()); at += k.length)
            if (at >= static_cast<long>(from)) expected.push_back(at);
        for (int c = 0; c < 2; ++c)
        {
            EXPECT_EQ(echoes(out[c], 0.0f, from), expected) << k.recorded << " channel " << c;
            EXPECT_NEAR(out[c][static_cast<std::size_t>(expected.front())], 0.25f, 1e-5f);
        }
    }
}

TEST(HoldDelay, LoopTime2700RepeatsEvery129600Samples)
{
    EffectRig r(102, true);
    r.setX(1, 1.0f);
    r.silence(4800);
    // Record one frame, then fix the loop time before the next.
    r.setX(33, 1.0f);
    r.setX(33, 0.0f, 1);
    r.set(32, 2700.0f, 0.0f, 2700.0f, 1);
    const Stereo out = r.run(impulse(300000, 0, 0.5f), impulse(300000, 0, 0.5f), 1024);
    EXPECT_EQ(echoes(out.left, 0.0f, 1), (std::vector<long>{129600, 259200}));
}

TEST(HoldDelay, AResetHeldFor9364SamplesEndsALoopOfAnyLength)
{
    // A loop of noise, then "Manual RST Control" on for a while and off again. Held for
    // 9364 samples the reset has cleared every point of the loop memory once, so the
    // loop falls silent; held for less, what it has not reached keeps repeating.
    struct Case
    {
        std::size_t recorded;
        std::size_t resetFrames;
        bool silent;
    };
    constexpr Case kCases[] = {{512, 9364, true},   {5000, 9364, true},   {9364, 9364, true},
                               {48000, 9364, true}, {140000, 9364, true}, {48000, 4000, false}};
    for (const Case& k : kCases)
    {
        EffectRig r(102, true);
        r.setX(1, 1.0f);
        r.silence(4800);
        r.setX(33, 1.0f);
        r.run(noise(k.recorded, 0.5f), noise(k.recorded, 0.5f, 8), 1024);
        r.setX(33, 0.0f);
        r.silence(2 * k.recorded);
        r.setX(34, 1.0f);
        r.silence(k.resetFrames);
        r.setX(34, 0.0f);
        const SilenceTail tail = runUntilSilent(*r, 3.0, 6.0);
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(tail.silent[c], k.silent)
                << k.recorded << " recorded, reset for " << k.resetFrames << " samples, channel " << c;
    }
}

} // namespace
} // namespace zorv::vortan::effect::test
