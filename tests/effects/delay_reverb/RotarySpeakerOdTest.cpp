// The rotary speaker with overdrive (096) measured from its output: the horn and the
// rotor turn at the rates of Fast and Slow (the period of their amplitude modulation),
// "Horn/Rotor Balance" 0 and 100 leave only the rotor or only the horn, and a source
// toggles the Speed and Mode switches on each rise or holds them while up, the
// joystick's X from either side of its centre.

#include "effects/support/EffectRig.h"
#include "support/Signal.h"

#include <gtest/gtest.h>

#include <string>

namespace zorv::vortan::effect::test
{
namespace
{

constexpr std::size_t kMode = 38, kModeSwitch = 39, kSpeed = 40, kSpeedSwitch = 41;
constexpr std::size_t kHornAcceleration = 42, kHornRatio = 43, kRotorAcceleration = 44, kRotorRatio = 45;
constexpr std::size_t kBalance = 46, kMicDistance = 47;
constexpr std::size_t kOverdriveSwitch = 33, kOverdriveGain = 34, kOverdriveLevel = 35;
constexpr std::size_t kRouteOverdrive = 0, kRouteMode = 1, kRouteSpeed = 2;
constexpr int kJoystickX = 8, kFxCtrl1 = 12;
constexpr double kRate = 48000.0;
constexpr double kHornHz = 1500.0, kRotorHz = 200.0; // tones in each part's band

/** The fastest glides, the microphones at their largest depth, one part alone. */
EffectRig rotary(float balance)
{
    EffectRig r(96);
    r.set(kHornAcceleration, 100.0f, 0.0f, 100.0f);
    r.set(kRotorAcceleration, 100.0f, 0.0f, 100.0f);
    r.set(kMicDistance, 100.0f, 0.0f, 100.0f);
    r.set(kBalance, balance, 0.0f, 100.0f);
    return r;
}

/** The turning rate (Hz) heard in a channel: the period of its level's modulation. */
double turningRate(const Signal& s, double expectedHz)
{
    const double period = 1.0 / expectedHz;
    return 1.0 / vortan_test::envelopePeriod(s, kRate, 0.6 * period, 1.5 * period);
}

/** How deeply a channel's level (in 1 ms steps) swings at hz, against its mean. */
double modulationAt(const Signal& s, double hz)
{
    constexpr std::size_t kStep = 48;
    Signal level;
    double mean = 0.0;
    for (std::size_t start = 0; start + kStep <= s.size(); start += kStep)
    {
        level.push_back(static_cast<float>(rms(slice(s, start, start + kStep))));
        mean += level.back();
    }
    mean /= static_cast<double>(level.size());
    return vortan_test::levelAt(level, hz, kRate / kStep) / mean;
}

TEST(RotarySpeakerOd, HornAndRotorTurnAtTheRatesOfFastAndSlow)
{
    struct Case
    {
        const char* name;
        float balance;
        double toneHz;
        bool fast;
        double settleSeconds; // three glide stages from standstill
        double measureSeconds;
        double hz;
    };
    const Case cases[] = {
        {"horn Fast", 100.0f, kHornHz, true, 2.0, 1.0, 7.0},
        {"horn Slow", 100.0f, kHornHz, false, 2.0, 5.0, 0.79},
        {"rotor Fast", 0.0f, kRotorHz, true, 9.0, 1.0, 6.6},
        {"rotor Slow", 0.0f, kRotorHz, false, 9.0, 5.0, 0.75},
    };
    for (const Case& c : cases)
    {
        EffectRig r = rotary(c.balance);
        r.setX(kSpeed, c.fast ? 1.0f : 0.0f);
        const auto settle = static_cast<std::size_t>(c.settleSeconds * kRate);
        const auto measure = static_cast<std::size_t>(c.measureSeconds * kRate);
        r.run(sine(c.toneHz, settle, 0.2));
        const Stereo out = r.run(sine(c.toneHz, measure, 0.2));
        for (int channel = 0; channel < 2; ++channel)
            EXPECT_NEAR(turningRate(out[channel], c.hz), c.hz, 0.03 * c.hz) << c.name << ", channel " << channel;
    }
}

TEST(RotarySpeakerOd, BalanceAtItsEndsLeavesOnePartAlone)
{
    struct Case
    {
        const char* name;
        float balance;
        std::size_t otherRatio; // the ratio of the part that should be silent
        bool alone;
    };
    const Case cases[] = {
        {"100: the horn alone", 100.0f, kRotorRatio, true},
        {"0: the rotor alone", 0.0f, kHornRatio, true},
        {"50: both", 50.0f, kRotorRatio, false},
        {"50: both", 50.0f, kHornRatio, false},
    };
    const Signal input = sine(kRotorHz, 48000, 0.2);
    Signal two = sine(kHornHz, 48000, 0.2);
    for (std::size_t i = 0; i < two.size(); ++i) two[i] += input[i];
    for (const Case& c : cases)
    {
        // The other part turned fast or stopped: if it were heard, the outputs differ.
        Stereo out[2];
        for (int k = 0; k < 2; ++k)
        {
            EffectRig r = rotary(c.balance);
            r.set(kMicDistance, 50.0f, 0.0f, 100.0f); // both halves of the rotor's turn heard
            r.setX(kSpeed, 1.0f);
            r.set(c.otherRatio, k == 0 ? 49.0f : 200.0f, 49.0f, 200.0f);
            out[k] = r.run(two);
        }
        for (int channel = 0; channel < 2; ++channel)
        {
            double difference = 0.0;
            for (std::size_t i = 0; i < two.size(); ++i)
                difference = std::max(difference, static_cast<double>(std::fabs(out[0][channel][i] - out[1][channel][i])));
            EXPECT_GT(rms(slice(out[0][channel], 24000, 48000)), 0.01) << c.name << ", channel " << channel;
            if (c.alone)
                EXPECT_EQ(difference, 0.0) << c.name << ", channel " << channel;
            else
                EXPECT_GT(difference, 0.001) << c.name << ", channel " << channel;
        }
    }
}

TEST(RotarySpeakerOd, SourcesToggleOrHoldTheSwitches)
{
    struct Step
    {
        float value; // the route's source value; negative: no write
        bool fast;   // the horn turns at the Fast rate afterwards: its level swings by half at 7 Hz
    };
    struct Case
    {
        const char* name;
        std::size_t route;
        std::size_t momentIndex;
        bool moment;
        int source;
        float start;
        bool speedParam;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"Speed, Toggle",
         kRouteSpeed,
         kSpeedSwitch,
         false,
         kFxCtrl1,
         0.0f,
         false,
         {{-1.0f, false}, {0.7f, true}, {0.8f, true}, {0.2f, true}, {0.9f, false}, {0.1f, false}, {0.6f, true}}},
        {"Speed, Moment",
         kRouteSpeed,
         kSpeedSwitch,
         true,
         kFxCtrl1,
         0.0f,
         false,
         {{-1.0f, false}, {0.7f, true}, {0.8f, true}, {0.2f, false}, {0.9f, true}, {0.1f, false}}},
        // The joystick's X presses from either side of its centre.
        {"Speed, Toggle by JS X",
         kRouteSpeed,
         kSpeedSwitch,
         false,
         kJoystickX,
         0.5f,
         false,
         {{-1.0f, false}, {0.0f, true}, {0.5f, true}, {1.0f, false}, {0.6f, false}, {0.1f, true}}},
        // Stop while held, turning Fast again when let go.
        {"Mode, Moment", kRouteMode, kModeSwitch, true, kFxCtrl1, 0.0f, true, {{-1.0f, true}, {0.7f, false}, {0.2f, true}}},
    };
    constexpr std::size_t kSegment = 96000;
    constexpr std::size_t kMeasured = 48000;
    const Signal tone = sine(kHornHz, kSegment, 0.2);
    for (const Case& c : cases)
    {
        EffectRig r = rotary(100.0f);
        r.setX(kSpeed, c.speedParam ? 1.0f : 0.0f);
        r.setX(kMode, 0.0f);
        r.setX(c.momentIndex, c.moment ? 1.0f : 0.0f);
        r.route(c.route, c.source, c.start);
        for (std::size_t s = 0; s < c.steps.size(); ++s)
        {
            if (c.steps[s].value >= 0.0f) r.setX(18 + 4 * c.route, c.steps[s].value);
            const Stereo out = r.run(tone);
            for (int channel = 0; channel < 2; ++channel)
            {
                const double depth = modulationAt(slice(out[channel], kSegment - kMeasured, kSegment), 7.04);
                EXPECT_EQ(depth > 0.3, c.steps[s].fast)
                    << c.name << ", step " << s << ", channel " << channel << ": depth " << depth;
            }
        }
    }
}

TEST(RotarySpeakerOd, AResetTurnsAtTheSpeedOfTheSwitchAsItIsThen)
{
    // A source toggled Speed to Fast; the reset brings back the parameter's Slow, and
    // the next press turns Fast again.
    constexpr std::size_t kSegment = 96000;
    const Signal tone = sine(kHornHz, kSegment, 0.2);
    EffectRig r = rotary(100.0f);
    r.setX(kSpeed, 0.0f);
    r.setX(kSpeedSwitch, 0.0f);
    r.route(kRouteSpeed, kFxCtrl1, 0.0f);
    r.setX(18 + 4 * kRouteSpeed, 0.9f);
    r.setX(18 + 4 * kRouteSpeed, 0.1f);
    const struct
    {
        bool reset;
        float press;
        bool fast;
    } steps[] = {{false, -1.0f, true}, {true, -1.0f, false}, {false, 0.9f, true}};
    for (std::size_t s = 0; s < std::size(steps); ++s)
    {
        if (steps[s].reset) r->reset();
        if (steps[s].press >= 0.0f) r.setX(18 + 4 * kRouteSpeed, steps[s].press);
        const Stereo out = r.run(tone);
        for (int channel = 0; channel < 2; ++channel)
        {
            const double depth = modulationAt(slice(out[channel], kSegment / 2, kSegment), 7.04);
            EXPECT_EQ(depth > 0.3, steps[s].fast) << "step " << s << ", channel " << channel << ": depth " << depth;
        }
    }
}

TEST(RotarySpeakerOd, ASourceTogglesOrHoldsTheOverdrive)
{
    struct Step
    {
        float value;
        bool distorted;
    };
    struct Case
    {
        const char* name;
        bool moment;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"Toggle", false, {{0.0f, false}, {0.7f, true}, {0.3f, true}, {0.8f, false}, {0.4f, false}, {0.9f, true}}},
        {"Moment", true, {{0.0f, false}, {0.7f, true}, {0.3f, false}, {0.8f, true}, {0.4f, false}}},
    };
    constexpr double kHz = 300.0;
    constexpr std::size_t kSegment = 12000;
    const Signal tone = sine(kHz, kSegment, 0.2);
    for (const Case& c : cases)
    {
        // Both parts stand still, so without the overdrive the cabinet adds no harmonics.
        EffectRig r = rotary(50.0f);
        r.set(kHornRatio, 49.0f, 49.0f, 200.0f);
        r.set(kRotorRatio, 49.0f, 49.0f, 200.0f);
        r.set(kOverdriveGain, 100.0f, 0.0f, 100.0f);
        r.set(kOverdriveLevel, 100.0f, 0.0f, 100.0f);
        r.setX(kOverdriveSwitch, c.moment ? 1.0f : 0.0f);
        r.route(kRouteOverdrive, kFxCtrl1, 0.0f);
        for (std::size_t s = 0; s < c.steps.size(); ++s)
        {
            r.setX(18 + 4 * kRouteOverdrive, c.steps[s].value);
            const Stereo out = r.run(tone);
            for (int channel = 0; channel < 2; ++channel)
            {
                const Signal tail = slice(out[channel], kSegment / 2, kSegment);
                const double third = vortan_test::levelAt(tail, 3.0 * kHz, kRate) / vortan_test::levelAt(tail, kHz, kRate);
                EXPECT_EQ(third > 0.03, c.steps[s].distorted)
                    << c.name << ", step " << s << ", channel " << channel << ": third harmonic " << third;
            }
        }
    }
}

} // namespace
} // namespace zorv::vortan::effect::test
