// Every type falls silent after loud noise, whatever its parameters went through: in an
// insert and in a master slot, under full-scale noise, each parameter in turn is swept
// from 0 to 1 and back to 0 in eighths and then given its catalogue default again; then
// silence goes in, and each output channel on its own must fall below -120 dBFS within
// the type's tail and stay there. A setting that leaves a state behind which nothing
// decays (a lasting offset, a stuck loop) shows up here as a channel that never falls
// silent. Loops at full feedback decay too, however slowly.

#include "EffectConformanceTypes.h"
#include "effects/framework/EffectFactory.h"
#include "effects/support/EffectRig.h"
#include "support/Signal.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace zorv::vortan::effect::test
{
namespace
{

constexpr std::size_t kStepFrames = 512; // about 11 ms of noise at each step of a sweep
constexpr int kSteps = 8;                // 0, 1/8, ..., 1, ..., 1/8, 0
// Silence is reached when a channel has stayed below -120 dBFS for longer than the
// longest delay of any type (2.73 s) can keep an echo in its ring; a tail that has not
// got there after half a minute does not decay.
constexpr double kQuietSeconds = 3.0;
constexpr double kLongestTail = 30.0;

/** A write that ends a sound a type is meant to keep up: {index, value, frames it is held}. */
struct Ending
{
    std::size_t index;
    float x;
    std::size_t frames;
};

/** The types whose design keeps a sound going after the input stops, and the setting
    that ends it; the test makes that setting before the silence. */
struct KeptSound
{
    uint64_t type;
    const char* why;
    Ending endings[2];
};

constexpr KeptSound kKeptSounds[] = {
    // Surface noise and clicks of its own, whatever the input; "Noise Level" and "Click
    // Level" 0 stop them.
    {15, "its own record noise", {{36, 0.0f, 0}, {37, 0.0f, 0}}},
    // A recorded loop repeats until it is reset: "Manual RST Control" on
    // for 9364 samples clears the whole loop memory, then off again.
    {102, "its held loop", {{34, 1.0f, 9364}, {34, 0.0f, 0}}},
};

const KeptSound* keptSoundOf(uint64_t type)
{
    for (const KeptSound& k : kKeptSounds)
        if (k.type == type) return &k;
    return nullptr;
}

std::string caseName(const ::testing::TestParamInfo<ConformanceType>& info)
{
    std::string name = std::to_string(info.param.type);
    return "type" + std::string(3 - std::min<std::size_t>(3, name.size()), '0') + name;
}

class EffectSilenceSweep : public ::testing::TestWithParam<ConformanceType>
{
};

TEST_P(EffectSilenceSweep, EachChannelFallsSilentAfterEveryParameterWasSweptUnderLoudNoise)
{
    const uint64_t type = GetParam().type;
    const KeptSound* kept = keptSoundOf(type);
    for (bool wetOnly : {false, true})
    {
        EffectRig rig(type, wetOnly);
        std::mt19937 rng(static_cast<uint32_t>(type) * 2u + (wetOnly ? 1u : 0u));
        for (std::size_t index : catalogueParameters(type))
        {
            for (int step = 0; step <= 2 * kSteps; ++step)
            {
                const int k = step <= kSteps ? step : 2 * kSteps - step;
                rig.setX(index, static_cast<float>(k) / static_cast<float>(kSteps));
                feedNoise(*rig, kStepFrames, rng);
            }
            writeCatalogueDefaults(*rig, type);
            feedNoise(*rig, kStepFrames, rng);
        }
        if (kept != nullptr)
        {
            for (const Ending& e : kept->endings)
            {
                rig.setX(e.index, e.x);
                if (e.frames > 0) rig.silence(e.frames);
            }
        }
        const SilenceTail tail = runUntilSilent(*rig, kQuietSeconds, kLongestTail);
        for (int c = 0; c < 2; ++c)
            EXPECT_TRUE(tail.silent[c]) << (wetOnly ? "master" : "insert") << " slot, channel " << c
                                        << (kept != nullptr ? std::string(" (") + kept->why + " ended)" : "")
                                        << ": still " << vortan_test::toDb(tail.lastPeak[c]) << " dBFS after "
                                        << tail.lastAbove[c] << " s of silence";
    }
}

TEST(EffectSilence, FullFeedbackKeepsItsLoopBelowUnity)
{
    // "Feedback" +-100 of the pitch shifters (038 with "Post") and of 067's chorus: the
    // loop decays, however slowly, like every other feedback loop. At an amount of
    // exactly 1 it held what it had for ever: the level between 9 and 10 s equalled that
    // between 4 and 5 s.
    struct Case
    {
        uint64_t type;
        std::size_t feedback;
        float x;
        std::size_t post; // "Feedback Position", or 0 for none
    };
    constexpr Case kCases[] = {{37, 34, 0.0f, 0},  {37, 34, 1.0f, 0}, {38, 38, 0.0f, 37},
                               {38, 38, 1.0f, 37}, {67, 42, 0.0f, 0}, {67, 42, 1.0f, 0}};
    for (const Case& k : kCases)
    {
        EffectRig rig(k.type);
        rig.setX(k.feedback, k.x);
        if (k.post != 0) rig.setX(k.post, 1.0f);
        std::mt19937 rng(3);
        feedNoise(*rig, 24000, rng);
        const Stereo out = rig.silence(10 * 48000);
        for (int c = 0; c < 2; ++c)
        {
            const double early = rms(slice(out[c], 4 * 48000, 5 * 48000)),
                         late = rms(slice(out[c], 9 * 48000, 10 * 48000));
            EXPECT_TRUE(late < 1e-6 || late < 0.99 * early)
                << "type " << k.type << ", index " << k.feedback << " at " << k.x << ", channel " << c << ": "
                << early << " then " << late;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Types, EffectSilenceSweep, ::testing::ValuesIn(kConformanceTypes), caseName);

} // namespace
} // namespace zorv::vortan::effect::test
