// The auto-fade types measured from their output: the vibrato's speed-up starts after
// the fade-in delay; the auto-fade modulation's mix moves from its start to its end
// balance in the time the fade-in rate gives.

#include "effects/support/EffectRig.h"
#include "support/Signal.h"

#include <gtest/gtest.h>

namespace zorv::vortan::effect::test
{
namespace
{

/** The first window from `from` on in which a 1 kHz sine through the effect is no
    longer a steady sine: its fit leaves more than `share` of its level. -1 if none. */
long modulationOnset(const Signal& out, std::size_t from, std::size_t window, double share)
{
    for (std::size_t at = from; at + window <= out.size(); at += window)
    {
        const auto fit = vortan_test::fitSine(slice(out, at, at + window), 1000.0, 48000.0);
        if (rms(fit.residual) > share * fit.amplitude) return static_cast<long>(at);
    }
    return -1;
}

TEST(StereoVibrato, FadeStartsAfterTheFadeInDelay)
{
    struct Case
    {
        float delayMs;
        std::size_t samples;
    };
    for (const Case c : {Case{2000, 96000}, Case{500, 24000}})
    {
        EffectRig rig(27);
        // Base speed 0.02 Hz; the fade adds 20 Hz at its fastest rate; full depth.
        rig.set(37, 1, 1, 230).set(36, 1, 0, 1).set(32, 100, 1, 100).set(33, c.delayMs, 0, 2000);
        rig.set(42, 100, 0, 100).set(21, 115, -115, 115).set(1, 100, 0, 100);
        rig->reset();
        const std::size_t start = 4800;
        const Signal tone = sine(1000.0, start + c.samples + 6000, 0.3);
        rig.run(slice(tone, 0, start));
        rig.route(0, kSourceGate1, 1.0f);
        const Stereo out = rig.run(slice(tone, start, tone.size()));
        for (int ch = 0; ch < 2; ++ch)
        {
            const long onset = modulationOnset(out[ch], 2400, 240, 0.05);
            EXPECT_GT(onset, static_cast<long>(c.samples)) << c.delayMs << " ch " << ch;
            EXPECT_LT(onset, static_cast<long>(c.samples + 2400)) << c.delayMs << " ch " << ch;
        }
    }
}

TEST(AutoFadeModulation, MixReachesItsEndBalanceAtTheFadeRate)
{
    // A 1 ms delay turns a 500 Hz sine over, so the output over the input is dry - wet:
    // +1 at the start balance (Wet/Dry 0), -1 at the end balance (Wet/Dry + 100).
    struct Case
    {
        float rate;
        std::size_t fadeSamples; // 1 / slope
    };
    for (const Case c : {Case{100, 3334}, Case{50, 13148}})
    {
        EffectRig rig(28);
        rig.set(39, 1, 0, 500).set(40, 1, 0, 500).set(41, 0, 0, 200).set(42, 0, -100, 100);
        rig.set(32, c.rate, 1, 100).set(33, 0, 0, 2000).set(1, 0, -100, 100).set(5, 100, -100, 100);
        rig->reset();
        const std::size_t start = 4800;
        const Signal tone = sine(500.0, start + c.fadeSamples + 4000, 0.5);
        rig.run(slice(tone, 0, start));
        rig.route(0, kSourceGate1, 1.0f);
        const Stereo out = rig.run(slice(tone, start, tone.size()));
        // The input peaks every 96 samples, at 24 + 96 k.
        auto balance = [&](const Signal& s, std::size_t at)
        {
            const std::size_t peak = (at + start) / 96 * 96 + 24 - start;
            return s[peak] / tone[peak + start];
        };
        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_NEAR(balance(out[ch], 100), 1.0f, 0.01f) << c.rate;
            EXPECT_GT(balance(out[ch], c.fadeSamples * 3 / 4), 0.0f) << c.rate; // F^4 still below 1/3
            EXPECT_NEAR(balance(out[ch], c.fadeSamples + 1500), -1.0f, 0.02f) << c.rate;
        }
    }
}

TEST(AutoFadeModulation, KeepsItsDryPartInAMasterSlot)
{
    EffectRig rig(28, true);
    rig.set(1, 0, -100, 100).set(41, 0, 0, 200).set(39, 1, 0, 500).set(40, 1, 0, 500).set(42, 0, -100, 100);
    rig->reset();
    const Stereo out = rig.run(sine(500.0, 9600, 0.5));
    EXPECT_NEAR(vortan_test::levelAt(slice(out.left, 4800, 9600), 500.0, 48000.0), 0.5, 1e-3);
}

} // namespace
} // namespace zorv::vortan::effect::test
