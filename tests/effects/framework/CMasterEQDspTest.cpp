// The master equaliser: measured band gains, clipping, modulation of the shelves, the
// write queue and silence for samples that are not finite.

#include "effects/framework/CMasterEQDsp.h"

#include "effects/framework/FilterDesign.h"
#include "support/Signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace zorv::vortan::effect
{
namespace
{

// Inverts the gain scale: -18 dB gives 0, 0 dB gives 0.5, +18 dB gives 1, and 6 dB gives 48 / 72 =
// 0.667. A gain outside ±18 dB would leave the 0 to 1 range.
float gainParam(float db)
{
    return (2.0f * db + 36.0f) / 72.0f;
}

/** Level change in dB of a sine through the equaliser (steady state). */
double measureDb(CMasterEQDsp& eq, double hz)
{
    const std::size_t n = 48000;
    std::vector<float> in(n), outL(n), outR(n);
    // At amplitude 0.05 even +18 dB, a factor of about 7.9, peaks near 0.4, so the clipping at
    // full scale can't distort the measured gain.
    for (std::size_t i = 0; i < n; ++i)
        in[i] = static_cast<float>(0.05 *
                                   std::sin(2.0 * vortan_test::kPi * hz * static_cast<double>(i) / 48000.0));
    const float* ins[2] = {in.data(), in.data()};
    float* outs[2] = {outL.data(), outR.data()};
    // Callers set their bands before this call, so the measurement relies on reset() keeping the
    // coefficients and dropping only the signal history.
    eq.reset();
    eq.process(ins, outs, n);
    // The first half second is left out because the filters' start-up transient would disturb the
    // sine fit.
    const std::vector<float> tail(outL.begin() + 24000, outL.end());
    return vortan_test::toDb(vortan_test::fitSine(tail, hz, 48000.0).amplitude / 0.05);
}

TEST(CMasterEQDsp, FlatByDefaultAndClippedToFullScale)
{
    CMasterEQDsp eq(true);
    std::vector<float> in = {0.5f, -0.25f, 1.5f, -3.0f, 0.125f}, outL(5), outR(5);
    const float* ins[2] = {in.data(), in.data()};
    float* outs[2] = {outL.data(), outR.data()};
    eq.process(ins, outs, 5);
    // The flat bands pass the samples unchanged; only 1.5 and -3.0 exceed full scale and end at 1
    // and -1.
    const std::vector<float> expected = {0.5f, -0.25f, 1.0f, -1.0f, 0.125f};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(outL[i], expected[i], 1e-5f) << i;
    // A default of 0.5 on the three gains is 0 dB, the inverse of gainParam, which is why the
    // untouched equaliser is flat.
    for (std::size_t i = 32; i <= 38; ++i) EXPECT_FLOAT_EQ(eq.getDefaultParam(i), i <= 34 ? 0.5f : 0.0f) << i;
    EXPECT_EQ(eq.getDefaultParam(39), 0.0f);
}

TEST(CMasterEQDsp, BandsChangeTheLevelByTheSetGain)
{
    for (float db : {-18.0f, -12.0f, -6.0f, 6.0f, 12.0f, 18.0f})
    {
        {
            CMasterEQDsp eq(true);
            eq.setParam(33, gainParam(db), 0);
            eq.setParam(36, 7.0f / 97.0f, 0);  // 1000 Hz
            eq.setParam(38, 15.0f / 95.0f, 0); // Q 2.0
            // A peaking band reaches its full gain at its centre whatever its Q, so the sine sits
            // exactly there.
            EXPECT_NEAR(measureDb(eq, 1000.0), db, 0.1) << "mid " << db;
        }
        {
            // The low shelf reaches its gain well below its corner (1000 Hz here).
            CMasterEQDsp eq(true);
            eq.setParam(32, gainParam(db), 0);
            eq.setParam(35, 1.0f, 0);
            EXPECT_NEAR(measureDb(eq, 20.0), db, 0.1) << "low " << db;
            // Far above the corner a low shelf must leave the level alone, whatever its gain.
            EXPECT_NEAR(measureDb(eq, 20000.0), 0.0, 0.1) << "low " << db;
        }
        {
            CMasterEQDsp eq(true);
            eq.setParam(34, gainParam(db), 0);
            eq.setParam(37, 0.0f, 0); // 500 Hz
            EXPECT_NEAR(measureDb(eq, 20000.0), db, 0.1) << "high " << db;
        }
    }
}

TEST(CMasterEQDsp, NonFiniteSamplesAreSilenceAndNeverStay)
{
    CMasterEQDsp eq(true);
    // Bands that aren't flat make the recursive filters work, so a bad sample that got through
    // would linger in their state.
    eq.setParam(32, gainParam(12.0f), 0);
    eq.setParam(33, gainParam(-6.0f), 0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> in(64, 0.0f), outL(64), outR(64);
    // All other samples are zero, so any nonzero output can come only from these three.
    in[3] = nan;
    in[10] = inf;
    in[11] = -inf;
    const float* ins[2] = {in.data(), in.data()};
    float* outs[2] = {outL.data(), outR.data()};
    eq.process(ins, outs, 64);
    for (float v : outL) EXPECT_EQ(v, 0.0f);
    for (const auto& channel : eq.block().state)
        for (float v : channel) EXPECT_TRUE(std::isfinite(v));
}

TEST(CMasterEQDsp, ShelfModulationFollowsTheRouteSources)
{
    struct Case
    {
        int source;
        float value;
        float expectedDb;
    };
    // A bipolar source maps its value v to (2v - 1) x 18 dB, so 0.5 is neutral; the other maps it
    // to 18v dB, so 0 is neutral.
    const Case cases[] = {
        {14, 0.5f, 0.0f}, {14, 1.0f, 18.0f}, {14, 0.0f, -18.0f}, // "Ribbon", bipolar
        {9, 1.0f, 18.0f}, {9, 0.0f, 0.0f},                       // "JS+Y (CC#1)"
    };
    for (const Case& c : cases)
    {
        CMasterEQDsp eq(true);
        // The source is written as its number over 32, and before its value, because selecting a
        // source clears the offset.
        eq.setParam(16, static_cast<float>(c.source) / 32.0f, 0);
        eq.setParam(18, c.value, 0);
        EXPECT_NEAR(eq.lowModulationDb(), c.expectedDb, 1e-4f) << c.source << " " << c.value;
        eq.setParam(20, static_cast<float>(c.source) / 32.0f, 0);
        eq.setParam(22, c.value, 0);
        EXPECT_NEAR(eq.highModulationDb(), c.expectedDb, 1e-4f) << c.source << " " << c.value;
        // Writing the source again clears the offset at once.
        eq.setParam(16, static_cast<float>(c.source) / 32.0f, 0);
        EXPECT_EQ(eq.lowModulationDb(), 0.0f);
    }
}

TEST(CMasterEQDsp, ShelfGainStaysWithin18Db)
{
    CMasterEQDsp modulated(true), plain(true);
    for (CMasterEQDsp* eq : {&modulated, &plain}) eq->setParam(32, 1.0f, 0); // +18 dB
    modulated.setParam(16, 9.0f / 32.0f, 0);
    modulated.setParam(18, 1.0f, 0);
    // Set gain and modulation add up to +36 dB; the coefficients match the plain +18 dB shelf
    // exactly only if the sum is limited before the design.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(modulated.block().lowShelf[k], plain.block().lowShelf[k]);
}

TEST(CMasterEQDsp, MidBandChangeAtAnOffsetOverflowsTheQueueByOne)
{
    CMasterEQDsp eq(true);
    const float before[5] = {eq.block().peak[0], eq.block().peak[1], eq.block().peak[2], eq.block().peak[3],
                             eq.block().peak[4]};
    // The band's five coefficients are separate writes for frame 10. The fifth no longer fits the
    // queue, so the first four take effect at once and a2 alone waits.
    eq.setParam(33, gainParam(6.0f), 10);
    SFilterCoefficients c;
    // 300 Hz and Q 0.5 are what the untouched frequency and Q parameters, both 0, stand for.
    designPeakingEq(6.0f, 300.0f, 0.5f, 48000.0f, c);
    EXPECT_EQ(eq.block().peak[0], c.b0);
    EXPECT_EQ(eq.block().peak[3], c.a1);
    EXPECT_EQ(eq.block().peak[4], before[4]);
    std::vector<float> in(16, 0.0f), outL(16), outR(16);
    const float* ins[2] = {in.data(), in.data()};
    float* outs[2] = {outL.data(), outR.data()};
    // The 16-frame block passes frame 10, so the waiting a2 falls due within it.
    eq.process(ins, outs, 16);
    EXPECT_EQ(eq.block().peak[4], c.a2);

    // A shelf change of three writes keeps its frame.
    CMasterEQDsp shelf(true);
    const float b0 = shelf.block().lowShelf[0];
    shelf.setParam(32, gainParam(6.0f), 10);
    EXPECT_EQ(shelf.block().lowShelf[0], b0);
    EXPECT_EQ(shelf.pendingWriteCount(), 3u);
}

TEST(CMasterEQDsp, ResetClearsTheState)
{
    CMasterEQDsp eq(true);
    eq.setParam(32, gainParam(12.0f), 0);
    std::vector<float> in(32, 0.7f), outL(32), outR(32);
    const float* ins[2] = {in.data(), in.data()};
    float* outs[2] = {outL.data(), outR.data()};
    eq.process(ins, outs, 32);
    eq.reset();
    for (const auto& channel : eq.block().state)
        for (float v : channel) EXPECT_EQ(v, 0.0f);
    // An equaliser with no history gives the reference: an equal first sample shows that reset()
    // left no trace of the 32 loud samples and kept the shelf gain.
    CMasterEQDsp fresh(true);
    fresh.setParam(32, gainParam(12.0f), 0);
    std::vector<float> a(1), b(1), r(1);
    float* oa[2] = {a.data(), r.data()};
    float* ob[2] = {b.data(), r.data()};
    eq.process(ins, oa, 1);
    fresh.process(ins, ob, 1);
    EXPECT_EQ(a[0], b[0]);
}

} // namespace
} // namespace zorv::vortan::effect
