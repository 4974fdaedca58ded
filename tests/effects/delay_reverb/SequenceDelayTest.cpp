// The sequence delay (051) measured from its output: the sounding taps of a rhythm
// pattern at their fractions of the beat, in straight and triplet patterns.

#include "effects/support/EffectRig.h"

#include <gtest/gtest.h>

namespace zorv::vortan::effect::test
{
namespace
{

TEST(SequenceDelay, PatternTapsSitAtTheirFractionsOfTheBeat)
{
    struct Case
    {
        float bpm;
        int pattern;
        std::vector<long> taps;
    };
    const Case kCases[] = {
        {120.0f, 14, {0, 6000, 12000, 18000}}, // "||||"
        {120.0f, 20, {0, 8000, 16000}},        // "|||3"
        {120.0f, 13, {6000, 12000, 18000}},    // "-|||"
        {60.0f, 9, {24000, 36000}},            // "--||"
        {240.0f, 15, {4000}},                  // "-|-3"
    };
    for (const Case& k : kCases)
    {
        EffectRig r(51, true);
        r.setX(1, 1.0f);
        r.set(38, 0.0f, -100.0f, 100.0f);
        for (std::size_t t = 0; t < 4; ++t) r.set(34 + t, 50.0f, 0.0f, 100.0f);
        r.set(32, k.bpm, 43.0f, 240.0f);
        r.set(33, static_cast<float>(k.pattern), 0.0f, 20.0f);
        r.silence(4800);
        // Both inputs at 0.5 enter the loop at 0.5; a centred tap gives 0.75 to each side.
        const Stereo out = r.run(impulse(48000, 0, 0.5f), impulse(48000, 0, 0.5f));
        for (int c = 0; c < 2; ++c)
        {
            EXPECT_EQ(echoes(out[c], 0.1f), k.taps) << "pattern " << k.pattern << " channel " << c;
            for (long at : k.taps) EXPECT_NEAR(out[c][static_cast<std::size_t>(at)], 0.375f, 1e-5f);
        }
    }
}

TEST(SequenceDelay, TheTopOfTheRangeIsTheLastPattern)
{
    EffectRig r(51, true);
    r.setX(1, 1.0f);
    r.set(38, 0.0f, -100.0f, 100.0f);
    r.set(32, 120.0f, 43.0f, 240.0f);
    for (std::size_t t = 0; t < 4; ++t) r.set(34 + t, 50.0f, 0.0f, 100.0f);
    r.setX(33, 1.0f);
    r.silence(4800);
    const Stereo out = r.run(impulse(30000, 0, 0.5f), impulse(30000, 0, 0.5f));
    EXPECT_EQ(echoes(out.left, 0.1f), (std::vector<long>{0, 8000, 16000}));
}

} // namespace
} // namespace zorv::vortan::effect::test
