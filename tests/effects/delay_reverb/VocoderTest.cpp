// The vocoder (093) measured from its output: "Vocoder/Carrier" cross-fades between the
// plain carrier and the vocoded sum with the vocoded share 1 - (1 - x)^2; the bands of
// every formant row peak at their frequencies, rising band by band and row by row;
// "Low Gain" and "High Gain" move the outer bands by up to 12 dB; the built-in noise is
// a carrier that the modulator shapes, restarts with every reset and follows route 0;
// a formant or gain change queued at an offset is heard whole from that frame.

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
constexpr std::size_t kSettle = 48000;   // the envelopes at Response 0 settle in 1 s
constexpr std::size_t kResponse = 16384; // frames of a carrier impulse response

/** The band centres of shift 0, which the analysis bank always uses. */
constexpr double kCentres[12] = {144, 212, 282, 395, 550, 762, 1061, 1471, 2039, 2821, 3885, 5307};

/** The level of a sine in a signal, once the fade-in after a reset is over. */
double steadyLevel(const Signal& s, double hz)
{
    return vortan_test::levelAt(slice(s, 4800, s.size()), hz, kRate);
}

/** The vocoder alone (wet only, Wet/Dry 100), its envelopes smoothed the most. */
EffectRig vocoder()
{
    EffectRig r(93, true);
    r.setX(1, 1.0f);
    r.set(33, 0.0f, 0.0f, 100.0f);
    return r;
}

void setShift(EffectRig& r, float shift, std::size_t offset = 0)
{
    r.set(40, shift, -2.0f, 2.0f, offset);
}

/** |X(f)| of a carrier impulse response. */
std::vector<double> spectrumOf(const Signal& response)
{
    return vortan_test::responseSpectrum(response, kResponse);
}

double levelAt(const std::vector<double>& spectrum, double hz)
{
    return vortan_test::spectrumLevelAt(spectrum, kResponse, kRate, hz);
}

double peakOf(const Signal& response)
{
    return vortan_test::spectrumPeak(spectrumOf(response), kResponse, kRate, 20.0);
}

/** The modulator holds a sine at a band's centre, which opens that band the most; the
    response of each channel to a carrier impulse is then the band's filter. One run
    per formant row; the envelopes settle once. */
template <class PerRow> void carrierResponses(EffectRig& r, double modulatorHz, PerRow&& perRow)
{
    const Signal modulator = sine(modulatorHz, kSettle + 5 * kResponse, 0.05);
    r.run(Signal(kSettle, 0.0f), slice(modulator, 0, kSettle));
    for (int row = 0; row < 5; ++row)
    {
        setShift(r, static_cast<float>(row - 2));
        const std::size_t from = kSettle + static_cast<std::size_t>(row) * kResponse;
        const Stereo out = r.run(impulse(kResponse, 0, 0.25f), slice(modulator, from, from + kResponse));
        perRow(row, out);
    }
}

TEST(Vocoder, VocoderCarrierCrossFadesBetweenTheCarrierAndTheVocodedSum)
{
    // The carrier's share is (1 - x)^2 of "Vocoder/Carrier" x; the vocoded share, heard
    // here as the high-passed modulator ("Modulator High Mix" 100), 1 - (1 - x)^2.
    struct BalanceCase
    {
        float vocoderCarrier;
        double carrierShare;
        double vocodedShare;
    };
    constexpr BalanceCase kCases[] = {{0.0f, 1.0, 0.0}, {50.0f, 0.25, 0.75}, {100.0f, 0.0, 1.0}};
    const Signal carrier = sine(1000.0, 24000, 0.25), modulator = sine(5000.0, 24000, 0.02);
    const Signal quiet(24000, 0.0f);
    auto vocodedLevel = [&](float x, int c)
    {
        EffectRig r = vocoder();
        r.set(37, 100.0f, 0.0f, 100.0f);
        r.set(36, x, 0.0f, 100.0f);
        return steadyLevel(r.run(quiet, modulator)[c], 5000.0);
    };
    for (const BalanceCase& bc : kCases)
    {
        EffectRig r = vocoder();
        r.set(36, bc.vocoderCarrier, 0.0f, 100.0f);
        const Stereo plain = r.run(carrier, quiet);
        for (int c = 0; c < 2; ++c)
        {
            const std::string name =
                "Vocoder/Carrier " + std::to_string(bc.vocoderCarrier) + ", channel " + std::to_string(c);
            EXPECT_NEAR(steadyLevel(plain[c], 1000.0), 0.25 * bc.carrierShare, 1e-4) << name;
            EXPECT_NEAR(vocodedLevel(bc.vocoderCarrier, c) / vocodedLevel(100.0f, c), bc.vocodedShare, 1e-3)
                << name;
        }
    }
}

