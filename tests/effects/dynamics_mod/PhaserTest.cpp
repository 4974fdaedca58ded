// The phasers measured from their output: the static all-pass response with the depth
// at 0, the sign of the wet part with Wet/Dry at +100 and -100, and the envelope
// phaser's sweep read from the phase of a sine through its chain.

#include "effects/support/EffectRig.h"
#include "support/Signal.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zorv::vortan::effect::test
{
namespace
{

constexpr double kPi = vortan_test::kPi;

/** The phase of four first-order all-pass sections (z^-1 - a) / (1 - a z^-1) at hz. */
double chainPhase(double a, double hz)
{
    const double w = 2.0 * kPi * hz / 48000.0;
    const std::complex<double> z1 = std::polar(1.0, -w);
    return 4.0 * std::arg((z1 - a) / (1.0 - a * z1));
}

double wrapAngle(double x)
{
    while (x > kPi) x -= 2.0 * kPi;
    while (x < -kPi) x += 2.0 * kPi;
    return x;
}

EffectRig phaser023(float manual, float wetDry)
{
    EffectRig rig(23);
    rig.set(40, manual, 0, 100).set(41, 0, 0, 100).set(42, 0, -100, 100).set(1, wetDry, -100, 100);
    rig->reset();
    return rig;
}

TEST(StereoPhaser, DepthZeroHoldsTheAllpassAtManual)
{
    // Wet only: a sine comes out at unit gain, shifted by the chain's phase at the
    // coefficient "Manual" (x), in both channels and at every moment.
    for (float manual : {10.0f, 50.0f, 90.0f})
        for (double hz : {300.0, 2000.0})
        {
            EffectRig rig = phaser023(manual, 100);
            const Stereo out = rig.run(sine(hz, 24000, 0.1));
            for (int ch = 0; ch < 2; ++ch)
                for (std::size_t from : {4000u, 12000u, 20000u})
                {
                    const auto fit = vortan_test::fitSine(slice(out[ch], from, from + 4000), hz, 48000.0);
                    const double expected = wrapAngle(chainPhase(manual / 100.0, hz) + 2.0 * kPi * hz * from / 48000.0);
                    EXPECT_NEAR(fit.amplitude, 0.1, 1e-3) << manual << " " << hz;
                    EXPECT_NEAR(wrapAngle(fit.phase - expected), 0.0, 1e-3) << manual << " " << hz << " at " << from;
                }
        }
}

TEST(StereoPhaser, WetDryPlusAndMinusDifferOnlyInTheWetSign)
{
    const Signal in = noise(8192, 0.2f);
    EffectRig plus = phaser023(60, 100), minus = phaser023(60, -100), dry = phaser023(60, 0);
    const Stereo p = plus.run(in), m = minus.run(in), d = dry.run(in);
    for (int ch = 0; ch < 2; ++ch)
    {
        double worst = 0.0;
        for (std::size_t i = 0; i < in.size(); ++i) worst = std::max(worst, std::fabs(static_cast<double>(p[ch][i] + m[ch][i])));
        EXPECT_LT(worst, 1e-6) << ch;
        EXPECT_GT(rms(p[ch]), 0.05) << ch;
        EXPECT_LT(rms(slice(d[ch], 0, 8192)) - rms(in), 1e-4) << ch; // 0 is the dry input
    }
}

TEST(EnvelopePhaser, HeldSourceGivesOneAttackThenADecay)
{
    // L bottom 0, top 100: the coefficient moves from -1 towards 0 with the envelope; the
    // phase of a sine through the chain follows the coefficient monotonically.
    EffectRig rig(25);
    rig.set(32, 0, 0, 100).set(33, 100, 0, 100).set(34, 0, 0, 100).set(35, 100, 0, 100);
    rig.set(39, 0, -100, 100).set(1, 100, -100, 100).set(37, 90, 1, 100).set(38, 20, 1, 100);
    rig->reset();
    const double hz = 1000.0;
    const std::size_t window = 960;
    rig.run(sine(hz, 4800, 0.1));
    rig.route(0, kSourceGate1, 1.0f);
    const Signal tone = sine(hz, 4800 + 40 * window, 0.1);
    const Stereo out = rig.run(slice(tone, 4800, tone.size()));
    for (int ch = 0; ch < 2; ++ch)
    {
        std::vector<double> coefficient;
        for (std::size_t k = 0; k < 40; ++k)
        {
            const std::size_t from = k * window;
            const double phase = vortan_test::fitSine(slice(out[ch], from, from + window), hz, 48000.0).phase -
                                 2.0 * kPi * hz * static_cast<double>(from + 4800) / 48000.0;
            // The coefficient whose chain phase matches.
            double best = -1.0, bestError = 10.0;
            for (double a = -1.0; a <= 0.2; a += 0.001)
            {
                const double e = std::fabs(wrapAngle(chainPhase(a, hz) - phase));
                if (e < bestError) best = a, bestError = e;
            }
            coefficient.push_back(best);
        }
        const std::size_t top =
            static_cast<std::size_t>(std::max_element(coefficient.begin(), coefficient.end()) - coefficient.begin());
        EXPECT_LE(top, 4u) << ch;
        EXPECT_GT(coefficient[top], -0.3) << ch;
        for (std::size_t k = top + 1; k < coefficient.size(); ++k)
            EXPECT_LE(coefficient[k], coefficient[k - 1] + 0.01) << ch << " " << k;
        EXPECT_LT(coefficient.back(), coefficient[top] - 0.3) << ch;
    }
}

} // namespace
} // namespace zorv::vortan::effect::test
