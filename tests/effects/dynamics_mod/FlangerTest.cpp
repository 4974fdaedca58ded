// The flangers measured from their output: the delay of the stereo flanger from an
// impulse and its comb notches from sines; the envelope flanger's delay, read from the
// echoes of an impulse train, as its envelope and its "Dmod" sweep move it; the
// biphase modulation's channels swept in opposite directions.

#include "effects/support/EffectRig.h"
#include "support/Signal.h"

#include <gtest/gtest.h>

namespace zorv::vortan::effect::test
{
namespace
{

EffectRig flanger020(float delayValue, float wetDry)
{
    EffectRig rig(20);
    rig.set(32, delayValue, 0, 140).set(41, 0, 0, 100).set(42, 0, -100, 100).set(1, wetDry, -100, 100);
    rig->reset();
    return rig;
}

TEST(StereoFlanger, DelayZeroEchoesOneSampleLaterWithoutFadeIn)
{
    struct Case
    {
        float delayValue;
        std::size_t echo;
    };
    for (const Case c : {Case{0, 1}, Case{10, 49}, Case{140, 2401}})
    {
        EffectRig rig = flanger020(c.delayValue, 100);
        // No fade-in: the wet path is at full level from the first frame.
        const Stereo out = rig.run(impulse(3000, 0, 0.5f));
        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_EQ(peakIndex(out[ch]), c.echo) << c.delayValue;
            EXPECT_NEAR(out[ch][c.echo], 0.5f, 1e-5f) << c.delayValue;
        }
    }
}

TEST(StereoFlanger, CombNotchesLieWhereTheDelayPutsThem)
{
    // Wet/Dry 50: equal dry and wet gains; the read lies D = 1 ms x fs + 1 samples back.
    for (const auto& [value, delay] : {std::pair{10.0f, 49.0}, std::pair{30.0f, 145.0}})
        for (int k = 1; k <= 3; ++k)
        {
            const double notch = (2 * k - 1) * 48000.0 / (2.0 * delay);
            const double peak = k * 48000.0 / delay;
            for (const auto& [hz, expected] : {std::pair{notch, 0.0}, std::pair{peak, 2 * 0.75 * 0.25}})
            {
                EffectRig rig = flanger020(value, 50);
                const Stereo out = rig.run(sine(hz, 12000, 0.25));
                for (int ch = 0; ch < 2; ++ch)
                    EXPECT_NEAR(vortan_test::levelAt(slice(out[ch], 6000, 12000), hz, 48000.0), expected, 0.01)
                        << hz << " Hz ch " << ch;
            }
        }
}

/** The delay of each echo of an impulse train (one impulse every `period` frames),
    read as the position of the echo's peak after its impulse. */
std::vector<double> echoDelays(const Signal& out, std::size_t start, std::size_t period, std::size_t count)
{
    std::vector<double> delays;
    for (std::size_t k = 0; k < count; ++k)
    {
        const std::size_t at = start + k * period;
        const Signal window = slice(out, at + 1, at + period);
        delays.push_back(static_cast<double>(peakIndex(window) + 1));
    }
    return delays;
}

Signal impulseTrain(std::size_t n, std::size_t start, std::size_t period)
{
    Signal s(n, 0.0f);
    for (std::size_t i = start; i < n; i += period) s[i] = 0.5f;
    return s;
}

EffectRig envelopeFlanger(bool dmod, float topValue)
{
    EffectRig rig(22);
    // L bottom 1 ms (48 samples), L top topValue; no feedback; wet only.
    rig.set(32, 10, 0, 140).set(33, topValue, 0, 140).set(34, 10, 0, 140).set(35, topValue, 0, 140);
    rig.set(36, dmod ? 1.0f : 0.0f, 0, 1).set(39, 0, -100, 100).set(1, 100, -100, 100);
    rig.set(37, 90, 1, 100).set(38, 20, 1, 100);
    rig->reset();
    return rig;
}

TEST(EnvelopeFlanger, HeldSourceGivesOneAttackThenADecay)
{
    EffectRig rig = envelopeFlanger(false, 120); // top 30 ms: 1440 samples
    const std::size_t period = 2400, start = 4800;
    Signal train = impulseTrain(start + 40 * period, start, period);
    // The gate rises with the first impulse and holds.
    rig.run(Signal(start, 0.0f));
    rig.route(0, kSourceGate1, 1.0f);
    const Stereo out = rig.run(slice(train, start, train.size()));
    for (int ch = 0; ch < 2; ++ch)
    {
        const std::vector<double> d = echoDelays(out[ch], 0, period, 40);
        const std::size_t top = static_cast<std::size_t>(std::max_element(d.begin(), d.end()) - d.begin());
        EXPECT_LE(top, 3u) << "ch " << ch;     // the attack peaks within a few thousand samples
        EXPECT_GT(d[top], 1000.0) << "ch " << ch; // near the top delay
        for (std::size_t k = top + 1; k < d.size(); ++k) EXPECT_LE(d[k], d[k - 1] + 1.0) << "ch " << ch << " " << k;
        EXPECT_LT(d.back(), 200.0) << "ch " << ch; // back near the bottom while the gate holds
    }
}

TEST(EnvelopeFlanger, DmodReachesTheTopDelayInSamples)
{
    // The source value sets the sweep: 0 rests at the bottom, 1 reaches the top delay
    // (2400 samples), not a cap of 100 samples.
    struct Case
    {
        float value;
        double delay;
    };
    for (const Case c : {Case{0.0f, 48.0}, Case{0.5f, 1224.0}, Case{1.0f, 2400.0}})
    {
        EffectRig rig = envelopeFlanger(true, 140);
        rig.route(0, kSourcePedal, c.value);
        const std::size_t period = 4800;
        const Stereo out = rig.run(impulseTrain(12 * period, 0, period));
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_NEAR(echoDelays(out[ch], 0, period, 12).back(), c.delay, 1.0) << c.value << " ch " << ch;
    }
}

TEST(BiphaseModulation, PhaseSwitchSweepsTheChannelsInOppositeDirections)
{
    // Equal pre-delays (5 ms); both LFOs slow triangles (0.2 and 0.1 Hz); no feedback, wet only, no
    // damping. With the switch on the two delays always sum to 2 pre-delay + D1 + D2.
    struct Case
    {
        float phaseSwitch;
        bool opposed;
    };
    for (const Case c : {Case{1, true}, Case{0, false}})
    {
        EffectRig rig(26);
        rig.set(32, 50, 0, 140).set(33, 50, 0, 140).set(34, 0, 0, 1).set(36, 0, 0, 1).set(35, 10, 1, 250);
        rig.set(37, 5, 1, 250).set(39, 100, 0, 100).set(40, 60, 0, 100).set(38, c.phaseSwitch, 0, 1);
        rig.set(41, 0, -100, 100).set(42, 0, 0, 100).set(1, 100, -100, 100);
        rig->reset();
        const std::size_t period = 2400;
        const Stereo out = rig.run(impulseTrain(40 * period, 0, period));
        const std::vector<double> left = echoDelays(out.left, 4 * period, period, 30);
        const std::vector<double> right = echoDelays(out.right, 4 * period, period, 30);
        double lo = 1e9, hi = 0.0, worstDifference = 0.0;
        for (std::size_t k = 0; k < left.size(); ++k)
        {
            lo = std::min(lo, left[k] + right[k]);
            hi = std::max(hi, left[k] + right[k]);
            worstDifference = std::max(worstDifference, std::fabs(left[k] - right[k]));
        }
        if (c.opposed)
        {
            // The sum holds still (the echo of a moving read is a little Doppler-shifted).
            EXPECT_LE(hi - lo, 12.0);
            EXPECT_GT(worstDifference, 50.0);
        }
        else
            EXPECT_LE(worstDifference, 1.0);
    }
}

} // namespace
} // namespace zorv::vortan::effect::test
