/*
 * Checks the value conversions and parameter curves of ValueCurves.h against fixed numbers. Each
 * test calls free functions directly with no fixture or shared state, so the tests can run in any
 * order. The points chosen sit mostly at the ends of ranges and on both sides of the joins between
 * curve pieces, where a changed constant or comparison shows first. Later tests also compare
 * curves with one another, so a change to one curve can fail a check on another.
 */
#include "effects/framework/ValueCurves.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zorv::vortan::effect::test
{
namespace
{

TEST(ValueCurves, Conversions)
{
    // A quarter of the way through a span of 200 is -100 + 0.25 x 200 = -50; the next line goes
    // back.
    EXPECT_FLOAT_EQ(denormalize(0.25f, -100.0f, 100.0f), -50.0f);
    EXPECT_FLOAT_EQ(normalize(-50.0f, -100.0f, 100.0f), 0.25f);
    EXPECT_FLOAT_EQ(normalize(3.0f, 5.0f, 5.0f), 0.0f); // empty range, no division by zero

    EXPECT_EQ(normalizedToIndex(1.0f, 32, 0), 31);
    EXPECT_EQ(normalizedToIndex(0.999f, 32, 0), 31);
    EXPECT_EQ(normalizedToIndex(0.5f, 32, 0), 16);
    EXPECT_EQ(normalizedToIndex(0.0f, 32, 0), 0);
    EXPECT_EQ(normalizedToIndex(-0.5f, 32, 0), 0);
    // The third argument is the first index: half of 10 entries gives 5, and 39 + 5 = 44.
    EXPECT_EQ(normalizedToIndex(0.5f, 10, 39), 44);
    EXPECT_EQ(indexToNormalized(31, 32, 0), 1.0f);
    EXPECT_EQ(indexToNormalized(0, 32, 0), 0.0f);
    // An index past the last entry is held to 1, and a list of one entry has no span to divide by,
    // so it gives 0.
    EXPECT_EQ(indexToNormalized(40, 32, 0), 1.0f);
    EXPECT_EQ(indexToNormalized(5, 1, 0), 0.0f);
    // Every index survives the round trip.
    for (int i = 0; i < 32; ++i) EXPECT_EQ(normalizedToIndex(indexToNormalized(i, 32, 0), 32, 0), i) << i;

    EXPECT_FALSE(normalizedToBool(0.49f));
    EXPECT_TRUE(normalizedToBool(0.5f));
    EXPECT_EQ(toQ31(0.5f), int64_t{1} << 30);
    EXPECT_EQ(toQ31(-1.0f), -(int64_t{1} << 31));
    // The float nearest to -0.9999999 is -(1 - 2^-23), and times 2^31 that is -(2^31 - 256), so no
    // low bits may be lost on the way.
    EXPECT_EQ(toQ31(-0.9999999f), -2147483392);
}

TEST(ValueCurves, IntegerNativeValuesSurviveTheNormalisedRoundTrip)
{
    // Truncation loses a step for some of these (104.99999 read as 104); rounding none.
    struct Range
    {
        float min, max;
    };
    for (const Range r : {Range{0, 480}, Range{10, 480}, Range{-180, 180}, Range{1, 230}, Range{0, 100}})
        for (int v = static_cast<int>(r.min); v <= static_cast<int>(r.max); ++v)
            ASSERT_EQ(denormalizeToInt(normalize(static_cast<float>(v), r.min, r.max), r.min, r.max), v);
    // Input above 1 is held to the maximum, and a value that is not a number lands on the minimum.
    EXPECT_EQ(denormalizeToInt(1.5f, 0.0f, 10.0f), 10);
    EXPECT_EQ(denormalizeToInt(std::nanf(""), 4.0f, 24.0f), 4);
}

TEST(ValueCurves, Tempo)
{
    EXPECT_FLOAT_EQ(bpmNoteFrequency(120.0f, 6, 1.0f), 2.0f); // a quarter note at 120 BPM
    // A multiplier of 0 would leave no note length, so the result is a fixed 440 Hz.
    EXPECT_FLOAT_EQ(bpmNoteFrequency(120.0f, 6, 0.0f), 440.0f);
    // Note index 12 gives the same result as 9, the whole note.
    EXPECT_FLOAT_EQ(bpmNoteFrequency(120.0f, 12, 1.0f), bpmNoteFrequency(120.0f, 9, 1.0f));
    EXPECT_FLOAT_EQ(bpmNoteFrequency(120.0f, 0, 2.0f), 8.0f); // 1/32 notes, every second one
    EXPECT_FLOAT_EQ(bpmNoteDuration(120.0f, 6, 1.0f), 0.5f);
    // A tempo of 0 gives a duration of 0 instead of a division by zero.
    EXPECT_FLOAT_EQ(bpmNoteDuration(0.0f, 6, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(bpmNoteDuration(60.0f, 9, 1.0f), 4.0f); // a whole note at 60 BPM
}

TEST(ValueCurves, PiecewiseCurves)
{
    // The results are reciprocals: 90 gives 1/10, then each whole step adds one to the divisor, so
    // 91 gives 1/11 and 130 gives 1/50. From 131 on the result tested is 0.
    EXPECT_FLOAT_EQ(curveInverseTime(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(curveInverseTime(90.0f), 0.1f);
    EXPECT_FLOAT_EQ(curveInverseTime(91.0f), 1.0f / 11.0f);
    EXPECT_FLOAT_EQ(curveInverseTime(130.0f), 1.0f / 50.0f);
    EXPECT_FLOAT_EQ(curveInverseTime(131.0f), 0.0f);

    EXPECT_FLOAT_EQ(curveRate4Seg(1.0f), 0.02f);
    EXPECT_FLOAT_EQ(curveRate4Seg(230.0f), 20.0f);
    EXPECT_FLOAT_EQ(curveLfoHz(-230.0f), -20.0f);
    EXPECT_FLOAT_EQ(curveLfoHzB(-200.0f), -50.0f);

    EXPECT_FLOAT_EQ(curveHz300(27.9f), 2990.0f); // the truncated value picks the piece
    EXPECT_FLOAT_EQ(curveHz300(28.0f), 3000.0f);
    EXPECT_FLOAT_EQ(curveHz500(5.9f), 1090.0f);
    // The pieces do not meet here: 5.9 gives 1090 but 6.0 gives 1200, so a wrong choice of piece
    // cannot pass.
    EXPECT_FLOAT_EQ(curveHz500(6.0f), 1200.0f);
    EXPECT_FLOAT_EQ(curveHz500(25.0f), 5000.0f);

    // A value on a boundary takes the upper piece.
    EXPECT_FLOAT_EQ(curveExpandAbove100(100.0f), 100.0f);
    EXPECT_FLOAT_EQ(curveExpandAbove100(101.0f), 110.0f);
    EXPECT_FLOAT_EQ(curveTenthsBelow100(99.0f), 9.9f);
    EXPECT_FLOAT_EQ(curveTenthsBelow100(100.0f), 10.0f);
    EXPECT_FLOAT_EQ(curveHz3Seg(118.0f), 1000.0f);
    EXPECT_FLOAT_EQ(curveSignedHz3Seg(-59.0f), -1000.0f);
    EXPECT_FLOAT_EQ(curveSignedHz3Seg(9.0f), 18.0f);
    EXPECT_FLOAT_EQ(curveRate3Seg(52.0f), 2.0f);
    EXPECT_FLOAT_EQ(curveRate4SegB(170.0f), 20.0f);
    EXPECT_FLOAT_EQ(curveTime3Seg(100.0f), 300.0f);
    EXPECT_FLOAT_EQ(curveTime3SegB(55.0f), 70.0f);
    EXPECT_FLOAT_EQ(curveHzTable19(19.0f), 1000.0f);
    EXPECT_FLOAT_EQ(curveQ(25.0f), 3.0f);
    EXPECT_FLOAT_EQ(curveHz20(130.0f), 5000.0f);
    EXPECT_FLOAT_EQ(curveDepth(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(curveDepth(100.0f), 1.0f);
    // The sample rate scales the result: 96000 Hz gives twice the samples of 48000 Hz, hence the
    // factor 2.
    EXPECT_FLOAT_EQ(curveDepth12(40.0f, 96000.0f), 2.0f * 480.0f / 7.0f);
    EXPECT_FLOAT_EQ(curveDepth30(100.0f, 48000.0f), 8400.0f / 7.0f);

    // The delay pieces meet with small steps at their boundaries.
    EXPECT_FLOAT_EQ(curveDelaySamples(40.0f, 48000.0f), 719.0f / 7.0f);
    // 719/7 against 720/7: the step at 40 is one seventh of a sample downwards.
    EXPECT_LT(curveDelaySamples(40.0f, 48000.0f), 18.0f * 40.0f / 7.0f);
    EXPECT_FLOAT_EQ(curveDelaySamples(101.0f, 96000.0f), 2.0f * 799.2f);
}

TEST(ValueCurves, SignedRateCurvesAgree)
{
    // The signed amount curves are the rate curve at twice the amount.
    for (int v = -115; v <= 115; ++v)
    {
        const float expected = curveLfoHz(2.0f * static_cast<float>(v));
        EXPECT_NEAR(curveSignedRate4Seg(static_cast<float>(v)), expected, 1e-4f) << v;
        EXPECT_NEAR(curveSignedRateInt(static_cast<float>(v)), expected, 1e-4f) << v;
    }
    EXPECT_FLOAT_EQ(curveSignedRateInt(104.7f), 9.8f); // truncated first
    EXPECT_FLOAT_EQ(curveSignedRateInt(-0.5f), 0.0f);
}

TEST(ValueCurves, ModulatedCurvesStayInTheirLimits)
{
    EXPECT_FLOAT_EQ(curveLfoHzModulated(1.0f, -1.0f, 115.0f), kLfoHzModulatedFloor);
    // The amount 50 counts as rate 100, which is 2 Hz; the source value 0.5 halves it, and 2 + 1 =
    // 3 Hz.
    EXPECT_FLOAT_EQ(curveLfoHzModulated(100.0f, 0.5f, 50.0f), 2.0f + 0.5f * 2.0f);
    EXPECT_FLOAT_EQ(curveLfoHzModulatedB(1.0f, -1.0f, 100.0f), kLfoHzModulatedBFloor);
    EXPECT_FLOAT_EQ(curveLfoHzModulatedB(200.0f, 1.0f, 100.0f), kLfoHzModulatedBCeiling);
    // The check above compares with the constant itself and would not notice a changed value, so
    // the number is pinned here.
    EXPECT_FLOAT_EQ(kLfoHzModulatedFloor, 0.02002716064453125f);

    EXPECT_FLOAT_EQ(curveDepthModulated(80.0f, 1.0f, 50.0f), 1.0f);
    EXPECT_FLOAT_EQ(curveDepthModulated(20.0f, -1.0f, 50.0f), 0.0f);
    EXPECT_FLOAT_EQ(curveDelaySamplesModulated(10.0f, -1.0f, 50.0f, 48000.0f), 0.0f);
    // Modulation moves the parameter before the curve is applied: 30 + 0.5 x 20 = 40.
    EXPECT_FLOAT_EQ(curveDelaySamplesModulated(30.0f, 0.5f, 20.0f, 48000.0f),
                    curveDelaySamples(40.0f, 48000.0f));

    // A positive depth lowers the gain as the source falls (1 - 0.25 x (1 - 0) = 0.75), a negative
    // one as it rises (1 - 1 x 0.5 = 0.5).
    EXPECT_FLOAT_EQ(applyModDepth(0.0f, 0.25f), 0.75f);
    EXPECT_FLOAT_EQ(applyModDepth(1.0f, 0.25f), 1.0f);
    EXPECT_FLOAT_EQ(applyModDepth(0.5f, -1.0f), 0.5f);
    EXPECT_FLOAT_EQ(applyModDepth(1.0f, -1.0f), 0.0f);
}

} // namespace
} // namespace zorv::vortan::effect::test
