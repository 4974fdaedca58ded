// The hall, plate and room reverbs (052 to 057) measured from their output: the wet
// onset follows "Pre Delay", the decay follows "Reverb Time", "EQ Trim" 0 silences
// the wet path, the block size does not change the output, and the rooms' early
// reflections sit at their taps.

#include "effects/support/EffectRig.h"
#include "support/Signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace zorv::vortan::effect::test
{
namespace
{

// Own parameters of the hall and plate reverbs, in their native units.
void setHall(EffectRig& r, std::size_t index, float v)
{
    static constexpr float kMin[] = {0.1f, 0.0f, 0.0f, 0.0f, 0.0f, -15.0f, -15.0f};
    static constexpr float kMax[] = {10.0f, 100.0f, 200.0f, 100.0f, 100.0f, 15.0f, 15.0f};
    r.set(index, v, kMin[index - 32], kMax[index - 32]);
}

void setRoom(EffectRig& r, std::size_t index, float v)
{
    static constexpr float kMin[] = {0.1f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -15.0f, -15.0f};
    static constexpr float kMax[] = {3.0f, 100.0f, 200.0f, 100.0f, 100.0f, 100.0f, 100.0f, 15.0f, 15.0f};
    r.set(index, v, kMin[index - 32], kMax[index - 32]);
}

// The pre-equaliser's pipeline delays the network by 3 frames; the shortest comb tap
// of each side then gives the first wet sample.
struct HallCase
{
    uint64_t type;
    long shortestTap[2];
};
constexpr HallCase kHalls[] = {{52, {474, 234}}, {53, {1194, 714}}, {54, {474, 234}}, {55, {474, 234}}};

TEST(Reverb, WetOnsetMovesByExactlyThePreDelay)
{
    struct PreDelay
    {
        float ms;
        long samples;
    };
    constexpr PreDelay kPreDelays[] = {{0.0f, 1}, {1.0f, 49}, {37.0f, 1777}, {200.0f, 9601}};
    for (const HallCase& h : kHalls)
        for (const PreDelay& p : kPreDelays)
        {
            EffectRig r(h.type, true);
            r.setX(1, 1.0f);
            setHall(r, 35, 0.0f); // no thru: only the delayed signal
            setHall(r, 34, p.ms);
            const auto out = r.run(impulse(12000, 0, 0.5f), std::vector<float>(12000, 0.0f));
            for (int c = 0; c < 2; ++c)
                EXPECT_EQ(vortan_test::onset(out[c], 1e-9), 3 + p.samples + h.shortestTap[c])
                    << h.type << " " << p.ms << " ms, channel " << c;
        }
}

TEST(Reverb, PreDelayAtADoubledRateStopsAtTheEndOfItsRing)
{
    EffectRig r(52, true);
    r.effect->setSampleRate(96000.0f);
    r.setX(1, 1.0f);
    setHall(r, 35, 0.0f);
    setHall(r, 34, 200.0f); // 19201 samples at 96 kHz: more than the ring of 16384 holds
    const auto out = r.run(impulse(20000, 0, 0.5f), std::vector<float>(20000, 0.0f));
    EXPECT_EQ(vortan_test::onset(out.left, 1e-9), 3 + 16383 + 2 * 474);
}

TEST(Reverb, DecayTimeFollowsReverbTime)
{
    for (uint64_t type : {53u, 54u})
        for (float seconds : {1.0f, 6.0f})
        {
            EffectRig r(type, true);
            r.setX(1, 1.0f);
            setHall(r, 33, 0.0f);
            setHall(r, 32, seconds);
            const std::size_t n = static_cast<std::size_t>((seconds + 2.0f) * 48000.0f);
            const auto out = r.run(impulse(n, 0, 0.25f), impulse(n, 0, 0.25f));
            for (int c = 0; c < 2; ++c)
                EXPECT_NEAR(vortan_test::schroederT60(out[c], 48000.0), seconds, 0.05 * seconds)
                    << type << " " << seconds << " s, channel " << c;
        }
}

TEST(Reverb, EqTrimZeroSilencesTheWetPath)
{
    for (const HallCase& h : kHalls)
    {
        EffectRig r(h.type, true);
        r.setX(1, 1.0f);
        setHall(r, 36, 0.0f);
        const auto out = r.run(noise(20000, 0.5f, 1), noise(20000, 0.5f, 2));
        for (int c = 0; c < 2; ++c) EXPECT_EQ(vortan_test::onset(out[c], 0.0), -1) << h.type << " channel " << c;
    }
    EffectRig room(56, true);
    room.setX(1, 1.0f);
    setRoom(room, 38, 0.0f);
    room.silence(4800);
    const auto out = room.run(noise(20000, 0.5f, 1), noise(20000, 0.5f, 2));
    for (int c = 0; c < 2; ++c) EXPECT_EQ(vortan_test::onset(out[c], 0.0), -1) << "056 channel " << c;
}

TEST(Reverb, BlockSizeDoesNotChangeTheOutput)
{
    const std::vector<float> inL = noise(20000, 0.5f, 3), inR = noise(20000, 0.5f, 4);
    for (uint64_t type = 52; type <= 57; ++type)
    {
        Stereo byBlock[3];
        const std::size_t blocks[3] = {1, 2048, 20000}; // the last runs in passes of 8192
        for (int k = 0; k < 3; ++k)
        {
            EffectRig r(type);
            byBlock[k] = r.run(inL, inR, blocks[k]);
        }
        for (int k = 1; k < 3; ++k)
            for (int c = 0; c < 2; ++c)
                EXPECT_EQ(std::memcmp(byBlock[0][c].data(), byBlock[k][c].data(),
                                      inL.size() * sizeof(float)),
                          0)
                    << type << " block " << blocks[k] << " channel " << c;
    }
}

TEST(Reverb, DampingBeforeTheRateIsSetStaysFinite)
{
    std::vector<float> memory(kSlotDelayMemorySize);
    for (uint64_t type = 52; type <= 57; ++type)
    {
        auto e = createEffect({48000.0f, 120.0f, memory.data(), false}, type);
        e->setParam(33, 0.5f, 0);
        e->setParam(32, 0.5f, 0);
        e->setParam(35, 0.5f, 0);
        e->setParam(36, 1.0f, 0);
        e->setParam(38, 1.0f, 0);
        std::vector<float> inL = noise(4096, 0.5f, 5), inR = noise(4096, 0.5f, 6), outL(4096), outR(4096);
        const float* in[2] = {inL.data(), inR.data()};
        float* out[2] = {outL.data(), outR.data()};
        e->process(in, out, 4096);
        long bad = 0;
        for (std::size_t i = 0; i < 4096; ++i) bad += !std::isfinite(outL[i]) || !std::isfinite(outR[i]);
        EXPECT_EQ(bad, 0) << type;
    }
}

// Early reflections of the rooms: {side, tap, gain}; the pre-equaliser adds 3 frames.
struct Reflection
{
    int channel;
    long tap;
    double gain;
};
constexpr Reflection kReflections[] = {
    {0, 585, 0.75}, {0, 1936, 0.375}, {1, 768, 32767.0 / 32768.0}, {1, 2048, 0.5625}};

TEST(ReverbRoom, ReverbLevelZeroLeavesTheEarlyReflectionsAtTheirTaps)
{
    for (uint64_t type : {56u, 57u})
    {
        Stereo byPreDelay[2];
        for (int k = 0; k < 2; ++k)
        {
            EffectRig r(type, true);
            r.setX(1, 1.0f);
            setRoom(r, 36, 100.0f); // ER Level
            setRoom(r, 37, 0.0f);   // Reverb Level
            setRoom(r, 34, k == 0 ? 0.0f : 200.0f);
            r.silence(4800);
            byPreDelay[k] = r.run(impulse(4000, 0, 0.25f), impulse(4000, 0, 0.25f));
        }
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(byPreDelay[0][c], byPreDelay[1][c]) << type << " channel " << c;
        const Stereo& out = byPreDelay[0];
        EXPECT_EQ(vortan_test::onset(out.left, 1e-9), 3 + 585) << type;
        EXPECT_EQ(vortan_test::onset(out.right, 1e-9), 3 + 768) << type;
        // Each later reflection is a step of its own gain on the slowly decaying first one.
        const double e3L = out.left[588] / 0.75, e3R = out.right[771] / (32767.0 / 32768.0);
        EXPECT_NEAR(e3L, e3R, 1e-6 * std::fabs(e3L)) << type;
        for (const Reflection& f : kReflections)
        {
            const auto& v = out[f.channel];
            const long at = 3 + f.tap;
            const double step = v[static_cast<std::size_t>(at)] - v[static_cast<std::size_t>(at - 1)];
            EXPECT_NEAR(step, f.gain * e3L, 0.02 * std::fabs(f.gain * e3L)) << type << " tap " << f.tap;
        }
    }
}

TEST(ReverbRoom, PlaysTheWholePreDelay)
{
    struct Case
    {
        uint64_t type;
        float ms;
        long onset;
    };
    // Each side takes one comb directly, so the wet onset is the pre-delay plus the
    // pre-equaliser's 3 frames.
    constexpr Case kCases[] = {{56, 0.0f, 4}, {56, 200.0f, 9604}, {57, 0.0f, 4}, {57, 200.0f, 9604}};
    for (const Case& k : kCases)
    {
        EffectRig r(k.type, true);
        r.setX(1, 1.0f);
        setRoom(r, 36, 0.0f);
        setRoom(r, 37, 100.0f);
        setRoom(r, 35, 0.0f);
        setRoom(r, 34, k.ms);
        r.silence(4800);
        const auto out = r.run(impulse(12000, 0, 0.25f), impulse(12000, 0, 0.25f));
        for (int c = 0; c < 2; ++c) EXPECT_EQ(vortan_test::onset(out[c], 1e-9), k.onset) << k.type << " " << k.ms << " ms";
    }
}

} // namespace
} // namespace zorv::vortan::effect::test
