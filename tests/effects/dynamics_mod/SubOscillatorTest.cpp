// The sub oscillator: its fixed frequency, and the wet signal fading with silence.

#include "TypeTestSupport.h"

#include <gtest/gtest.h>

namespace zorv::vortan::effect::test
{
namespace
{

EffectRig fixedOscillator(float hz)
{
    EffectRig rig(12);
    rig.set(32, 1, 0, 1);
    rig.set(35, hz, 10, 80);
    rig.set(1, 100, 0, 100);
    return rig;
}

TEST(SubOscillator, FixedModeRunsAtItsFrequency)
{
    for (float hz : {60.0f, 10.0f, 80.0f})
    {
        EffectRig rig = fixedOscillator(hz);
        const Stereo out = rig.run(sine(100.0, 2 * kSecond, 0.2));
        for (const Signal* s : {&out.left, &out.right})
            EXPECT_NEAR(vortan_test::zeroCrossingFrequency(tail(*s, kSecond / 2), 48000.0), hz, 0.005 * hz) << hz;
    }
}

TEST(SubOscillator, TheWetSignalFadesWithSilence)
{
    // The envelope low-passes the input before it rectifies it: a bass note drives it.
    EffectRig rig = fixedOscillator(60);
    const Stereo sounding = rig.run(sine(100.0, kSecond, 0.2));
    const double level = rms(tail(sounding.left, kSecond / 2));
    const Stereo quiet = rig.silence(3 * kSecond);
    double previous = level;
    for (std::size_t second = 0; second < 3; ++second)
    {
        const double now = rms(slice(quiet.left, second * kSecond + kSecond / 2, (second + 1) * kSecond));
        EXPECT_LT(now, previous * 0.1) << "second " << second;
        previous = now;
    }
}

} // namespace
} // namespace zorv::vortan::effect::test
