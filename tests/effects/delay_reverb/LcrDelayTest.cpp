// The L/C/R delays (043, 098, 049, 100) measured from their output: each side carries
// its own tap and the centre tap at their lengths, the two inputs enter the line at
// half level each, and the synchronised types follow the tempo up to their longest tap.

#include "effects/support/EffectRig.h"
#include "support/Signal.h"

#include <gtest/gtest.h>

namespace zorv::vortan::effect::test
{
namespace
{

TEST(LcrDelay, EachSideCarriesItsTapAndTheCentreTap)
{
    struct Case
    {
        uint64_t type;
        float maxMs;
        float ms[3]; // L, C, R
    };
    constexpr Case kCases[] = {
        {43, 1360.0f, {600.0f, 1000.0f, 400.0f}},
        {43, 1360.0f, {1.0f, 1360.0f, 7.0f}},
        {98, 2730.0f, {2730.0f, 1600.0f, 3.0f}},
        {98, 2730.0f, {105.0f, 2.0f, 2000.0f}},
    };
    for (const Case& k : kCases)
    {
        EffectRig r(k.type, true);
        r.setX(1, 1.0f);
        r.set(38, 0.0f, -100.0f, 100.0f); // no feedback
        for (int t = 0; t < 3; ++t)
        {
            r.set(32 + 2 * static_cast<std::size_t>(t), k.ms[t], 0.0f, k.maxMs);
            r.set(33 + 2 * static_cast<std::size_t>(t), 50.0f, 0.0f, 50.0f);
        }
        r.set(42, 50.0f, 0.0f, 50.0f);
        r.silence(4800);
        const std::size_t n = static_cast<std::size_t>(k.maxMs * 48.0f) + 100;
        // A left-only input enters the line at half level.
        const Stereo out = r.run(impulse(n, 0, 0.5f), Signal(n, 0.0f));
        const long at[3] = {static_cast<long>(k.ms[0] * 48.0f), static_cast<long>(k.ms[1] * 48.0f),
                            static_cast<long>(k.ms[2] * 48.0f)};
        for (int c = 0; c < 2; ++c)
        {
            const long own = at[c == 0 ? 0 : 2];
            EXPECT_EQ(echoes(out[c]), (std::vector<long>{std::min(own, at[1]), std::max(own, at[1])}))
                << k.type << " channel " << c;
            EXPECT_NEAR(out[c][static_cast<std::size_t>(own)], 0.25f, 1e-6f) << k.type << " channel " << c;
        }
    }
}

TEST(LcrDelay, SynchronisedTapsFollowTheTempoUpToTheLongestTap)
{
    struct Case
    {
        uint64_t type;
        float bpm;   // 39 follows the tempo
        float tempo; // given to setTempo
        int note;    // 6 "1/4", 9 "1/1"
        int times;
        long expected;
    };
    constexpr Case kCases[] = {
        {49, 39.0f, 60.0f, 6, 1, 48000},      {49, 39.0f, 120.0f, 6, 1, 24000},
        {49, 39.0f, 240.0f, 6, 1, 12000},     {100, 39.0f, 60.0f, 6, 1, 48000},
        {100, 39.0f, 240.0f, 6, 3, 36000},    {49, 40.0f, 120.0f, 9, 16, 262143},
        {100, 40.0f, 120.0f, 9, 16, 131071},  {49, 39.0f, 0.0f, 6, 1, 0},
    };
    for (const Case& k : kCases)
    {
        EffectRig r(k.type, true);
        r.setX(1, 1.0f);
        r.set(43, 0.0f, -100.0f, 100.0f);
        r.set(36, 0.0f, 0.0f, 50.0f);
        r.set(42, 0.0f, 0.0f, 50.0f);
        r.set(39, 50.0f, 0.0f, 50.0f);
        r.setX(37, indexToNormalized(k.note, 8, 2));
        r.setX(38, indexToNormalized(k.times, 16, 1));
        r.set(32, k.bpm, 39.0f, 240.0f);
        r->setTempo(k.tempo, 0);
        r.silence(4800);
        const std::size_t n = static_cast<std::size_t>(k.expected) + 100;
        const Stereo out = r.run(impulse(n, 0, 0.5f), impulse(n, 0, 0.5f));
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(vortan_test::onset(out[c], 0.1), k.expected) << k.type << " at " << k.tempo << " BPM";
    }
}

} // namespace
} // namespace zorv::vortan::effect::test
