// The overdrive/hyper-gain wah (092) measured from its output: a source toggles the
// wah at each rise through 0.5 or holds it while up, "Wah" counts only without a
// source; "Speaker Simulation" off takes the cabinet's filters out of the signal; the
// equaliser's bands reach their gains; a new effect sounds with its defaults.

#include "effects/framework/FilterDesign.h"
#include "effects/support/EffectRig.h"
#include "support/Signal.h"

#include <gtest/gtest.h>

#include <complex>
#include <string>

namespace zorv::vortan::effect::test
{
namespace
{

constexpr std::size_t kWah = 32, kWahSwitch = 33, kDriveMode = 35, kDrive = 36, kSpeaker = 48;
constexpr std::size_t kRouteWah = 0;
constexpr int kFxCtrl1 = 12;

/** Small signals through the lower drive mode at the lowest "Drive", so every stage
    stays below its clip; Wet/Dry 100. */
EffectRig linearRig(uint64_t type = 92)
{
    EffectRig r(type);
    r.setX(kDriveMode, 0.0f);
    r.setX(kDrive, 0.0f);
    return r;
}

/** Level of a sine of hz over the last fifth of a block of n frames. */
double levelOf(EffectRig& r, double hz, std::size_t n, int channel, double amplitude = 0.01, double fs = 48000.0)
{
    const Stereo out = r.run(sine(hz, n, amplitude, fs));
    return vortan_test::levelAt(slice(out[channel], n - n / 5, n), hz, fs);
}

struct WahStep
{
    std::size_t index; // 18: the route's value, 32: "Wah"
    float value;
    bool on; // the wah afterwards
};

TEST(HyperGainWah, ASourceTogglesTheWahOnRisesOrHoldsIt)
{
    constexpr double kHz = 400.0; // near the resonance of the wah with the pedal down
    constexpr std::size_t kSegment = 9600;
    struct Case
    {
        const char* name;
        bool moment;
        std::vector<WahStep> steps;
    };
    const std::vector<Case> cases = {
        {"Toggle",
         false,
         {{18, 0.7f, true}, {18, 0.8f, true}, {18, 0.2f, true}, {32, 0.0f, true}, {18, 0.9f, false},
          {18, 0.1f, false}, {32, 1.0f, false}, {18, 0.6f, true}}},
        {"Moment",
         true,
         {{18, 0.7f, true}, {18, 0.8f, true}, {18, 0.2f, false}, {32, 1.0f, false}, {18, 0.9f, true},
          {18, 0.1f, false}, {18, 0.6f, true}}},
    };
    for (int channel = 0; channel < 2; ++channel)
    {
        // The two levels the wah switches between, with "Wah" alone.
        double reference[2];
        for (int on = 0; on < 2; ++on)
        {
            EffectRig r = linearRig();
            r.setX(kWah, static_cast<float>(on));
            reference[on] = levelOf(r, kHz, kSegment, channel);
        }
        ASSERT_GT(reference[1], 4.0 * reference[0]);
        const double threshold = std::sqrt(reference[0] * reference[1]);
        for (const Case& c : cases)
        {
            EffectRig r = linearRig();
            r.setX(kWahSwitch, c.moment ? 1.0f : 0.0f);
            r.route(kRouteWah, kFxCtrl1, 0.0f);
            EXPECT_LT(levelOf(r, kHz, kSegment, channel), threshold) << c.name;
            for (std::size_t s = 0; s < c.steps.size(); ++s)
            {
                r.setX(c.steps[s].index, c.steps[s].value);
                const double level = levelOf(r, kHz, kSegment, channel);
                EXPECT_EQ(level > threshold, c.steps[s].on)
                    << c.name << " step " << s << " channel " << channel << ": level " << level;
                EXPECT_NEAR(level, reference[c.steps[s].on ? 1 : 0], 0.05 * reference[c.steps[s].on ? 1 : 0])
                    << c.name << " step " << s << " channel " << channel;
            }
        }
    }
}

/** |H| of a peaking section of the cabinet at hz. */
double peakingMagnitude(double gainDb, double centre, double q, double hz, double fs)
{
    SFilterCoefficients c;
    designPeaking(static_cast<float>(std::pow(10.0, gainDb / 20.0)), static_cast<float>(centre), static_cast<float>(q),
                  static_cast<float>(fs), c);
    const std::complex<double> z1 = std::polar(1.0, -2.0 * vortan_test::kPi * hz / fs);
    const std::complex<double> z2 = z1 * z1;
    return std::abs((static_cast<double>(c.b0) + static_cast<double>(c.b1) * z1 + static_cast<double>(c.b2) * z2) /
                    (1.0 - static_cast<double>(c.a1) * z1 - static_cast<double>(c.a2) * z2));
}

TEST(HyperGainWah, SpeakerSimulationOffLeavesTheCabinetOut)
{
    // The cabinet in OverDrive: -7 dB at 2 kHz, +15 dB at 3.2 kHz, +6 dB at 5 kHz and
    // -12 dB at 11.8 kHz, between an input gain of 0.175 and an output gain of 4. At
    // 96 kHz, set after the drive mode, all four sections follow the new rate.
    auto cabinet = [](double hz, double fs)
    {
        return 4.0 * 0.17496261 * peakingMagnitude(-7.0, 2000.0, 3.2, hz, fs) *
               peakingMagnitude(15.0, 3200.0, 3.9, hz, fs) * peakingMagnitude(6.0, 5000.0, 2.2, hz, fs) *
               peakingMagnitude(-12.0, 11800.0, 1.2, hz, fs);
    };
    for (double fs : {48000.0, 96000.0})
        for (double hz : {500.0, 2000.0, 3200.0, 5000.0, 11800.0})
            for (int channel = 0; channel < 2; ++channel)
            {
                double level[2];
                for (int on = 0; on < 2; ++on)
                {
                    EffectRig r = linearRig();
                    r.setX(kSpeaker, static_cast<float>(on));
                    r->setSampleRate(static_cast<float>(fs));
                    level[on] = levelOf(r, hz, 9600, channel, 0.01, fs);
                }
                EXPECT_NEAR(vortan_test::toDb(level[1] / level[0]), vortan_test::toDb(cabinet(hz, fs)), 0.3)
                    << hz << " Hz at " << fs << " Hz, channel " << channel;
            }
}

TEST(HyperGainWah, EqualiserBandsReachTheirGainsAsDoThoseOfType006)
{
    struct Case
    {
        uint64_t type;
        const char* name;
        std::size_t index;
        float value;     // native, of the index's catalogue range
        float lo, hi;
        double hz;       // the band's centre
        double changeDb; // against the band at 0 dB
    };
    // Mid1 centres on 3.4 kHz ("Mid1 Cutoff" 30), Mid2 on 11 kHz ("Mid2 Cutoff" 37).
    const Case cases[] = {
        {92, "Mid1 +12 dB", 43, 12.0f, -18.0f, 18.0f, 3400.0, 12.0},
        {92, "Mid1 -12 dB", 43, -12.0f, -18.0f, 18.0f, 3400.0, -12.0},
        {92, "Mid2 -13 dB", 46, -13.0f, -18.0f, 18.0f, 11000.0, -13.0},
        {92, "Mid2 +9 dB", 46, 9.0f, -18.0f, 18.0f, 11000.0, 9.0},
        {6, "Mid1 +12 dB", 43, 12.0f, -18.0f, 18.0f, 3400.0, 12.0},
        {6, "Mid2 -13 dB", 46, -13.0f, -18.0f, 18.0f, 11000.0, -13.0},
    };
    for (const Case& c : cases)
        for (int channel = 0; channel < 2; ++channel)
        {
            double level[2];
            for (int k = 0; k < 2; ++k)
            {
                EffectRig r = linearRig(c.type);
                r.setX(kSpeaker, 0.0f);
                r.set(c.index, k == 0 ? 0.0f : c.value, c.lo, c.hi);
                level[k] = levelOf(r, c.hz, 9600, channel, 0.002);
            }
            EXPECT_NEAR(vortan_test::toDb(level[1] / level[0]), c.changeDb, 0.3)
                << "type " << c.type << " " << c.name << ", channel " << channel;
        }
}

TEST(HyperGainWah, ANewEffectSoundsWithItsDefaults)
{
    // Its drive and mode gains come only from "Drive Mode", which the new effect has
    // been given again after its initial image.
    EffectRig r(92);
    const Stereo out = r.run(sine(440.0, 9600, 0.1));
    for (int channel = 0; channel < 2; ++channel)
        EXPECT_GT(rms(slice(out[channel], 4800, 9600)), 0.01) << "channel " << channel;
}

} // namespace
} // namespace zorv::vortan::effect::test
