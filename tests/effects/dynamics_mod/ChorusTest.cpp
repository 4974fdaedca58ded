// Types 016 to 018 measured from their output: the pre-delay from an impulse, the
// comb of the dry and delayed paths from sines at its notches and peaks, the harmonic
// chorus's band split and its frozen chorus path, the multitap's tap times and pans.

#include "effects/framework/ModulationBlocks.h"
#include "effects/support/EffectRig.h"
#include "support/Signal.h"

#include <gtest/gtest.h>

namespace zorv::vortan::effect::test
{
namespace
{

constexpr std::size_t kSettle = 4800; // past the 25 ms fade-in

EffectRig chorus016(float preDelay, float wetDry)
{
    EffectRig rig(16);
    rig.set(39, preDelay, 0, 140).set(40, preDelay, 0, 140).set(41, 0, 0, 100).set(1, wetDry, -100, 100);
    rig->reset();
    return rig;
}

TEST(StereoChorus, PreDelayEchoesAnImpulseInEachChannel)
{
    struct Case
    {
        float preDelay; // native 0..140
        std::size_t echo;
    };
    for (const Case c : {Case{140, 2401}, Case{100, 481}, Case{10, 49}, Case{0, 1}})
    {
        EffectRig rig = chorus016(c.preDelay, 100);
        const Stereo out = rig.run(impulse(kSettle + 4000, kSettle));
        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_EQ(peakIndex(out[ch]), kSettle + c.echo) << c.preDelay << " ch " << ch;
            EXPECT_NEAR(out[ch][kSettle + c.echo], 1.0f, 1e-3f) << c.preDelay;
        }
    }
}

TEST(StereoChorus, CombNotchesLieWhereThePreDelayPutsThem)
{
    // Wet/Dry 50: dry and delayed paths at equal gain, so sines at odd multiples of
    // fs / (2 D) cancel and those at multiples of fs / D double.
    struct Case
    {
        float preDelay;
        double delay; // samples
    };
    for (const Case c : {Case{10, 49.0}, Case{20, 97.0}})
        for (int k = 1; k <= 3; ++k)
        {
            const double notch = (2 * k - 1) * 48000.0 / (2.0 * c.delay);
            const double peak = k * 48000.0 / c.delay;
            for (const auto& [hz, expected] : {std::pair{notch, 0.0}, std::pair{peak, 2 * 0.75 * 0.25}})
            {
                EffectRig rig = chorus016(c.preDelay, 50);
                const Stereo out = rig.run(sine(hz, 24000, 0.25));
                for (int ch = 0; ch < 2; ++ch)
                    EXPECT_NEAR(vortan_test::fitSine(slice(out[ch], 12000, 24000), hz, 48000.0).amplitude, expected, 0.01)
                        << hz << " Hz ch " << ch;
            }
        }
}

TEST(StereoChorus, EqTrimZeroSilencesOnlyTheWetPath)
{
    EffectRig rig(16);
    rig.set(42, 0, 0, 100).set(1, 50, -100, 100);
    rig->reset();
    const Signal in = sine(500.0, 12000, 0.3);
    const Stereo out = rig.run(in);
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_NEAR(vortan_test::fitSine(slice(out[ch], 6000, 12000), 500.0, 48000.0).amplitude, 0.3 * 0.75, 1e-3);
}

EffectRig harmonic017()
{
    EffectRig rig(17);
    // Split 100: the bands are (x + x1) / 2 and (x - x1) / 2, summing to the input.
    rig.set(41, 100, 1, 100).set(44, 100, 0, 100).set(45, 100, 0, 100).set(42, 0, -100, 100).set(1, 100, 0, 100);
    return rig;
}

TEST(HarmonicChorus, FullHighDampSilencesTheChorusPath)
{
    // With "High Damp" 100 the chorus path holds nothing: low + high bands give the
    // input back. Less damping lets the chorused band through.
    struct Case
    {
        float damp;
        bool chorusHeard;
    };
    for (const Case c : {Case{100, false}, Case{0, true}})
    {
        EffectRig rig = harmonic017();
        rig.set(43, c.damp, 0, 100);
        rig->reset();
        const Signal in = sine(6000.0, 24000, 0.2);
        const Stereo out = rig.run(in);
        for (int ch = 0; ch < 2; ++ch)
        {
            const auto fit = vortan_test::fitSine(slice(out[ch], 12000, 24000), 6000.0, 48000.0);
            const double chorus = rms(fit.residual) + std::fabs(fit.amplitude - 0.2 * kLoopGainScale);
            if (c.chorusHeard)
                EXPECT_GT(chorus, 0.02) << "damp " << c.damp;
            else
                EXPECT_LT(chorus, 1e-4) << "damp " << c.damp;
        }
    }
}

TEST(HarmonicChorus, SplitPointSendsLowsPastTheChorus)
{
    // Low Level 100, High Level 0: a low sine passes at unity, a sine near Nyquist is
    // stopped, at split point 40.
    struct Case
    {
        double hz;
        double gain;
    };
    for (const Case c : {Case{100.0, 1.0}, Case{20000.0, 0.0}})
    {
        EffectRig rig = harmonic017();
        rig.set(41, 40, 1, 100).set(45, 0, 0, 100).set(43, 100, 0, 100);
        rig->reset();
        const Stereo out = rig.run(sine(c.hz, 24000, 0.2));
        EXPECT_NEAR(vortan_test::fitSine(slice(out.left, 12000, 24000), c.hz, 48000.0).amplitude, 0.2 * c.gain, 0.01)
            << c.hz;
    }
}

TEST(MultitapChorus, EachTapEchoesAtItsTimeOnItsSide)
{
    // One tap at a time, the others at level 0, no modulation or feedback; the input
    // is scaled by the headroom factor 3.2 into the taps and back out.
    struct Case
    {
        int tap;
        float timeValue; // native 0..127
        std::size_t echo;
        float pan; // native -6..6
        float left, right;
    };
    const Case cases[] = {
        {0, 10, 481, -6, 0.75f, 0.0f}, {1, 60, 4801, 6, 0.0f, 0.75f}, {2, 100, 14401, 0, 0.375f, 0.375f},
        {3, 127, 27361, -3, 0.5625f, 0.1875f},
    };
    for (const Case& c : cases)
    {
        EffectRig rig(18);
        rig.set(1, 100, 0, 100).set(49, 0, -100, 100);
        for (std::size_t t = 0; t < 4; ++t)
        {
            rig.set(35 + 4 * t, 0, 0, 30).set(34 + 4 * t, 0, 0, 30);
        }
        const std::size_t first = 33 + 4 * static_cast<std::size_t>(c.tap);
        rig.set(first, c.timeValue, 0, 127).set(first + 2, 30, 0, 30).set(first + 3, c.pan, -6, 6);
        rig->reset();
        const Stereo out = rig.run(impulse(kSettle + 28000, kSettle, 0.1f));
        EXPECT_NEAR(out.left[kSettle + c.echo], 0.1f * c.left, 2e-4f) << "tap " << c.tap;
        EXPECT_NEAR(out.right[kSettle + c.echo], 0.1f * c.right, 2e-4f) << "tap " << c.tap;
        EXPECT_EQ(peakIndex(c.left > 0 ? out.left : out.right), kSettle + c.echo) << "tap " << c.tap;
    }
}

} // namespace
} // namespace zorv::vortan::effect::test
