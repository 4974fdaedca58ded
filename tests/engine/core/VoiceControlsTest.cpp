// Voice controls measured from the rendered output: envelope times and levels, the LFO
// rate, the filter cutoff and slope.

#include "VoiceTestRig.h"
#include "support/Signal.h"

#include <gtest/gtest.h>

namespace
{
using namespace voice_test;

// Sample rate of the renders, used to turn spectrum bins into Hz.
constexpr double kRate = 48000.0;

/** RMS in consecutive windows of 240 samples (5 ms). */
std::vector<double> envelope(const std::vector<float>& v)
{
    // A tail shorter than 240 samples is dropped. Callers that use `back()` must therefore render
    // at least one full window.
    std::vector<double> e;
    for (size_t i = 0; i + 240 <= v.size(); i += 240) e.push_back(rms(v, i, i + 240));
    return e;
}

// Index of the first window that reaches `level`, or the window count if none does, so a level
// never reached counts as later than all others.
size_t firstAtOrAbove(const std::vector<double>& e, double level)
{
    size_t i = 0;
    while (i < e.size() && e[i] < level) ++i;
    return i;
}

// Counterpart for a falling level, with the same result of `e.size()` when the level is never
// passed.
size_t firstBelow(const std::vector<double>& e, double level)
{
    size_t i = 0;
    while (i < e.size() && e[i] >= level) ++i;
    return i;
}

TEST(VoiceEnvelopes, AttackTimesGrowWithTheirSetting)
{
    size_t previous = 0;
    for (int time : {0, 30, 50, 70})
    {
        VoiceRig rig;
        rig.osc(vf::AmpEgAttackTime, time);
        rig.note(69, 100);
        const auto e = envelope(rig.render(48000 * 3));
        // The last window, after three seconds, stands for the full level, so the attack is timed
        // to 90 % of what this render reaches.
        const double full = e.back();
        const size_t reach = firstAtOrAbove(e, 0.9 * full);
        // Setting 0 has no shorter attack to compare with and just provides the first value.
        if (time > 0)
        {
            EXPECT_GT(reach, previous) << "attack " << time;
        }
        previous = reach;
    }
    // `previous` counts windows, so it is multiplied by 240 to get samples; 24000 of them are half
    // a second.
    EXPECT_GT(previous * 240, 24000u); // attack 70 takes more than half a second
}

TEST(VoiceEnvelopes, ReleaseTimesGrowWithTheirSetting)
{
    size_t previous = 0;
    for (int time : {10, 30, 50, 70})
    {
        VoiceRig rig;
        rig.osc(vf::AmpEgReleaseTime, time);
        rig.note(69, 100);
        // The level in the last 5 ms before the note off is the reference, and the release is
        // timed until it falls below a tenth of that.
        const double held = envelope(rig.render(4800)).back();
        rig.noteOff(69);
        const auto e = envelope(rig.render(48000 * 4));
        const size_t fall = firstBelow(e, 0.1 * held);
        EXPECT_GT(fall, previous) << "release " << time;
        previous = fall;
    }
}

TEST(VoiceEnvelopes, SustainLevelsOrderTheSustainedLevel)
{
    double previous = 0.0;
    for (int level : {20, 50, 80, 99})
    {
        VoiceRig rig;
        // Break and sustain get the same level, so the envelope has settled on it by the end of
        // the two seconds. Each setting must then be more than 5 % louder than the one before.
        rig.osc(vf::AmpEgBreakLevel, level);
        rig.osc(vf::AmpEgSustainLevel, level);
        rig.osc(vf::AmpEgDecayTime, 20);
        rig.note(69, 100);
        const double sustained = envelope(rig.render(48000 * 2)).back();
        EXPECT_GT(sustained, previous * 1.05) << "sustain " << level;
        previous = sustained;
    }
}

// There is no note off: the voice has to end by itself once its envelope has fallen to zero, and
// it must leave both counts.
TEST(VoiceEnvelopes, ZeroSustainEndsTheVoice)
{
    VoiceRig rig;
    rig.osc(vf::AmpEgBreakLevel, 0);
    rig.osc(vf::AmpEgSustainLevel, 0);
    rig.osc(vf::AmpEgDecayTime, 10);
    rig.note(69, 100);
    rig.render(48000);
    EXPECT_EQ(rig.engine.getSoundingVoiceCount(), 0);
    EXPECT_EQ(rig.engine.getActiveVoiceCount(), 0);
}

TEST(VoiceLfo, TopFrequencyRate)
{
    // Tremolo from LFO 1 at "Frequency" 99: 27525 phase steps per control update of 769
    // samples, 26.22 Hz.
    VoiceRig rig;
    rig.osc(vf::AmpLfo1Intensity, 99);
    rig.osc(vf::LfoFrequency, 99);
    rig.osc(vf::Lfo1Waveform, 6); // sine
    rig.note(69, 100);
    rig.render(4800);
    const auto out = rig.render(262144);
    std::vector<float> env;
    // One value per 64 samples gives an envelope sampled at 750 Hz, and 262144 samples give
    // exactly the 4096 values analysed below.
    for (size_t i = 0; i + 64 <= out.size(); i += 64) env.push_back(static_cast<float>(rms(out, i, i + 64)));
    double mean = 0.0;
    for (float v : env) mean += v;
    mean /= static_cast<double>(env.size());
    // Without this the constant level of the note would be the largest peak, not the tremolo.
    for (float& v : env) v -= static_cast<float>(mean);
    const double measured = vortan_test::peakFrequency(env, 4096, kRate / 64.0);
    const double expected = 27525.0 / 65536.0 * kRate / 769.0;
    EXPECT_NEAR(measured, expected, expected * 0.01);
}

TEST(VoiceFilter, LowPassCutoffRisesWithFrequencyAndFallsSteeply)
{
    auto spectrum = [](int frequency)
    {
        VoiceRig rig;
        rig.setupProgram(kNoise);
        rig.osc(vf::FilterAFrequency, frequency);
        rig.note(69, 100);
        // Skips the first 100 ms so that the start of the note stays out of the spectrum.
        rig.render(4800);
        return vortan_test::averagedPowerSpectrum(rig.render(65536), 4096);
    };
    const auto open = spectrum(99);
    double previousCutoff = 0.0;
    for (int frequency : {40, 55, 70})
    {
        const auto s = spectrum(frequency);
        // Gain relative to the open filter, referred to the low-frequency gain.
        auto gainDb = [&](size_t k) { return 10.0 * std::log10(s[k] / open[k]); };
        double reference = 0.0;
        // Averages bins 3 to 7 in dB. A bin is 48000 / 4096 = 11.7 Hz wide, so this covers roughly
        // 35 to 82 Hz, which has to lie below the cutoff.
        for (size_t k = 3; k < 8; ++k) reference += gainDb(k) / 5.0;
        size_t k = 8;
        while (k < s.size() - 1 && gainDb(k) > reference - 3.0) ++k;
        // `k` is the first bin at least 3 dB below the reference, or the last bin if the response
        // never falls that far.
        const double cutoff = static_cast<double>(k) * kRate / 4096.0;
        EXPECT_GT(cutoff, previousCutoff * 1.2) << "frequency " << frequency;
        // Four poles: three octaves above the -3 dB point the response is more than 36 dB
        // down (two poles would give less than 30).
        if (8 * k < s.size())
        {
            // Three octaves are a factor of 8 in the bin number. The check is skipped when that
            // bin would lie past the end of the spectrum.
            EXPECT_LT(gainDb(8 * k), reference - 36.0) << "frequency " << frequency;
        }
        previousCutoff = cutoff;
    }
}

TEST(VoiceFilter, ResonanceRaisesAPeakNearTheCutoff)
{
    auto spectrum = [](int resonance)
    {
        VoiceRig rig;
        rig.setupProgram(kNoise);
        rig.osc(vf::FilterAFrequency, 55);
        rig.osc(vf::FilterResonance, resonance);
        rig.note(69, 100);
        rig.render(4800);
        return vortan_test::averagedPowerSpectrum(rig.render(65536), 4096);
    };
    const auto plain = spectrum(0), resonant = spectrum(80);
    // Each peak is divided by the low-frequency power of its own spectrum, so a change in overall
    // level does not pass for resonance.
    double plainPeak = 0.0, resonantPeak = 0.0, plainLow = 0.0, resonantLow = 0.0;
    for (size_t k = 3; k < 8; ++k)
    {
        plainLow += plain[k];
        resonantLow += resonant[k];
    }
    for (size_t k = 8; k < 400; ++k)
    {
        plainPeak = std::max(plainPeak, plain[k] / plainLow);
        resonantPeak = std::max(resonantPeak, resonant[k] / resonantLow);
    }
    // These are power values, so a factor of 2 means the peak stands out by 3 dB more.
    EXPECT_GT(resonantPeak, plainPeak * 2.0);
}

} // namespace
