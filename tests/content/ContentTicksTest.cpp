// The survey's tick and step measures on notes whose faults are known: a tone that starts at
// its peak ticks and one that starts at a zero crossing does not; a pulse ticks from its flat
// top but not from its edge or floor; a stroke of noise starts at once without a tick. A
// splice, a loop that restarts a decaying tone and an end cut short are steps inside a sample;
// a clean tone, a low pulse's recurring edges and a burst of noise out of silence are not.

#include "tools/banks/ContentTicks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace zorv::vortan::survey
{
namespace
{

constexpr double kPi = vortan_test::kPi;

/** `seconds` of a pulse of `width` (0..1 of a cycle) at f0, band-limited at 8 kHz as a zone
    made for keys an octave higher plays it, starting `phase` cycles into it (0: the middle of
    its rising edge, width / 2: the middle of its top), after `silence` frames of silence. */
std::vector<float> pulse(double f0, double width, double phase, double seconds, size_t silence = 0)
{
    std::vector<float> x(silence + static_cast<size_t>(seconds * kRate), 0.0f);
    for (size_t t = silence; t < x.size(); ++t)
    {
        const double u = f0 * double(t - silence) / kRate + phase;
        double y = 0;
        for (int n = 1; n * f0 < 8000; ++n)
            y += std::sin(kPi * n * width) / n * std::cos(2 * kPi * n * (u - width / 2));
        x[t] = static_cast<float>(0.4 * y);
    }
    return x;
}

std::vector<float> sine(double f0, double phase, double seconds, size_t silence = 0)
{
    std::vector<float> x(silence + static_cast<size_t>(seconds * kRate), 0.0f);
    for (size_t t = silence; t < x.size(); ++t)
        x[t] = static_cast<float>(0.5 * std::sin(2 * kPi * (f0 * double(t - silence) / kRate + phase)));
    return x;
}

/** Noise at full level from the first frame, decaying with `tau` seconds. */
std::vector<float> stroke(double tau, double seconds, size_t silence = 0)
{
    std::vector<float> x(silence + static_cast<size_t>(seconds * kRate), 0.0f);
    uint32_t seed = 7;
    for (size_t t = silence; t < x.size(); ++t)
    {
        seed = seed * 1664525u + 1013904223u;
        const double noise = double(seed >> 8) / double(1u << 23) - 1.0;
        x[t] = static_cast<float>(0.5 * noise * std::exp(-double(t - silence) / kRate / tau));
    }
    return x;
}

TEST(ContentTicks, OnsetTicksWhereTheSoundStartsAboveItsOwnTypicalStep)
{
    struct Case
    {
        const char* what;
        std::vector<float> note;
        bool ticks;
    };
    const Case cases[] = {
        {"a sine from its peak", sine(262, 0.25, 0.4, 100), true},
        {"a sine from a zero crossing", sine(262, 0.0, 0.4, 100), false},
        {"a low sine from a quarter of a cycle below its peak", sine(55, 0.2, 0.4), true},
        {"a 25 % pulse from its flat top", pulse(262, 0.25, 0.125, 0.4, 100), true},
        {"a 6 % pulse from its flat top", pulse(131, 0.06, 0.03, 0.4), true},
        {"a 25 % pulse from the middle of its rising edge", pulse(262, 0.25, 0.0, 0.4, 100), false},
        {"a 6 % pulse from its floor", pulse(131, 0.06, 0.5, 0.4), false},
        {"a stroke of noise from its first frame", stroke(0.05, 0.4, 100), false},
    };
    for (const Case& c : cases)
    {
        const Onset o = noteOnset(c.note);
        ASSERT_TRUE(o.audible()) << c.what;
        EXPECT_EQ(o.db() > kTickDb, c.ticks) << c.what << ": " << o.db() << " dB";
    }
    EXPECT_FALSE(noteOnset(std::vector<float>(4800, 0.0f)).audible());
}

TEST(ContentTicks, StepsInsideAreJumpsFarAboveTheSoundOnEitherSide)
{
    struct Case
    {
        const char* what;
        std::vector<float> words;
        std::vector<size_t> steps; // where they are
    };
    // A splice: the tone continues half a cycle on.
    std::vector<float> spliced = sine(440, 0.0, 0.5);
    const std::vector<float> later = sine(440, 0.5, 0.5);
    std::copy(later.begin() + 10000, later.end(), spliced.begin() + 10000);
    // A decaying 45 Hz thump that restarts every 4096 words, 18 % up.
    std::vector<float> thumps(5 * 4096);
    for (size_t t = 0; t < thumps.size(); ++t)
    {
        const double s = double(t % 4096) / kRate;
        thumps[t] = static_cast<float>(std::sin(2 * kPi * 45 * s + 1.0) * std::exp(-s / 0.05));
    }
    // A one-shot that stops at full level, into silence.
    std::vector<float> cut = sine(300, 0.25, 0.3); // ends at its peak
    const size_t end = cut.size();
    cut.resize(end + 3000, 0.0f);
    // A stroke after silence, and one whose tail is faded out.
    std::vector<float> faded = stroke(0.05, 0.3, 2000);
    for (size_t k = 0; k < 480; ++k)
        faded[faded.size() - 1 - k] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * double(k) / 480));
    faded.resize(faded.size() + 3000, 0.0f);
    const Case cases[] = {
        {"a spliced tone", spliced, {10000}},
        {"a thump restarted before it has died", thumps, {4096, 8192, 12288, 16384}},
        {"a one-shot stopped at full level", cut, {end}},
        {"a clean tone", sine(440, 0.3, 0.5), {}},
        {"a low 6 % pulse", pulse(41, 0.06, 0.3, 0.5), {}},
        {"a low 25 % pulse", pulse(55, 0.25, 0.3, 0.5), {}},
        {"a stroke of noise out of silence, faded out", faded, {}},
    };
    for (const Case& c : cases)
    {
        const auto steps = stepsInside(c.words, 1, c.words.size());
        ASSERT_EQ(steps.size(), c.steps.size()) << c.what;
        for (size_t i = 0; i < steps.size(); ++i)
        {
            EXPECT_NEAR(double(steps[i].at), double(c.steps[i]), double(kStepGap)) << c.what;
            EXPECT_GT(steps[i].db, kStepDb) << c.what;
        }
    }
}

