// The piano body and damper simulation (090) measured from its output: the combs ring
// at the frequencies of the tuning table, even combs on the left and odd ones on the
// right; the damper pedal (route 0) lengthens the decay by the ratio of its feedback;
// "Mid Shape" cuts at 1200 Hz by half its value in dB and 0 leaves the signal as it is;
// a change queued at an offset is heard whole from that frame on, also when the write
// queue was full.

#include "effects/support/EffectRig.h"
#include "support/Signal.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

namespace zorv::vortan::effect::test
{
namespace
{

constexpr double kRate = 48000.0;

/** The body alone (wet only, Wet/Dry 100), faded in, then an impulse. */
EffectRig body()
{
    EffectRig r(90, true);
    r.setX(1, 1.0f);
    r.silence(4800);
    return r;
}

void setTune(EffectRig& r, float tune, std::size_t offset = 0)
{
    r.set(36, tune, -5.0f, 5.0f, offset);
}

void setMidShape(EffectRig& r, float v, std::size_t offset = 0)
{
    r.set(35, v, 0.0f, 36.0f, offset);
}

constexpr std::size_t kSpectrumSize = 524288;

TEST(PianoBody, CombsRingAtTheTuningTableFrequenciesEvenLeftOddRight)
{
    struct TuneCase
    {
        float tune;
        int halfLength[12]; // the tuning table's row: a comb loops over twice it plus one
    };
    constexpr TuneCase kCases[] = {
        {-5.0f, {377, 356, 336, 317, 300, 283, 267, 252, 238, 224, 212, 200}},
        {0.0f, {367, 346, 327, 308, 291, 275, 259, 245, 231, 218, 206, 194}},
        {5.0f, {356, 336, 317, 300, 283, 267, 252, 238, 224, 212, 200, 189}},
    };
    for (const TuneCase& tc : kCases)
    {
        // Pedal down with Damper Depth 100: the strings ring for seconds, so each comb's
        // peak is narrow and its neighbours' skirts do not pull it.
        EffectRig r = body();
        r.set(33, 100.0f, 0.0f, 100.0f);
        r.route(0, 24, 1.0f);
        setTune(r, tc.tune);
        const Stereo out = r.run(impulse(262144, 0, 0.25f), impulse(262144, 0, 0.25f));
        const std::vector<double> spectrum[2] = {vortan_test::responseSpectrum(out.left, kSpectrumSize),
                                                 vortan_test::responseSpectrum(out.right, kSpectrumSize)};
        for (int m = 0; m < 12; ++m)
        {
            const double hz = kRate / (2.0 * tc.halfLength[m] + 1.0);
            const int own = m & 1;
            const double found =
                vortan_test::spectrumPeak(spectrum[own], kSpectrumSize, kRate, hz * 0.975, hz * 1.025);
            EXPECT_NEAR(found, hz, hz * 0.0005) << "Tune " << tc.tune << " comb " << m;
            EXPECT_GT(vortan_test::toDb(
                          vortan_test::spectrumLevelAt(spectrum[own], kSpectrumSize, kRate, found) /
                          vortan_test::spectrumLevelAt(spectrum[1 - own], kSpectrumSize, kRate, found)),
                      10.0)
                << "Tune " << tc.tune << " comb " << m << " on its own side";
        }
    }
}

TEST(PianoBody, DamperPedalLengthensTheDecayByTheRatioOfItsFeedback)
{
    // Pedal up with Sound Board Depth 50 loops with a gain of 25215 / 32768; pedal down
    // with Damper Depth 30 with 31518 / 32768, with 100 with 32428 / 32768. Every comb
    // decays by the same number of decibels per loop, so the decay time of the whole
    // body scales by the ratio of the logarithms.
    const double up = std::log(25215.0 / 32768.0);
    struct PedalCase
    {
        const char* name;
        float pedal;           // route 0's value
        float damperDepth;     // written before the pedal moves
        float damperDepthLate; // written after it: waits for the next resonance update
        double ratio;
    };
    const PedalCase kCases[] = {
        {"pedal up", 0.0f, 30.0f, 30.0f, 1.0},
        {"pedal at the middle counts as up", 0.5f, 30.0f, 30.0f, 1.0},
        {"pedal down, Damper Depth 30", 1.0f, 30.0f, 30.0f, up / std::log(31518.0 / 32768.0)},
        {"pedal down, Damper Depth 100", 1.0f, 100.0f, 100.0f, up / std::log(32428.0 / 32768.0)},
        {"Damper Depth 100 after the pedal", 1.0f, 30.0f, 100.0f, up / std::log(31518.0 / 32768.0)},
    };
    double upT60[2] = {0.0, 0.0};
    for (const PedalCase& pc : kCases)
    {
        EffectRig r = body();
        r.set(33, pc.damperDepth, 0.0f, 100.0f);
        r.route(0, 24, pc.pedal);
        r.set(33, pc.damperDepthLate, 0.0f, 100.0f);
        const std::size_t n = static_cast<std::size_t>(pc.ratio * 0.6 * kRate) + 24000;
        const Stereo out = r.run(impulse(n, 0, 0.25f), impulse(n, 0, 0.25f));
        for (int c = 0; c < 2; ++c)
        {
            const double t60 = vortan_test::schroederT60(out[c], kRate);
            if (pc.pedal == 0.0f) upT60[c] = t60;
            EXPECT_NEAR(t60 / upT60[c], pc.ratio, 0.03 * pc.ratio) << pc.name << ", channel " << c;
        }
    }
    // Pedal up the longest comb on each side (735 and 694 samples a loop) loses 2.28 dB
    // a loop: the body rings for about 0.4 s.
    EXPECT_NEAR(upT60[0], 0.4, 0.1);
    EXPECT_NEAR(upT60[1], 0.4, 0.1);
}

TEST(PianoBody, MidShapeCutsAt1200HzByHalfItsValueAndZeroIsFlat)
{
    // Levels of sines after the body against the same sines with Mid Shape 0: the cut
    // is Mid Shape / 2 dB deep at 1200 Hz, as deep an octave below as an octave above,
    // and gone four octaves away.
    constexpr float kMidShapes[] = {0.0f, 1.0f, 20.0f, 36.0f};
    static constexpr double kProbes[] = {75.0, 600.0, 1200.0, 2400.0, 19200.0};
    constexpr std::size_t kProbeCount = std::size(kProbes);
    auto levels = [](float midShape)
    {
        std::array<std::array<double, 2>, kProbeCount> at{};
        for (std::size_t p = 0; p < kProbeCount; ++p)
        {
            EffectRig r = body();
            setMidShape(r, midShape);
            const Stereo out = r.run(sine(kProbes[p], 48000, 0.1));
            for (int c = 0; c < 2; ++c)
                at[p][c] = vortan_test::levelAt(slice(out[c], 24000, 48000), kProbes[p], kRate);
        }
        return at;
    };
    const auto flat = levels(0.0f);
    for (float midShape : kMidShapes)
    {
        const auto cut = levels(midShape);
        for (int c = 0; c < 2; ++c)
        {
            double db[kProbeCount];
            for (std::size_t p = 0; p < kProbeCount; ++p) db[p] = vortan_test::toDb(cut[p][c] / flat[p][c]);
            const std::string name =
                "Mid Shape " + std::to_string(midShape) + ", channel " + std::to_string(c);
            EXPECT_NEAR(db[2], -0.5 * midShape, 0.1) << name << " at 1200 Hz";
            EXPECT_NEAR(db[1], db[3], 0.2) << name << " an octave either side";
            EXPECT_GE(db[1], db[2]) << name;
            EXPECT_NEAR(db[0], 0.0, 0.3) << name << " at 75 Hz";
            EXPECT_NEAR(db[4], 0.0, 0.3) << name << " at 19.2 kHz";
        }
    }
}

TEST(PianoBody, AChangeAtAnOffsetIsHeardWholeFromThatFrameAlsoAfterAFullQueue)
{
    // A change reaches the output through the combs, which sound what they held one
    // frame ago: new damping on the next frame, a new comb length on the frame after,
    // a new excitation once it has gone round the shortest loop of the side. Had the
    // queue applied part of a change at once, the output would differ earlier.
    constexpr std::size_t kAt = 1000;
    struct ChangeCase
    {
        const char* name;
        std::size_t param;
        float v, lo, hi;
        long heardFrom[2];
    };
    constexpr ChangeCase kCases[] = {
        {"Tune +5", 36, 5.0f, -5.0f, 5.0f, {kAt + 2, kAt + 2}},
        // The shortest even comb loops over 412 samples, the shortest odd one over 388.
        {"Mid Shape 36", 35, 36.0f, 0.0f, 36.0f, {kAt + 412 + 2, kAt + 388 + 2}},
        {"Tone 1", 34, 1.0f, 1.0f, 100.0f, {kAt + 1, kAt + 1}},
    };
    const Signal tone = sine(1200.0, 4096, 0.2);
    for (const ChangeCase& cc : kCases)
    {
        auto render = [&](bool change)
        {
            EffectRig r = body();
            r.run(tone);
            // Four writes that change nothing fill the queue first.
            for (int k = 0; k < 4; ++k) setMidShape(r, 20.0f, 3000);
            if (change) r.set(cc.param, cc.v, cc.lo, cc.hi, kAt);
            return r.run(tone, 4096);
        };
        const Stereo same = render(false), changed = render(true);
        for (int c = 0; c < 2; ++c)
        {
            EXPECT_EQ(vortan_test::firstDifference(same[c], changed[c]), cc.heardFrom[c])
                << cc.name << ", channel " << c;
        }
    }
}

} // namespace
} // namespace zorv::vortan::effect::test
