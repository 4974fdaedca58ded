// The ring modulator, the pitch shifters and the rotary speaker measured from their
// output: sideband frequencies, shifted pitches from the spectrum, and the speaker's
// horn and rotor speeds from the amplitude modulation they put on a tone.

#include "effects/support/EffectRig.h"
#include "support/Signal.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zorv::vortan::effect::test
{
namespace
{

constexpr std::size_t kSettle = 9600;

/** The strongest frequency between lo and hi of the power spectrum. */
double peakIn(const Signal& s, double lo, double hi, std::size_t size = 65536)
{
    const std::vector<double> p = vortan_test::averagedPowerSpectrum(s, size);
    const double bin = 48000.0 / static_cast<double>(size);
    std::size_t best = static_cast<std::size_t>(lo / bin);
    for (std::size_t k = best; k < static_cast<std::size_t>(hi / bin); ++k)
        if (p[k] > p[best]) best = k;
    const double a = std::log(p[best - 1]), b = std::log(p[best]), c = std::log(p[best + 1]);
    return (static_cast<double>(best) + 0.5 * (a - c) / (a - 2 * b + c)) * bin;
}

TEST(RingModulator, SidebandsLieAtTheInputPlusAndMinusTheCarrier)
{
    struct Case
    {
        float fixed; // native 0..228
        double carrier;
    };
    for (const Case c : {Case{50, 320.0}, Case{70, 520.0}, Case{15, 15.0 * 1.0}})
    {
        EffectRig rig(36);
        // Fixed carrier, no pre-filter, no LFO sweep, no route offset, wet only.
        rig.set(32, 0, 0, 100).set(33, 0, 0, 1).set(34, c.fixed, 0, 228).set(42, 0, 0, 100).set(17, 0, -114, 114);
        rig.set(1, 100, 0, 100);
        rig->reset();
        const double hz = 1500.0;
        const Stereo out = rig.run(sine(hz, kSettle + 65536, 0.4));
        for (int ch = 0; ch < 2; ++ch)
        {
            const Signal tail = slice(out[ch], kSettle, out[ch].size());
            const double lower = hz - c.carrier, upper = hz + c.carrier;
            EXPECT_NEAR(peakIn(tail, lower - 0.3 * c.carrier, lower + 0.3 * c.carrier), lower, lower * 0.01) << c.fixed;
            EXPECT_NEAR(peakIn(tail, upper - 0.3 * c.carrier, upper + 0.3 * c.carrier), upper, upper * 0.01) << c.fixed;
        }
    }
}

TEST(PitchShifters, ShiftASineByTheSetInterval)
{
    struct Case
    {
        uint64_t type;
        std::size_t index; // the shift parameter
        float value, lo, hi;
        double in, out, tolerance;
    };
    const Case cases[] = {
        {38, 33, 12, -24, 24, 440.0, 880.0, 0.01},      // +12 semitones
        {38, 33, -12, -24, 24, 880.0, 440.0, 0.01},     // -12 semitones
        {38, 33, 7, -24, 24, 440.0, 659.255, 0.01},     // a fifth
        {38, 33, 24, -24, 24, 440.0, 1760.0, 0.01},     // two octaves: the stated top entry
        {37, 32, 20, -100, 100, 440.0, 445.105, 0.003}, // +20 cents
        {37, 32, -50, -100, 100, 440.0, 427.474, 0.003},
    };
    for (const Case& c : cases)
    {
        EffectRig rig(c.type);
        rig.set(c.index, c.value, c.lo, c.hi).set(1, 100, 0, 100);
        rig->reset();
        const Stereo out = rig.run(sine(c.in, kSettle + 131072, 0.4));
        for (int ch = 0; ch < 2; ++ch)
        {
            const Signal tail = slice(out[ch], kSettle, out[ch].size());
            EXPECT_NEAR(peakIn(tail, c.out * 0.9, c.out * 1.1, 131072), c.out, c.out * c.tolerance)
                << c.type << " " << c.value << " ch " << ch;
        }
    }
}

TEST(PitchShifters, ModulatedShiftAtDepthZeroIsTheSetShift)
{
    for (float cents : {-100.0f, -25.0f, 30.0f, 100.0f})
    {
        EffectRig rig(39);
        rig.set(32, cents, -100, 100).set(39, 0, -100, 100).set(40, 0, 0, 100).set(1, 100, 0, 100);
        rig->reset();
        const double in = 2000.0, expected = in * std::pow(2.0, cents / 1200.0);
        const Stereo out = rig.run(sine(in, kSettle + 131072, 0.4));
        const Signal tail = slice(out.left, kSettle, out.left.size());
        const double measured = peakIn(tail, expected * 0.95, expected * 1.05, 131072);
        EXPECT_NEAR(1200.0 * std::log2(measured / expected), 0.0, 2.0) << cents;
    }
}

/** Revolutions per second from the amplitude modulation of a tone: the level in
    windows of 240 samples, its rising crossings of its mean. */
double modulationRate(const Signal& s)
{
    Signal level;
    for (std::size_t at = 0; at + 240 <= s.size(); at += 240) level.push_back(static_cast<float>(rms(slice(s, at, at + 240))));
    double mean = 0.0;
    for (float v : level) mean += v;
    mean /= static_cast<double>(level.size());
    for (float& v : level) v = static_cast<float>(v - mean);
    return vortan_test::zeroCrossingFrequency(level, 48000.0 / 240.0);
}

TEST(RotarySpeaker, HornAndRotorTurnAtTheirSetSpeeds)
{
    // Balance 100 leaves the horn alone, 0 the rotor. The speeds at ratio 100: horn
    // 2461 / 32768 / 256 of a half turn per sample at full speed, rotor 2314; slow is
    // 0.1121521 and 0.11352539 of that.
    struct Case
    {
        bool fast;
        float balance;
        double tone;
        double turns;
        double seconds;
    };
    const double horn = 2461.0 / 32768.0 / 256.0 * 24000.0, rotor = 2314.0 / 32768.0 / 256.0 * 24000.0;
    const Case cases[] = {
        {true, 100, 500.0, horn, 2.0},
        {false, 100, 500.0, horn * 0.1121521, 8.0},
        {true, 0, 400.0, rotor, 2.0},
        {false, 0, 400.0, rotor * 0.11352539, 8.0},
    };
    for (const Case& c : cases)
    {
        EffectRig rig(40);
        // "Mic Distance" 100: the deepest horn modulation and the least direct horn, so
        // the level follows the horn's angle once per turn.
        rig.set(34, c.fast ? 1.0f : 0.0f, 0, 1).set(40, c.balance, 0, 100).set(41, 100, 0, 100).set(1, 100, 0, 100);
        rig->reset();
        const std::size_t n = static_cast<std::size_t>(c.seconds * 48000.0);
        const Stereo out = rig.run(sine(c.tone, kSettle + n, 0.4));
        EXPECT_NEAR(modulationRate(slice(out.left, kSettle, out.left.size())), c.turns, c.turns * 0.03)
            << "fast " << c.fast << " balance " << c.balance;
    }
}

TEST(RotarySpeaker, BalanceEndsLeaveOneBand)
{
    // A tone far inside the horn band and one far inside the rotor band: at balance 0
    // the horn's tone is gone, at 100 the rotor's.
    struct Case
    {
        float balance;
        double hornLevel, rotorLevel; // relative to the balance 50 levels
    };
    auto levels = [](float balance)
    {
        EffectRig rig(40);
        rig.set(40, balance, 0, 100).set(1, 100, 0, 100);
        rig->reset();
        const Stereo hornTone = rig.run(sine(3000.0, kSettle + 24000, 0.4));
        rig->reset();
        const Stereo rotorTone = rig.run(sine(150.0, kSettle + 24000, 0.4));
        return std::pair{rms(slice(hornTone.left, kSettle, hornTone.left.size())),
                         rms(slice(rotorTone.left, kSettle, rotorTone.left.size()))};
    };
    const auto [hornOnly, rotorWithHorn] = levels(100);
    const auto [hornWithRotor, rotorOnly] = levels(0);
    const auto [hornMid, rotorMid] = levels(50);
    EXPECT_GT(hornOnly, 0.5 * hornMid);
    EXPECT_LT(hornWithRotor, 0.1 * hornMid);
    EXPECT_GT(rotorOnly, 0.5 * rotorMid);
    EXPECT_LT(rotorWithHorn, 0.1 * rotorMid);
}

} // namespace
} // namespace zorv::vortan::effect::test
