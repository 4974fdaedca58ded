// The resonator's and the Doppler's output: the resonance peak of noise through a voice
// at its note, and the one-shot sweep that passes once and then holds silent.

#include "effects/support/EffectRig.h"
#include "support/Signal.h"

#include <gtest/gtest.h>

namespace zorv::vortan::effect::test
{
namespace
{

/** The frequency of the strongest peak of the power spectrum between lo and hi. */
double spectralPeak(const Signal& s, double lo, double hi)
{
    const std::size_t size = 16384;
    const std::vector<double> p = vortan_test::averagedPowerSpectrum(s, size);
    const double bin = 48000.0 / size;
    std::size_t best = static_cast<std::size_t>(lo / bin);
    for (std::size_t k = best; k < static_cast<std::size_t>(hi / bin); ++k)
        if (p[k] > p[best]) best = k;
    const double a = std::log(p[best - 1]), b = std::log(p[best]), c = std::log(p[best + 1]);
    return (static_cast<double>(best) + 0.5 * (a - c) / (a - 2 * b + c)) * bin;
}

TEST(TwoVoiceResonator, ResonatesAtTheSetPitch)
{
    struct Case
    {
        float pitch, fine;
        double hz;
    };
    for (const Case c : {Case{57, 0, 440.0}, Case{45, 0, 220.0}, Case{64, 30, 659.255 * 1.017479}, Case{76, -50, 1318.51 / 1.029302}})
    {
        EffectRig rig(29);
        // Manual mode, voice 1 alone at resonance 90, no damping, wet only.
        rig.set(32, 0, 0, 2).set(37, c.pitch, 0, 107).set(38, c.fine, -50, 50).set(39, 90, -100, 100);
        rig.set(40, 0, 0, 100).set(41, 100, 0, 100).set(47, 0, 0, 100).set(1, 100, 0, 100);
        rig->reset();
        const Stereo out = rig.run(noise(96000, 0.2f));
        const Signal tail = slice(out.left, 4800, out.left.size());
        EXPECT_NEAR(spectralPeak(tail, c.hz * 0.8, c.hz * 1.2), c.hz, c.hz * 0.01) << c.pitch;
    }
}

TEST(Doppler, OneShotSweepsOnceAndHolds)
{
    // 2 Hz: the position runs from the nearest point (0) to +1 in 12000 samples. In
    // "1Shot" it then stays there, where both gains are 0; "Loop" keeps sweeping.
    for (bool oneShot : {true, false})
    {
        EffectRig rig(30);
        rig.set(32, oneShot ? 1.0f : 0.0f, 0, 1).set(34, 100, 1, 230).set(39, 40, 0, 100).set(1, 100, 0, 100);
        rig->reset();
        const Stereo out = rig.run(sine(500.0, 72000, 0.3));
        for (int ch = 0; ch < 2; ++ch)
        {
            const double passing = rms(slice(out[ch], 2400, 9600));
            const double after = rms(slice(out[ch], 24000, 72000));
            EXPECT_GT(passing, 0.02) << oneShot;
            if (oneShot)
                EXPECT_LT(after, 1e-4) << "ch " << ch;
            else
                EXPECT_GT(after, 0.02) << "ch " << ch;
        }
    }
}

TEST(Doppler, ARisingEdgeRestartsTheOneShot)
{
    EffectRig rig(30);
    rig.set(32, 1, 0, 1).set(34, 100, 1, 230).set(39, 40, 0, 100).set(1, 100, 0, 100);
    rig->reset();
    const Signal tone = sine(500.0, 48000, 0.3);
    rig.run(slice(tone, 0, 24000));
    rig.route(0, kSourceGate1, 1.0f);
    const Stereo out = rig.run(slice(tone, 24000, 48000));
    EXPECT_GT(rms(out.left) + rms(out.right), 0.02);
}

} // namespace
} // namespace zorv::vortan::effect::test
