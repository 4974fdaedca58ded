// The stereo and cross delays (044, 099, 050, 101) measured from their output: echoes
// at trunc(ms x 48) samples, Cross repeats that alternate sides, lengths that follow
// the tempo, and the adjust of +-2.5 %.

#include "effects/support/EffectRig.h"
#include "support/Signal.h"

#include <gtest/gtest.h>

namespace zorv::vortan::effect::test
{
namespace
{

/** 044 or 099 in Stereo mode, no feedback, full spread. */
EffectRig timedDelay(uint64_t type)
{
    EffectRig r(type, true);
    r.setX(1, 1.0f);
    r.setX(32, 0.0f);
    // Feedback runs from -100 to 100, so zero feedback is the middle of the range; setX with 0
    // would select its bottom, -100.
    r.set(35, 0.0f, -100.0f, 100.0f);
    r.set(36, 0.0f, -100.0f, 100.0f);
    r.set(40, 50.0f, -50.0f, 50.0f);
    return r;
}

TEST(StereoDelay, EchoesAtTheTimeInSamples)
{
    struct Case
    {
        uint64_t type;
        // The top of the type's own time range, by which tenths are scaled; 044 ends at 680 ms and
        // 099 at 1360 ms, so one type's maximum would give wrong times on the other.
        float maxTenths;
        float tenths[2]; // L, R in tenths of a millisecond
        long expected[2];
    };
    constexpr Case kCases[] = {
        {44, 6800.0f, {3000.0f, 6800.0f}, {14400, 32640}},
        {44, 6800.0f, {1.0f, 5.0f}, {4, 24}},
        {44, 6800.0f, {1053.0f, 7.0f}, {5054, 33}},
        {99, 13600.0f, {13600.0f, 8000.0f}, {65280, 38400}},
        {99, 13600.0f, {3.0f, 12345.0f}, {14, 59256}},
    };
    for (const Case& k : kCases)
    {
        EffectRig r = timedDelay(k.type);
        r.set(33, k.tenths[0], 0.0f, k.maxTenths);
        r.set(34, k.tenths[1], 0.0f, k.maxTenths);
        r.silence(4800);
        // The run must reach past the later of the two echoes, since both channels are checked
        // from one render.
        const std::size_t n = static_cast<std::size_t>(std::max(k.expected[0], k.expected[1])) + 100;
        const Stereo out = r.run(impulse(n, 0, 0.5f), impulse(n, 0, 0.5f));
        for (int c = 0; c < 2; ++c)
        {
            // Comparing the whole list also fails on a second echo, so this checks that zero
            // feedback leaves no repeats.
            EXPECT_EQ(echoes(out[c], 0.1f), std::vector<long>{k.expected[c]}) << k.type << " channel " << c;
            EXPECT_NEAR(out[c][static_cast<std::size_t>(k.expected[c])], 0.5f, 1e-5f);
        }
    }
}

TEST(StereoDelay, CrossRepeatsAlternateSides)
{
    for (uint64_t type : {44u, 99u})
    {
        const float maxTenths = type == 44 ? 6800.0f : 13600.0f;
        EffectRig r = timedDelay(type);
        r.setX(32, 1.0f); // Cross
        r.set(33, 1000.0f, 0.0f, maxTenths);
        r.set(34, 1000.0f, 0.0f, maxTenths);
        r.set(35, 50.0f, -100.0f, 100.0f);
        r.set(36, 50.0f, -100.0f, 100.0f);
        r.silence(4800);
        // Only the left input sounds, so the side of each echo shows the crossing: right at 4800,
        // left at 9601, right at 14402, left at 19203. The 19300 frames end before a fifth could
        // come at 24004.
        const Stereo out = r.run(impulse(4 * 4800 + 100, 0, 0.5f), Signal(4 * 4800 + 100, 0.0f));
        // The fed-back tap enters the line one frame later: each repeat adds a frame.
        EXPECT_EQ(echoes(out.left, 0.01f), (std::vector<long>{9601, 19203})) << type;
        EXPECT_EQ(echoes(out.right, 0.01f), (std::vector<long>{4800, 14402})) << type;
    }
}

TEST(StereoDelay, SynchronisedLengthsFollowTheTempoAndTheAdjust)
{
    struct Case
    {
        uint64_t type;
        float bpm; // 39 follows the tempo
        float tempo;
        int note; // 6 "1/4", 4 "1/8", 9 "1/1"
        int times;
        float adjust; // %
        long expected;
    };
    constexpr Case kCases[] = {
        {50, 39.0f, 60.0f, 4, 1, 0.0f, 24000},   {50, 39.0f, 120.0f, 4, 1, 0.0f, 12000},
        {50, 39.0f, 240.0f, 4, 1, 0.0f, 6000},   {101, 39.0f, 60.0f, 6, 1, 0.0f, 48000},
        {101, 39.0f, 240.0f, 4, 3, 0.0f, 18000}, {50, 120.0f, 60.0f, 6, 1, 2.5f, 24600},
        {50, 120.0f, 60.0f, 6, 1, -2.5f, 23400}, {101, 120.0f, 60.0f, 6, 1, 1.23f, 24295},
        {50, 40.0f, 120.0f, 9, 16, 0.0f, 32767}, {101, 40.0f, 120.0f, 9, 16, 0.0f, 65535},
        {50, 39.0f, 0.0f, 6, 1, 0.0f, 0},
    };
    for (const Case& k : kCases)
    {
        EffectRig r(k.type, true);
        r.setX(1, 1.0f);
        // The indices differ from those in timedDelay: here 35 and 36 hold the multiplier, so the
        // feedback sits at 39 and 40.
        r.set(39, 0.0f, -100.0f, 100.0f);
        r.set(40, 0.0f, -100.0f, 100.0f);
        for (std::size_t c = 0; c < 2; ++c)
        {
            r.setX(33 + c, indexToNormalized(k.note, 8, 2));
            r.setX(35 + c, indexToNormalized(k.times, 16, 1));
            r.set(37 + c, k.adjust, -2.5f, 2.5f);
        }
        r.set(32, k.bpm, 39.0f, 240.0f);
        r->setTempo(k.tempo, 0);
        r.silence(4800);
        const std::size_t n = static_cast<std::size_t>(k.expected) + 100;
        const Stereo out = r.run(impulse(n, 0, 0.5f), impulse(n, 0, 0.5f));
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(vortan_test::onset(out[c], 0.1), k.expected)
                << k.type << " at " << k.tempo << " BPM, adjust " << k.adjust;
    }
}

} // namespace
} // namespace zorv::vortan::effect::test