TEST(ContentTicks, TheWordsAVoiceReadsRunThroughTheLoopSeamOrIntoSilence)
{
    // Words 2..9 of a set; the loop from word 4 repeats four words.
    std::vector<int16_t> wave = {0, 0, 100, 200, 300, 400, 500, 600, 700, 800, 0, 0, 0};
    SampleHeader h;
    h.setFlags(0);
    h.setStoredAddress(SampleAddress::Start, 2);
    h.setStoredAddress(SampleAddress::AlternateStart, 2);
    h.setStoredAddress(SampleAddress::LoopStart, 6);
    h.setStoredAddress(SampleAddress::End, 10);
    h.setStoredAddress(SampleAddress::ReverseStart, 9);
    h.setStoredAddress(SampleAddress::ReverseEnd, 2);
    const PlayedWords looped = playedWords(wave, {h, 0, 0, 0});
    ASSERT_EQ(looped.seam, 8u);
    EXPECT_FLOAT_EQ(looped.x[0] * 32768, 100);
    EXPECT_FLOAT_EQ(looped.x[7] * 32768, 800);
    EXPECT_FLOAT_EQ(looped.x[8] * 32768, 500); // back at the loop's start
    EXPECT_FLOAT_EQ(looped.x[12] * 32768, 500);
    EXPECT_GT(looped.x.size(), looped.seam + kStepReach);

    h.setFlags(SampleHeader::kLoopOff);
    const PlayedWords once = playedWords(wave, {h, 0, 0, 0});
    ASSERT_EQ(once.seam, 8u);
    EXPECT_EQ(once.x[8], 0.0f);
    EXPECT_EQ(once.x.back(), 0.0f);
}

} // namespace
} // namespace zorv::vortan::survey
