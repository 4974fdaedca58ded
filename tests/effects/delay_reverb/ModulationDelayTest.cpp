// The modulation delay (046) measured from its output: the bipolar Wet/Dry at -100
// plays the inverted echo alone, and an LFO phase of +180 and -180 degrees is one
// phase.

#include "effects/support/EffectRig.h"

#include <gtest/gtest.h>

namespace zorv::vortan::effect::test
{
namespace
{

TEST(ModulationDelay, WetDryAtItsEndsPlaysTheEchoOrItsInverse)
{
    for (float wetDry : {-100.0f, 100.0f})
    {
        EffectRig r(46, false);
        r.set(1, wetDry, -100.0f, 100.0f);
        r.set(41, 0.0f, 0.0f, 200.0f);
        r.set(42, 0.0f, 0.0f, 200.0f);
        // The left echo comes after 100 ms and the right after 50 ms: 100 x 48 = 4800 and 50 x 48
        // = 2400 samples at 48 kHz, the indices expected below. Unequal times also reveal swapped
        // channels.
        r.set(43, 100.0f, 0.0f, 500.0f);
        r.set(44, 50.0f, 0.0f, 500.0f);
        r.set(45, 0.0f, -100.0f, 100.0f);
        r.set(46, 0.0f, -100.0f, 100.0f);
        r.silence(9600);
        const Stereo out = r.run(impulse(6000, 0, 0.5f), impulse(6000, 0, 0.5f));
        const float sign = wetDry < 0.0f ? -1.0f : 1.0f;
        const std::size_t at[2] = {4800, 2400};
        for (int c = 0; c < 2; ++c)
        {
            EXPECT_EQ(peakIndex(out[c]), at[c]) << wetDry << " channel " << c;
            EXPECT_NEAR(out[c][at[c]], sign * 0.5f, 1e-3f) << wetDry << " channel " << c;
            // The impulse enters at frame 0 and the earliest echo is due at 2400, so a level here
            // could only be the input leaking through.
            EXPECT_NEAR(out[c][0], 0.0f, 1e-6f) << "no dry signal at " << wetDry;
        }
    }
}

TEST(ModulationDelay, PlusAndMinusHalfACycleAreOnePhase)
{
    Stereo byPhase[2];
    for (int k = 0; k < 2; ++k)
    {
        EffectRig r(46, true);
        r.set(41, 100.0f, 0.0f, 200.0f);
        r.set(42, 100.0f, 0.0f, 200.0f);
        // The passes swap the signs between 39 and 40, so each is tried at both ends of its range.
        r.set(39, k == 0 ? 180.0f : -180.0f, -180.0f, 180.0f);
        r.set(40, k == 0 ? -180.0f : 180.0f, -180.0f, 180.0f);
        byPhase[k] = r.run(sine(440.0, 24000, 0.5));
    }
    // Samples are compared exactly, without a tolerance, so even a rounding difference between the
    // two phases fails.
    for (int c = 0; c < 2; ++c) EXPECT_EQ(byPhase[0][c], byPhase[1][c]) << "channel " << c;
}

} // namespace
} // namespace zorv::vortan::effect::test