TEST(Vocoder, EachFormantRowsBandsPeakAtTheirFrequencies)
{
    // The lowest and highest band centres of each row, shift -2 to +2.
    constexpr double kLowest[5] = {83, 101, 144, 212, 300};
    constexpr double kHighest[5] = {2673, 3784, 5307, 7316, 9790};
    double peaks[12][5] = {};
    for (int band = 0; band < 12; ++band)
    {
        EffectRig r = vocoder();
        carrierResponses(r, kCentres[band],
                         [&](int row, const Stereo& out)
                         {
                             const double found[2] = {peakOf(out.left), peakOf(out.right)};
                             EXPECT_NEAR(found[1], found[0], 1e-6 * found[0])
                                 << "band " << band + 1 << " row " << row;
                             peaks[band][row] = found[0];
                         });
    }
    for (int row = 0; row < 5; ++row)
    {
        const std::string name = "shift " + std::to_string(row - 2);
        EXPECT_NEAR(peaks[0][row], kLowest[row], 0.05 * kLowest[row]) << name << ", band 1";
        EXPECT_NEAR(peaks[11][row], kHighest[row], 0.05 * kHighest[row]) << name << ", band 12";
        for (int band = 0; band < 12; ++band)
        {
            if (row == 2)
            {
                EXPECT_NEAR(peaks[band][row], kCentres[band], 0.05 * kCentres[band])
                    << name << ", band " << band + 1;
            }
            if (band > 0)
            {
                EXPECT_GT(peaks[band][row], 1.2 * peaks[band - 1][row]) << name << ", band " << band + 1;
            }
            if (row > 0)
            {
                EXPECT_GT(peaks[band][row], 1.1 * peaks[band][row - 1]) << name << ", band " << band + 1;
            }
        }
    }
}

TEST(Vocoder, FormantShiftTakesARowOnlyOnceItsValueIsReached)
{
    auto response = [](float shift)
    {
        EffectRig r = vocoder();
        setShift(r, shift);
        r.run(Signal(kSettle, 0.0f), sine(1471.0, kSettle, 0.05));
        return r.run(impulse(4096, 0, 0.25f), sine(1471.0, 4096, 0.05)).left;
    };
    const Signal one = response(1.0f);
    EXPECT_EQ(response(1.5f), one);
    EXPECT_EQ(response(1.999f), one);
    EXPECT_NE(response(2.0f), one);
    EXPECT_NE(response(0.999f), one);
}

TEST(Vocoder, LowAndHighGainMoveTheOuterBandsMostAndLeaveBandSix)
{
    struct GainCase
    {
        std::size_t param; // "Low Gain [dB]" or "High Gain [dB]"
        float db;
        int band;         // 1..12
        double changeDb;  // at the band's peak, against both gains at 0
        double tolerance; // the neighbours, which move less or not at all, share the peak
    };
    const GainCase kCases[] = {
        {32, -12.0f, 1, 20.0 * std::log10(2067.0 / 8230.0), 1.0},
        {32, -12.0f, 5, 20.0 * std::log10(6538.0 / 8230.0), 0.5},
        {32, -12.0f, 6, 0.0, 0.3},
        {32, 12.0f, 1, 20.0 * std::log10(32767.0 / 8230.0), 1.0},
        {38, 12.0f, 12, 20.0 * std::log10(32767.0 / 8230.0), 1.0},
        {38, 12.0f, 7, 20.0 * std::log10(10362.0 / 8230.0), 0.5},
        {38, -12.0f, 6, 0.0, 0.3},
    };
    auto bandLevel = [](std::size_t param, float db, int band)
    {
        EffectRig r = vocoder();
        r.set(param, db, -12.0f, 12.0f);
        setShift(r, 0.0f);
        const Signal modulator = sine(kCentres[band - 1], kSettle + kResponse, 0.05);
        r.run(Signal(kSettle, 0.0f), slice(modulator, 0, kSettle));
        const Stereo out =
            r.run(impulse(kResponse, 0, 0.25f), slice(modulator, kSettle, kSettle + kResponse));
        return std::array<double, 2>{levelAt(spectrumOf(out.left), kCentres[band - 1]),
                                     levelAt(spectrumOf(out.right), kCentres[band - 1])};
    };
    for (const GainCase& gc : kCases)
    {
        const auto flat = bandLevel(gc.param, 0.0f, gc.band), moved = bandLevel(gc.param, gc.db, gc.band);
        for (int c = 0; c < 2; ++c)
            EXPECT_NEAR(
                vortan_test::toDb(moved[static_cast<std::size_t>(c)] / flat[static_cast<std::size_t>(c)]),
                gc.changeDb, gc.tolerance)
                << (gc.param == 32 ? "Low Gain " : "High Gain ") << gc.db << " dB, band " << gc.band
                << ", channel " << c;
    }
}

