// The dynamics types measured from their output: the compressor narrows the level range,
// the limiters hold a loud sine at the threshold and keep their bands apart, the gate
// opens and closes at its two levels and delays only the gated signal.

#include "TypeTestSupport.h"
#include "effects/dynamics_mod/CFx004Dsp.h"

#include <gtest/gtest.h>

#include <complex>

namespace zorv::vortan::effect::test
{
namespace
{

using vortan_test::levelAt;

/** Level of a 1 kHz sine through a fresh compressor, left channel, in dB. */
double compressedDb(float sensitivity, double inputDb)
{
    EffectRig rig(2);
    show(rig, 2, 33, sensitivity);
    rig.silence(4800);
    const Stereo out = rig.run(sine(1000.0, kSecond, std::pow(10.0, inputDb / 20.0)));
    return dbOf(levelAt(tail(out.left, kSecond / 2), 1000.0, 48000.0));
}

TEST(Compressor, NarrowsTheLevelRangeMoreAtHigherSensitivity)
{
    double previousRange = 31.0;
    for (float sensitivity : {1.0f, 50.0f, 100.0f})
    {
        const double range = compressedDb(sensitivity, 0.0) - compressedDb(sensitivity, -30.0);
        EXPECT_LT(range, previousRange) << "Sensitivity " << sensitivity;
        previousRange = range;
    }
    EXPECT_LT(previousRange, 15.0);
}

TEST(Compressor, EnvelopeSelectMixesOrFollowsEachChannel)
{
    // A loud 1 kHz sine on the left, a quiet 3 kHz probe on the right.
    struct Case
    {
        float envelopeSelect;
        bool rightLowered;
    };
    for (const Case c : {Case{0, true}, Case{1, false}})
    {
        auto probeDb = [&](double leftAmplitude)
        {
            EffectRig rig(2);
            show(rig, 2, 32, c.envelopeSelect);
            rig.silence(4800);
            const Stereo out = rig.run(sine(1000.0, kSecond, leftAmplitude), sine(3000.0, kSecond, 0.01));
            return std::pair{dbOf(levelAt(tail(out.left, kSecond / 2), 1000.0, 48000.0) / std::max(leftAmplitude, 1e-9)),
                             dbOf(levelAt(tail(out.right, kSecond / 2), 3000.0, 48000.0))};
        };
        const auto quiet = probeDb(0.001), loud = probeDb(0.5);
        EXPECT_LT(loud.first, quiet.first - 6.0) << "left gain falls, Envelope Select " << c.envelopeSelect;
        if (c.rightLowered)
            EXPECT_LT(loud.second, quiet.second - 6.0) << "Envelope Select " << c.envelopeSelect;
        else
            EXPECT_NEAR(loud.second, quiet.second, 0.5) << "Envelope Select " << c.envelopeSelect;
    }
}

TEST(Compressor, EqTrimZeroSilencesTheWetPathOnly)
{
    struct Case
    {
        float wetDry;
        double expectedGain;
    };
    for (const Case c : {Case{100, 0.0}, Case{50, 0.5}})
    {
        EffectRig rig(2);
        show(rig, 2, 35, 0);
        show(rig, 2, 1, c.wetDry);
        rig.silence(4800);
        const Stereo out = rig.run(sine(1000.0, kSecond / 2, 0.5));
        for (const auto* channel : {&out.left, &out.right})
            EXPECT_NEAR(levelAt(tail(*channel, kSecond / 4), 1000.0, 48000.0), 0.5 * c.expectedGain, 1e-4)
                << "Wet/Dry " << c.wetDry;
    }
}

/** Level of a sine through a limiter type at a ratio, threshold -30 dB, Gain Adjust 24. */
double limitedLevel(uint64_t type, float ratio, double inputAmplitude, double hz = 1000.0)
{
    const bool multiband = type == 4;
    EffectRig rig(type);
    show(rig, type, multiband ? 32 : 33, ratio);
    show(rig, type, multiband ? 33 : 34, -30);
    show(rig, type, multiband ? 39 : 42, 24);
    rig.silence(4800);
    const Stereo out = rig.run(sine(hz, kSecond, inputAmplitude));
    return levelAt(tail(out.left, kSecond / 2), hz, 48000.0);
}

TEST(Limiters, RatioHoldsALoudSineAtTheThresholdAndZeroLeavesItAlone)
{
    // The effect sees its input 3.2768 times louder: the threshold of -30 dB sits at this
    // input amplitude.
    const double threshold = std::pow(10.0, -30.0 / 20.0) / 3.2768;
    const double atThreshold = limitedLevel(3, 0, threshold);
    EXPECT_NEAR(dbOf(limitedLevel(3, 131, 4.0 * threshold), atThreshold), 0.0, 0.5);
    EXPECT_NEAR(dbOf(limitedLevel(3, 0, 4.0 * threshold), atThreshold), 12.0, 0.2);
    // "Gain Adjust" 24 is x16 where nothing limits.
    EXPECT_NEAR(limitedLevel(3, 0, threshold) / threshold, 16.0, 0.1);
}

TEST(Limiters, AChannelTheDetectorDoesNotHearPassesAtTheOutputGainAtEveryRatio)
{
    // "Envelope Select" "L Only" (1) or "R Only" (2) with a sine on the other channel
    // only: the detector hears silence, nothing is limited, so that channel passes at
    // the "Gain Adjust" gain (5 dB: 16 x 10^(-19/20)). At "Ratio" 0 the general gain step
    // stayed at the 0 of a reset and the channel was silent.
    const double outputGain = 16.0 * std::pow(10.0, -19.0 / 20.0);
    for (float ratio : {0.0f, 1.0f, 25.0f, 131.0f})
        for (int select : {1, 2})
        {
            EffectRig rig(3, true);
            show(rig, 3, 1, 100);
            show(rig, 3, 32, static_cast<float>(select));
            show(rig, 3, 33, ratio);
            rig.silence(4800);
            const Signal probe = sine(1000.0, kSecond / 2, 0.1), quiet(kSecond / 2, 0.0f);
            const int unheard = select == 1 ? 1 : 0;
            const Stereo out = unheard == 1 ? rig.run(quiet, probe) : rig.run(probe, quiet);
            EXPECT_NEAR(levelAt(tail(out[unheard], kSecond / 4), 1000.0, 48000.0) / 0.1, outputGain, 1e-3)
                << "Ratio " << ratio << ", Envelope Select " << select;
            EXPECT_EQ(vortan_test::peakAbs(out[1 - unheard]), 0.0)
                << "Ratio " << ratio << ", Envelope Select " << select;
        }
}

/** |sum of g_b H_b(f)| of the multiband limiter's three band filters, each band's gain g_b
    holding its band at the threshold (ratio 131) or 1 (ratio 0). */
double multibandModel(double hz, double amplitude, double threshold, bool limiting)
{
    const std::complex<double> z = std::polar(1.0, -2.0 * vortan_test::kPi * hz / 48000.0);
    std::complex<double> sum = 0.0;
    for (const auto& f : kMultibandFilters)
    {
        const std::complex<double> h =
            (f[0] / 32768.0) * (1.0 - z * z) / (1.0 + (f[1] / 32768.0) * z + (f[2] / 32768.0) * z * z);
        const double band = std::abs(h) * amplitude * 3.2768;
        sum += (limiting && band > threshold ? threshold / band : 1.0) * h;
    }
    return std::abs(sum) * amplitude * 16.0;
}

TEST(Limiters, MultibandHoldsEachBandAtTheThreshold)
{
    const double theta = std::pow(10.0, -30.0 / 20.0);
    struct Case
    {
        double hz;
        float ratio;
        double overThresholdDb;
    };
    for (const Case c : {Case{100, 131, 12}, Case{100, 0, 12}, Case{1000, 131, 12}, Case{1000, 0, 0}})
    {
        const double amplitude = theta / 3.2768 * std::pow(10.0, c.overThresholdDb / 20.0);
        EXPECT_NEAR(dbOf(limitedLevel(4, c.ratio, amplitude, c.hz), multibandModel(c.hz, amplitude, theta, c.ratio > 0)),
                    0.0, 0.5)
            << c.hz << " Hz, ratio " << c.ratio;
    }
}

TEST(Limiters, MultibandLimitsItsBandsApart)
{
    // A loud low tone and a quiet high tone: the single-band limiter ducks the high tone
    // with the low one, the multiband limiter leaves it alone.
    struct Case
    {
        uint64_t type;
        bool highDucked;
    };
    for (const Case c : {Case{3, true}, Case{4, false}})
    {
        auto highDb = [&](double lowAmplitude)
        {
            EffectRig rig(c.type);
            rig.silence(4800);
            std::vector<float> in = sine(80.0, kSecond, lowAmplitude);
            const std::vector<float> high = sine(8000.0, kSecond, 0.005);
            for (std::size_t i = 0; i < in.size(); ++i) in[i] += high[i];
            const Stereo out = rig.run(in);
            return dbOf(levelAt(tail(out.left, kSecond / 2), 8000.0, 48000.0));
        };
        const double alone = highDb(0.0), withLow = highDb(0.25);
        if (c.highDucked)
            EXPECT_LT(withLow, alone - 3.0) << "type " << c.type;
        else
            EXPECT_NEAR(withLow, alone, 1.0) << "type " << c.type;
    }
}

TEST(Dynamics, TenSecondsOfAFullScaleSineStayFiniteAndWithinFullScale)
{
    for (uint64_t type : {2u, 3u, 4u})
    {
        EffectRig rig(type);
        const std::vector<float> in = sine(1000.0, 10 * kSecond, 1.0);
        const Stereo out = rig.run(in, in);
        long bad = 0;
        for (const auto* channel : {&out.left, &out.right})
            for (float v : *channel)
                if (!std::isfinite(v) || std::fabs(v) > 1.0f) ++bad;
        EXPECT_EQ(bad, 0) << "type " << type;
    }
}

/** Gate on the left channel's level ("Envelope Select" 2, "Threshold" 0, fast attack and
    release): a constant level for a second, then another; the final output over the input. */
double gateGain(float firstLevel, float secondLevel)
{
    EffectRig rig(5);
    show(rig, 5, 32, 2);
    show(rig, 5, 33, 0);
    show(rig, 5, 34, 0);
    show(rig, 5, 35, 1);
    show(rig, 5, 36, 1);
    rig.silence(4800);
    rig.run(std::vector<float>(kSecond, firstLevel), std::vector<float>(kSecond, 0.0f));
    const Stereo out = rig.run(std::vector<float>(kSecond, secondLevel), std::vector<float>(kSecond, 0.0f));
    return out.left.back() / secondLevel;
}

TEST(Gate, OpensAndClosesAtItsTwoLevels)
{
    // The detector sees 16 times the left level; the gate opens once it reaches about 0.15
    // and closes once it falls below about 0.05.
    const float open = 0.14996796f / 16.0f, close = 0.04998932f / 16.0f;
    struct Case
    {
        float first, second;
        bool open;
    };
    for (const Case c : {Case{0.0f, open * 0.98f, false}, Case{0.0f, open * 1.02f, true},
                         Case{0.02f, close * 1.02f, true}, Case{0.02f, close * 0.98f, false}})
        EXPECT_NEAR(gateGain(c.first, c.second), c.open ? 1.0 : 0.0, 1e-3) << c.first << " then " << c.second;
}

TEST(Gate, ASourceValueAboveOneHalfTriggers)
{
    struct Case
    {
        float sourceValue;
        bool open;
    };
    for (const Case c : {Case{0.5f, false}, Case{0.51f, true}})
    {
        EffectRig rig(5);
        show(rig, 5, 32, 0);
        show(rig, 5, 33, 0);
        show(rig, 5, 35, 1);
        rig.setX(16, 0.25f); // source 1 "Gate 1" on the five-step scale
        rig.setX(18, c.sourceValue);
        rig.silence(4800);
        const Stereo out = rig.run(sine(1000.0, kSecond / 2, 0.5));
        EXPECT_NEAR(levelAt(tail(out.left, kSecond / 4), 1000.0, 48000.0), c.open ? 0.5 : 0.0, 1e-3)
            << "source value " << c.sourceValue;
    }
}

TEST(Gate, DelayTimeDelaysTheGatedSignalOnly)
{
    // Trigger off and the gate reversed: it stays open. Wet/Dry 50: the dry impulse comes
    // at once, the gated one 100 ms later.
    EffectRig rig(5);
    show(rig, 5, 32, 0);
    show(rig, 5, 33, 1);
    show(rig, 5, 37, 100);
    show(rig, 5, 1, 50);
    rig.silence(4800);
    std::vector<float> in(3 * 4800, 0.0f);
    in[100] = 0.8f;
    const Stereo out = rig.run(in);
    for (const auto* channel : {&out.left, &out.right})
    {
        EXPECT_EQ(vortan_test::onset(*channel, 0.1), 100);
        EXPECT_EQ(vortan_test::onset(*channel, 0.1, 101), 100 + 4800);
    }
}

} // namespace
} // namespace zorv::vortan::effect::test
