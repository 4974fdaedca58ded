// The auto reverse (042) measured from its output: after a swelling burst, once the
// detector has fallen below threshold - hysteresis (about 10900 frames with "Response"
// 0), the burst plays backwards: loud end first, fading towards its start. The
// detector turns on at threshold + hysteresis and off below threshold - hysteresis; a
// playback lasts as long as the detector was on, less a fixed lead, up to the reverse
// time ("Multi" caps it at 660 ms).

#include "effects/support/EffectRig.h"
#include "support/Signal.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zorv::vortan::effect::test
{
namespace
{

constexpr std::size_t kRecMode = 32, kReverseTime = 33, kEnvelopeSelect = 34, kThreshold = 35, kResponse = 36,
                      kDirectMix = 37, kRouteValue = 18;
constexpr int kFxCtrl1 = 12;

/** Wet only, only the reversed sound ("Direct Mix" "Always Off"), "Single". */
EffectRig autoReverse(float reverseTime, float threshold, float response)
{
    EffectRig r(42, true);
    r.setX(1, 1.0f);
    r.set(kRecMode, 0.0f, 0.0f, 1.0f);
    r.set(kReverseTime, reverseTime, 20.0f, 222.0f);
    r.set(kEnvelopeSelect, 1.0f, 0.0f, 1.0f); // "Input"
    r.set(kThreshold, threshold, 0.0f, 100.0f);
    r.set(kResponse, response, 0.0f, 100.0f);
    r.set(kDirectMix, 1.0f, 0.0f, 2.0f);
    return r;
}

// The detector's levels on the trigger (the input's level, scaled): it turns on at
// threshold + hysteresis and off below threshold - hysteresis.
constexpr double kOn = 0.15, kOff = 0.05;
// With "Response" 100 the trigger's envelope falls by 32419/32768 a frame.
const double kFastDecay = std::log(32419.0 / 32768.0);

/** Frames the envelope takes to fall from `from` below the off level. */
double fallFrames(double from)
{
    return std::log(kOff / from) / kFastDecay;
}

/** The frames at which the output rises above `level` from below it. */
std::vector<long> rises(const Signal& s, double level)
{
    std::vector<long> at;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (std::fabs(s[i]) > level && (i == 0 || std::fabs(s[i - 1]) <= level)) at.push_back(static_cast<long>(i));
    return at;
}

TEST(AutoReverse, PlaysASwellBackwardsAfterTheDetectorFalls)
{
    EffectRig r = autoReverse(222.0f, 50.0f, 0.0f); // 1320 ms
    r.silence(4800);
    constexpr std::size_t kBurst = 12000;
    Signal in = sine(1000.0, 3 * 48000, 0.25);
    for (std::size_t i = 0; i < in.size(); ++i) in[i] *= i < kBurst ? static_cast<float>(i) / kBurst : 0.0f;
    const Stereo out = r.run(in);
    for (int c = 0; c < 2; ++c)
    {
        // Silent while the input plays; the reversed burst starts where the walk back
        // from the playback's start reaches the burst's end.
        EXPECT_LT(vortan_test::peakAbs(slice(out[c], 0, kBurst)), 1e-6) << "channel " << c;
        const long start = vortan_test::onset(out[c], 0.05, kBurst);
        EXPECT_NEAR(static_cast<double>(start), static_cast<double>(kBurst + 2 * 10900), 100.0) << "channel " << c;
        double previous = 1e9;
        for (int k = 0; k < 6; ++k)
        {
            const std::size_t from = static_cast<std::size_t>(start) + 200 + 1000 * static_cast<std::size_t>(k);
            const double level = rms(slice(out[c], from, from + 1000));
            EXPECT_LT(level, previous) << "window " << k << ", channel " << c;
            previous = level;
        }
    }
}

TEST(AutoReverse, DetectorTurnsOnAtThresholdPlusHysteresisAndOffBelowThresholdMinusIt)
{
    // A steady input of trigger level e: with "Threshold" 100 the trigger is the level
    // after the headroom scale, times 8 and the detector gain.
    const double inputPerTrigger = 1.0 / (8.0 * 3.2768 * (1.0 - 100.0 * 0.0097964415));
    struct Segment
    {
        double trigger;
        std::size_t frames;
    };
    struct Playback
    {
        std::size_t segment; // from whose start the envelope falls
        double from;          // the level it falls from
    };
    struct Case
    {
        const char* name;
        std::vector<Segment> segments;
        std::vector<Playback> playbacks;
    };
    constexpr double kFloor = 0.5 * kOff, kJustOverOn = 1.02 * kOn, kJustUnderOn = 0.98 * kOn;
    const std::vector<Case> cases = {
        {"just under the on level", {{kFloor, 4800}, {kJustUnderOn, 4000}, {kFloor, 4000}}, {}},
        {"just over the on level", {{kFloor, 4800}, {kJustOverOn, 4000}, {kFloor, 4000}}, {{2, kJustOverOn}}},
        {"held just over the off level, then just under it",
         {{kFloor, 4800}, {kJustOverOn, 4000}, {1.02 * kOff, 8000}, {0.98 * kOff, 4000}},
         {{3, 1.02 * kOff}}},
        {"re-armed below the off level, on again only over the on level",
         {{kFloor, 4800},
          {kJustOverOn, 4000},
          {kFloor, 4000},
          {kJustUnderOn, 4000},
          {kFloor, 4000},
          {kJustOverOn, 4000},
          {kFloor, 4000}},
         {{2, kJustOverOn}, {6, kJustOverOn}}},
    };
    for (const Case& k : cases)
    {
        // 20 ms playbacks, over long before the next segment.
        EffectRig r = autoReverse(20.0f, 100.0f, 100.0f);
        Signal in;
        std::vector<std::size_t> starts;
        for (const Segment& s : k.segments)
        {
            starts.push_back(in.size());
            in.insert(in.end(), s.frames, static_cast<float>(s.trigger * inputPerTrigger));
        }
        // The envelope has fallen once on a segment's first frame, so it is below the off
        // level ceil(fall) - 1 frames on; the detector, which reads its value of the frame
        // before, turns off on the next frame, and the playback sounds on the one after.
        std::vector<long> expected;
        for (const Playback& p : k.playbacks)
            expected.push_back(static_cast<long>(starts[p.segment]) + static_cast<long>(std::ceil(fallFrames(p.from))) + 1);
        const Stereo out = r.run(in);
        for (int c = 0; c < 2; ++c)
        {
            EXPECT_EQ(rises(out[c], 1e-6), expected) << k.name << ", channel " << c;
        }
    }
}

TEST(AutoReverse, PlaysForTheDetectorsOnTimeLessALeadUpToTheReverseTime)
{
    // The modulation source triggers: it holds the detector on for `on` frames and the
    // fall of the envelope from 1 below the off level. A steady input is what plays,
    // faded by the gate: the time it stays above half its level is the playback's.
    struct Case
    {
        const char* name;
        bool multi;
        float reverseTime;
        double ms; // the reverse time it gives
        std::size_t on;
    };
    const Case cases[] = {
        {"100 ms, on 1000 frames", false, 100.0f, 100.0, 1000},
        {"100 ms, on 2000 frames", false, 100.0f, 100.0, 2000},
        {"100 ms, on longer", false, 100.0f, 100.0, 10000},
        {"1320 ms, on longer", false, 222.0f, 1320.0, 70000},
        {"Multi: 1320 ms plays 660 ms", true, 222.0f, 660.0, 70000},
    };
    constexpr float kLevel = 0.1f;
    for (const Case& k : cases)
    {
        EffectRig r = autoReverse(k.reverseTime, 50.0f, 100.0f);
        r.set(kRecMode, k.multi ? 1.0f : 0.0f, 0.0f, 1.0f);
        r.set(kEnvelopeSelect, 0.0f, 0.0f, 1.0f); // "Dmod"
        r.route(0, kFxCtrl1, 0.0f);
        r.run(Signal(70000, kLevel)); // the whole ring holds the steady input
        r.setX(kRouteValue, 1.0f);
        const Stereo during = r.run(Signal(k.on, kLevel));
        r.setX(kRouteValue, 0.0f);
        const Stereo after = r.run(Signal(70000, kLevel));
        // The playback position moves up to 32767 by a whole number of 512ths a frame, so
        // that a reverse time covers about 16014615 / 512; it starts at 1536, and further
        // on the shorter the detector was on.
        const double stepFrames = 512.0 / std::trunc(16014615.0 / (k.ms * 48.0));
        const double detectorOn = static_cast<double>(k.on) + std::ceil(fallFrames(1.0));
        const double expected = std::min(detectorOn - 1536.0 * stepFrames, (32767.0 - 1536.0) * stepFrames);
        for (int c = 0; c < 2; ++c)
        {
            EXPECT_LT(vortan_test::peakAbs(during[c]), 1e-6) << k.name << ", channel " << c;
            long loud = 0;
            for (float v : after[c]) loud += std::fabs(v) > 0.5f * kLevel ? 1 : 0;
            EXPECT_NEAR(static_cast<double>(loud), expected, 3.0) << k.name << ", channel " << c;
        }
    }
}

} // namespace
} // namespace zorv::vortan::effect::test
