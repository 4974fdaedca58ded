// The wah types measured from their output: the overdrive chain's direct path and its
// switched wah resonance, and the stereo wah's oscillator following the tempo.

#include "TypeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zorv::vortan::effect::test
{
namespace
{

/** max over median of the averaged power spectrum: a resonance stands out of flat noise. */
double peakiness(const Signal& s)
{
    std::vector<double> power = vortan_test::averagedPowerSpectrum(s, 1024);
    const double peak = *std::max_element(power.begin() + 2, power.end());
    std::nth_element(power.begin(), power.begin() + static_cast<std::ptrdiff_t>(power.size() / 2), power.end());
    return peak / power[power.size() / 2];
}

/** The overdrive chain with its drive path silent and the speaker off: what remains is
    the wah stage through "Direct Mix". */
EffectRig directPathOnly(float directMix)
{
    EffectRig rig(6);
    rig.set(38, 0, 0, 50);
    rig.set(47, directMix, 0, 50);
    rig.set(48, 0, 0, 1);
    return rig;
}

TEST(OverdriveWah, OutputLevelZeroPassesOnlyTheDirectWahStage)
{
    struct Case
    {
        float directMix;
        double minimumDb, maximumDb;
    };
    // Wah off: the stage is a quarter of the low-cut signal, Direct Mix 50 makes it whole.
    for (const Case c : {Case{50, -1.0, 0.5}, Case{0, -400.0, -120.0}})
    {
        EffectRig rig = directPathOnly(c.directMix);
        rig.silence(4800);
        const Stereo out = rig.run(sine(2000.0, kSecond / 2, 0.2));
        for (const Signal* s : {&out.left, &out.right})
        {
            const double db = dbOf(settledLevel(*s, 2000.0), 0.2);
            EXPECT_GE(db, c.minimumDb) << "Direct Mix " << c.directMix;
            EXPECT_LE(db, c.maximumDb) << "Direct Mix " << c.directMix;
        }
    }
}

TEST(OverdriveWah, TwoRisingSourceEdgesSwitchTheWahOnAndOff)
{
    EffectRig rig = directPathOnly(50);
    rig.set(33, 0, 0, 1); // "Wah: Sw" off: each rising edge toggles
    rig.route(0, kSourceFxCtrl1, 0.0f);
    rig.silence(4800);
    const Signal in = noise(kSecond / 2, 0.05f, 9);
    auto after = [&](float sourceValue)
    {
        rig.setX(18, sourceValue);
        return peakiness(tail(rig.run(in).left, kSecond / 8));
    };
    const double off = after(0.0f);
    const double on = after(1.0f);
    after(0.0f);
    const double offAgain = after(1.0f);
    EXPECT_GT(on, 10.0 * off);
    EXPECT_LT(offAgain, 2.0 * off);
}

/** The stereo wah's sweep period in seconds, driven by its tempo-synchronised oscillator. */
double sweepPeriod(float tempo)
{
    EffectRig rig(9, false, 48000.0f, tempo);
    rig.set(32, 2, 0, 2);
    rig.set(41, 1, 0, 1);
    rig.set(42, 39, 39, 240); // follow the tempo
    rig.set(43, 6, 2, 9);     // a quarter note
    rig.set(44, 1, 1, 16);
    // A steady sine through the sweeping filter: its level rises and falls with the sweep.
    const Stereo out = rig.run(sine(1500.0, 4 * kSecond, 0.2));
    const double beat = 60.0 / tempo;
    return vortan_test::envelopePeriod(tail(out.left, kSecond / 2), 48000.0, 0.6 * beat, 1.4 * beat);
}

TEST(StereoWah, SyncedSweepFollowsTheTempo)
{
    for (float tempo : {90.0f, 120.0f})
        EXPECT_NEAR(sweepPeriod(tempo), 60.0 / tempo, 0.01 * 60.0 / tempo) << tempo << " BPM";
}

} // namespace
} // namespace zorv::vortan::effect::test
