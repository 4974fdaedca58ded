// The stereo pitch shifter (095) measured from its output: the pitch of a sine at the
// ratios of its semitone table, the unshifted input at Pitch 0, and "Lch Delay" 190
// (1000 ms) as an echo 48000 samples later, and feedback "Pre" shifting every repeat
// again where "Post" repeats the shifted sound as it is; the "Slow" window keeps its
// time at 96 kHz.

#include "effects/support/EffectRig.h"
#include "support/Signal.h"

#include <gtest/gtest.h>

namespace zorv::vortan::effect::test
{
namespace
{

EffectRig shifter(int semitones, float fs = 48000.0f)
{
    EffectRig r(95, true, fs);
    r.setX(1, 1.0f);
    r.set(32, 0.0f, 0.0f, 2.0f); // "Slow": the longest window, the slowest cross-fades
    r.set(43, 0.0f, 0.0f, 1.0f); // "Normal": the right channel follows the left's pitch
    r.setX(33, indexToNormalized(semitones, 49, -24));
    r.setX(34, indexToNormalized(0, 201, -100));
    r.set(39, 0.0f, -100.0f, 100.0f);
    r.set(42, 100.0f, -100.0f, 100.0f);
    return r;
}

TEST(PitchShifter, ASineComesOutAtTheIntervalsRatio)
{
    struct Case
    {
        int semitones;
        double ratio; // 1 - table / 2^21
    };
    constexpr Case kCases[] = {
        {-12, 1.0 - 1048575.0 / 2097152.0}, {7, 1.0 + 1045027.0 / 2097152.0}, {24, 1.0 + 6268772.0 / 2097152.0}, {0, 1.0}};
    // The two heads read half a window (4096 samples) apart: a sine with a whole number
    // of cycles in that span reaches both in phase, so their cross-fade does not cancel it.
    constexpr double kHz = 38.0 * 48000.0 / 4096.0;
    for (const Case& k : kCases)
    {
        EffectRig r = shifter(k.semitones);
        const Stereo out = r.run(sine(kHz, 3 * 48000, 0.2));
        for (int c = 0; c < 2; ++c)
        {
            const Signal steady = slice(out[c], 48000, 48000 + 65536);
            EXPECT_NEAR(vortan_test::peakFrequency(steady, 65536, 48000.0) / kHz, k.ratio, 0.005 * k.ratio)
                << k.semitones << " semitones, channel " << c;
        }
    }
}

TEST(PitchShifter, PitchZeroPassesTheInputAndTheDelayEchoesIt)
{
    EffectRig r = shifter(0);
    r.set(36, 190.0f, 0.0f, 190.0f); // 1000 ms
    r.silence(4 * 48000);            // the bypass weight reaches the input
    const Stereo out = r.run(impulse(50000, 0, 0.2f), impulse(50000, 0, 0.2f));
    EXPECT_EQ(vortan_test::onset(out.left, 1e-3), 48000);
    EXPECT_NEAR(out.left[48000], 0.2f, 1e-3f);
    EXPECT_EQ(vortan_test::onset(out.right, 1e-3), 0);
}

TEST(PitchShifter, PreFeedbackShiftsEveryRepeatAgainPostRepeatsTheShiftedSound)
{
    // An octave down, a burst of 750 Hz: 64, 32, 16 and 8 cycles in the half window, so
    // the sine and each of its shifted repeats reach both heads in phase. The repeats
    // come one second apart; each pass through the shifter delays its sound by up to a
    // window, so every echo lies inside its own 32768 samples.
    constexpr double kHz = 750.0, kOctaveDown = 1.0 - 1048575.0 / 2097152.0;
    constexpr std::size_t kEcho = 48000, kWindow = 32768, kBurst = 16384;
    struct Case
    {
        const char* name;
        float position;     // "Feedback Position"
        int shiftsPerRepeat; // how many more times each later repeat is shifted
    };
    constexpr Case kCases[] = {{"Pre", 0.0f, 1}, {"Post", 1.0f, 0}};
    Signal burst = sine(kHz, 4 * kEcho, 0.2);
    std::fill(burst.begin() + kBurst, burst.end(), 0.0f);
    for (const Case& k : kCases)
    {
        EffectRig r = shifter(-12);
        r.set(36, 190.0f, 0.0f, 190.0f);
        r.set(37, 190.0f, 0.0f, 190.0f);
        r.set(38, k.position, 0.0f, 1.0f);
        r.set(39, 70.0f, -100.0f, 100.0f);
        r.silence(4800); // past the fade from the input to the effect
        const Stereo out = r.run(burst);
        for (int c = 0; c < 2; ++c)
        {
            EXPECT_LT(vortan_test::peakAbs(slice(out[c], 0, kEcho)), 1e-6) << k.name << ", channel " << c;
            for (int repeat = 1; repeat <= 3; ++repeat)
            {
                const std::size_t from = kEcho * static_cast<std::size_t>(repeat);
                const Signal echo = slice(out[c], from, from + kWindow);
                const double expected = kHz * std::pow(kOctaveDown, 1 + k.shiftsPerRepeat * (repeat - 1));
                EXPECT_GT(rms(echo), 0.005) << k.name << " repeat " << repeat << ", channel " << c;
                EXPECT_NEAR(vortan_test::peakFrequency(echo, kWindow, 48000.0), expected, 0.005 * expected)
                    << k.name << " repeat " << repeat << ", channel " << c;
            }
        }
    }
}

TEST(PitchShifter, TheSlowWindowKeepsItsTimeAt96kHz)
{
    // The heads read half a window apart: 4096 samples at 48 kHz, 8192 at 96 kHz. A sine
    // with a whole number of cycles in that span reaches both in phase and comes out
    // steady; one with an odd number of half cycles cancels where they cross-fade.
    struct Case
    {
        double cyclesInHalfWindow;
        bool steady;
    };
    constexpr Case kCases[] = {{19.0, true}, {9.5, false}};
    for (const float fs : {48000.0f, 96000.0f})
        for (const Case& k : kCases)
        {
            const double halfWindow = 4096.0 * fs / 48000.0;
            EffectRig r = shifter(-12, fs);
            const Stereo out = r.run(
                sine(k.cyclesInHalfWindow * fs / halfWindow, 3 * static_cast<std::size_t>(fs), 0.2, fs));
            const auto window = static_cast<std::size_t>(fs / 100.0);
            double lowest = 1.0, highest = 0.0;
            for (std::size_t from = static_cast<std::size_t>(fs); from + window <= out.left.size();
                 from += window)
            {
                const double level = rms(slice(out.left, from, from + window));
                lowest = std::min(lowest, level);
                highest = std::max(highest, level);
            }
            if (k.steady)
                EXPECT_GT(lowest / highest, 0.4) << fs << " Hz, " << k.cyclesInHalfWindow << " cycles";
            else
                EXPECT_LT(lowest / highest, 0.1) << fs << " Hz, " << k.cyclesInHalfWindow << " cycles";
        }
}

} // namespace
} // namespace zorv::vortan::effect::test
