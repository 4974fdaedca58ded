// The frame of the chained types 058 to 089, measured on their rendered output: what
// Wet/Dry 0 leaves of the input, the mono sum of the two inputs, the antiphase of
// "Output Mode", and filter sections that change whole at a write's offset.

#include "effects/support/EffectRig.h"
#include "support/Signal.h"

#include <gtest/gtest.h>

namespace zorv::vortan::effect::test
{
namespace
{

constexpr std::size_t kSettle = 4800; // the fade-in after a reset is over by then

/** Renders `settle` frames of silence so the frame's ramps reach their targets. */
void settle(EffectRig& rig)
{
    rig.silence(kSettle);
}

struct DryCase
{
    uint64_t type;
    float headroom;
    float outputScale;
    bool clippedDry;
};

// The dry term of each type: the input x headroom (clipped to full scale where the type
// takes the clipped copy) x the output scaling.
constexpr float kK = 3.2768f;
const DryCase kDryCases[] = {
    {58, 3.0f, 1.0f / 3.0f, false}, {59, 3.0f, 0.333f, false},
    {60, 3.0f, 0.333f, false},      {61, 3.0f, 0.333f, false},
    {62, 3.0f, 0.333f, false},      {63, kK, 1.0f / kK, true},
    {64, 3.0f, 0.333f, true},       {65, kK, 1.0f / kK, true},
    {66, kK, 1.0f / kK, true},      {67, 1.0f, 1.0f, true},
    {68, 1.0f, 1.0f, true},         {69, 1.0f, 1.0f, true},
    {70, kK, 1.0f / kK, false},     {71, kK, 1.0f / kK, true},
    {72, kK, 1.0f / kK, false},     {73, kK, 1.0f / kK, false},
    {74, 1.0f, 1.0f, true},         {75, kK, 1.0f / kK, true},
    {76, 1.0f, 1.0f, true},         {77, 1.0f, 1.0f, true},
    {78, 1.0f, 1.0f, true},         {79, 3.0f, 1.0f / 3.0f, false},
    {80, 3.0f, 1.0f / 3.0f, false}, {81, 3.0f, 1.0f / 3.0f, false},
    {82, 3.0f, 1.0f / 3.0f, false}, {83, 3.0f, 0.333f, true},
    {84, 1.0f, 1.0f, false},        {85, kK, 1.0f / kK, false},
    {86, 1.0f, 1.0f, false},        {87, 1.0f, 1.0f, false},
    {88, 1.0f, 1.0f, true},         {89, 3.2678f, 1.0f / 3.2678f, true},
};

TEST(ChainFrame, WetDryZeroLeavesEachTypesDryTerm)
{
    for (const DryCase& c : kDryCases)
        for (float level : {0.25f, 0.5f})
        {
            EffectRig rig(c.type);
            rig.setX(1, 0.0f);
            settle(rig);
            const Stereo out = rig.run(Signal(480, level), Signal(480, -level));
            float t = level * c.headroom;
            if (c.clippedDry) t = std::min(t, 1.0f);
            const float expected = std::min(t * c.outputScale, 1.0f);
            EXPECT_NEAR(out.left[479], expected, 2e-6f) << c.type << " at " << level;
            EXPECT_NEAR(out.right[479], -expected, 2e-6f) << c.type << " at " << level;
        }
}

TEST(ChainFrame, ALeftOnlyInputEqualsHalfOfItOnBothChannels)
{
    const Signal x = noise(9600, 0.25f, 3);
    Signal half(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) half[i] = 0.5f * x[i];
    for (const DryCase& c : kDryCases)
    {
        EffectRig leftOnly(c.type), both(c.type);
        leftOnly.setX(1, 1.0f);
        both.setX(1, 1.0f);
        const Stereo a = leftOnly.run(x, Signal(x.size(), 0.0f));
        const Stereo b = both.run(half, half);
        long differing = 0;
        // From the end of the fade-in, which mixes in the untouched input.
        for (std::size_t i = kSettle; i < x.size(); ++i)
            differing += (a.left[i] != b.left[i]) + (a.right[i] != b.right[i]);
        EXPECT_EQ(differing, 0) << c.type;
        EXPECT_GT(vortan_test::peakAbs(a.left), 1e-3) << c.type;
    }
}

struct OutputModeCase
{
    uint64_t type;
    std::size_t outputMode;
    std::size_t stageWetDry; // the last stage's own wet/dry, set to full wet
};

const OutputModeCase kOutputModeCases[] = {
    {60, 51, 50}, {61, 50, 51}, {67, 44, 43}, {68, 43, 44}, {71, 46, 45}, {72, 42, 43},
    {76, 43, 42}, {77, 42, 43}, {80, 49, 48}, {81, 48, 49}, {88, 47, 46},
};

TEST(ChainFrame, OutputModeOneGivesAntiphase)
{
    const Signal x = noise(9600, 0.2f, 5);
    for (const OutputModeCase& c : kOutputModeCases)
    {
        EffectRig rig(c.type);
        rig.setX(1, 1.0f).setX(c.stageWetDry, 1.0f).setX(c.outputMode, 1.0f);
        const Stereo out = rig.run(x);
        double worst = 0.0;
        for (std::size_t i = kSettle; i < x.size(); ++i)
            worst = std::max(worst, static_cast<double>(std::fabs(out.left[i] + out.right[i])));
        EXPECT_LT(worst, 1e-6) << c.type;
        EXPECT_GT(vortan_test::peakAbs(slice(out.left, 4800, 9600)), 1e-3) << c.type;
    }
}

TEST(ChainFrame, AnAmplifierChangeAtAnOffsetSwitchesEverySectionThere)
{
    // 31 coefficients through a write queue of four: none of them may arrive early. The
    // amp stage runs last in each type's default order.
    const Signal x = noise(512, 0.2f, 11);
    for (uint64_t type : {64u, 79u, 83u, 84u, 86u})
    {
        EffectRig steady(type), switched(type);
        const std::size_t ampIndex =
            type == 64 || type == 83 ? 38 : (type == 79 ? 43 : (type == 84 ? 37 : 32));
        for (EffectRig* r : {&steady, &switched})
        {
            r->setX(1, 1.0f);
            r->run(noise(4800, 0.2f, 2));
        }
        switched.setX(ampIndex, 1.0f, 300);
        const Stereo a = steady.run(x, 512);
        const Stereo b = switched.run(x, 512);
        long early = 0;
        for (std::size_t i = 0; i < 300; ++i) early += a.left[i] != b.left[i];
        EXPECT_EQ(early, 0) << type;
        EXPECT_NE(a.left[311], b.left[311]) << type;
    }
}

} // namespace
} // namespace zorv::vortan::effect::test