TEST(Vocoder, TheNoiseIsACarrierThatTheModulatorShapesAndRoute0Moves)
{
    // A silent left input: only the noise can sound, at the modulator's band.
    struct NoiseCase
    {
        const char* name;
        float noiseLevel;
        float routeValue;     // route 0 (knob 1, amount +100) before the level is written
        float routeValueLate; // after it; negative: not written
        bool sounds;
    };
    constexpr NoiseCase kCases[] = {
        {"Noise Level 0", 0.0f, 0.0f, -1.0f, false},
        {"Noise Level 100", 100.0f, 0.0f, -1.0f, true},
        {"route 0 at full after Noise Level 0", 0.0f, 0.0f, 1.0f, true},
        {"Noise Level 0 written after route 0 at full", 0.0f, 1.0f, -1.0f, false},
    };
    const Signal modulator = sine(1471.0, 48000, 0.05), quiet(48000, 0.0f);
    for (const NoiseCase& nc : kCases)
    {
        EffectRig r = vocoder();
        r.setX(17, 1.0f);
        r.route(0, 20, nc.routeValue);
        r.set(39, nc.noiseLevel, 0.0f, 100.0f);
        if (nc.routeValueLate >= 0.0f) r.route(0, 20, nc.routeValueLate);
        const Stereo out = r.run(quiet, modulator);
        for (int c = 0; c < 2; ++c)
        {
            const Signal tail = slice(out[c], 16384, 48000);
            if (!nc.sounds)
            {
                EXPECT_EQ(vortan_test::peakAbs(tail), 0.0) << nc.name << ", channel " << c;
                continue;
            }
            EXPECT_GT(vortan_test::peakAbs(tail), 0.01) << nc.name << ", channel " << c;
            EXPECT_NEAR(vortan_test::peakFrequency(tail, 16384, kRate), 1471.0, 150.0)
                << nc.name << ", channel " << c;
        }
    }
}

TEST(Vocoder, TheNoiseRestartsFromZeroWithEveryReset)
{
    // The generator steps s = 5 s + 1 from 0: its first values are 1, 6, 31, 156 ... of
    // 2^31, so the noise grows five-fold a frame until it reaches full level after about
    // 13 frames, and every reset plays the same noise again. The modulator, a step under
    // a sine, opens the bands at once; everything else that fades in grows far slower.
    // (The right output fades in from its input, the modulator: only the left shows
    // the noise's first frames.)
    EffectRig r = vocoder();
    r.set(33, 100.0f, 0.0f, 100.0f);
    r.set(39, 100.0f, 0.0f, 100.0f);
    Signal modulator = sine(1471.0, 9600, 0.05);
    for (float& v : modulator) v += 0.25f;
    const Signal quiet(9600, 0.0f);
    r->reset();
    const Stereo first = r.run(quiet, modulator);
    r.run(noise(5000, 0.5f, 3), noise(5000, 0.5f, 4));
    r->reset();
    const Stereo again = r.run(quiet, modulator);
    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ(again[c], first[c]) << "channel " << c;
        EXPECT_GT(vortan_test::peakAbs(slice(first[c], 4800, 9600)), 0.01) << "channel " << c;
    }
    for (std::size_t i = 1; i <= 11; ++i)
        EXPECT_GT(std::fabs(first.left[i]), 4.0f * std::fabs(first.left[i - 1])) << "frame " << i;
}

TEST(Vocoder, AChangeAtAnOffsetIsHeardWholeFromThatFrameAlsoAfterAFullQueue)
{
    constexpr std::size_t kAt = 1000;
    struct ChangeCase
    {
        const char* name;
        std::size_t param;
        float v, lo, hi;
    };
    constexpr ChangeCase kCases[] = {
        {"Formant Shift +2", 40, 2.0f, -2.0f, 2.0f},
        {"Low Gain +12", 32, 12.0f, -12.0f, 12.0f},
        {"High Gain -12", 38, -12.0f, -12.0f, 12.0f},
    };
    const Signal carrier = noise(4096, 0.25f, 5), modulator = noise(4096, 0.25f, 6);
    for (const ChangeCase& cc : kCases)
    {
        auto render = [&](bool change)
        {
            EffectRig r = vocoder();
            r.run(carrier, modulator);
            // Four writes that change nothing fill the queue first.
            for (int k = 0; k < 4; ++k) r.set(37, 0.0f, 0.0f, 100.0f, 3000);
            if (change) r.set(cc.param, cc.v, cc.lo, cc.hi, kAt);
            return r.run(carrier, modulator, 4096);
        };
        const Stereo same = render(false), changed = render(true);
        for (int c = 0; c < 2; ++c)
        {
            EXPECT_EQ(vortan_test::firstDifference(same[c], changed[c]), static_cast<long>(kAt))
                << cc.name << ", channel " << c;
        }
    }
}

} // namespace
} // namespace zorv::vortan::effect::test
