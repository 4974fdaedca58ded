/*
 * Checks the numbers behind the meters and graphs without drawing anything. Meters keep their
 * level from one read to the next, so the order of reads matters there, while the filter and LFO
 * curves are computed from the arguments of a single call. In the curves y grows downward, so a
 * higher level or wave value has a smaller y.
 */
#include "engine/core/DisplayData.h"
#include "engine/core/LfoWaveTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using namespace zorv::vortan;

TEST(MeterBallistics, LevelsAndFall)
{
    struct Step
    {
        float peak;
        int expected;
    };
    // 0 dB, then silence at 30 updates per second: -4 dB, then -60 dB.
    const Step steps[] = {{1.0f, 231}, {0.0f, 216}, {0.0f, 0}, {3.0f, 255}, {NAN, 239}};
    // One meter serves all steps, since a result depends on the level left by the step before. The
    // peak of 3.0 stops at 255, and NaN then lowers the meter to 239, much as silence took it from
    // 231 to 216.
    MeterBallistics meter;
    for (const Step& s : steps) EXPECT_EQ(meter.read(s.peak, 30.0f), s.expected) << s.peak;
}

TEST(LevelMeters, TimbrePeakSumsTheRoutedPairs)
{
    std::vector<std::vector<float>> storage(20, std::vector<float>(64, 0.0f));
    std::vector<const float*> buses(20);
    // Even buses are the left sides of their pairs. The pointers stay valid because the storage is
    // not resized after this.
    for (size_t b = 0; b < 20; ++b) buses[b] = storage[b].data();
    storage[0][10] = 0.25f; // pair 0 left
    storage[2][10] = 0.25f; // pair 1 left
    storage[4][20] = 0.9f;  // pair 2 left: drum-kit output only

    LevelMeters meters;
    meters.measureTimbre(3, buses.data(), false, 64);
    // Both quarters lie in frame 10, so the sum peaks at 0.5, and the 0.9 on pair 2 is left out. A
    // fresh meter supplies the expected value, which keeps the scale out of this test.
    EXPECT_EQ(meters.getTimbreMeterLevel(3, 0, 30.0f), MeterBallistics().read(0.5f, 30.0f));
    EXPECT_EQ(meters.getTimbreMeterLevel(3, 1, 30.0f), 0);
    meters.measureTimbre(3, buses.data(), true, 64);
    // The level rises from 0.5 to 0.9 here, and a rise shows at once, so the used meter agrees
    // with a fresh one.
    EXPECT_EQ(meters.getTimbreMeterLevel(3, 0, 1000.0f), MeterBallistics().read(0.9f, 1000.0f));
    EXPECT_EQ(meters.getTimbreMeterLevel(9, 0, 30.0f), 0);
}

TEST(FilterResponse, TableKeepsTheGivenRows)
{
    struct Row
    {
        int index;
        float p, q;
    };
    const Row rows[] = {{0, 0.998358f, -0.0004f},    {10, 0.996539f, -0.00087f},
                        {50, 0.933621f, -0.017485f}, {70, 0.738119f, -0.083248f},
                        {90, 0.304656f, -0.486097f}, {99, 0.178479f, -0.954657f}};
    for (const Row& r : rows)
    {
        EXPECT_FLOAT_EQ(kFilterResponseTable[r.index].p, r.p) << r.index;
        EXPECT_FLOAT_EQ(kFilterResponseTable[r.index].q, r.q) << r.index;
    }
    // Both columns must fall strictly from row to row, which also covers the rows not listed
    // above.
    for (int i = 1; i < 100; ++i)
    {
        EXPECT_LT(kFilterResponseTable[i].p, kFilterResponseTable[i - 1].p) << i;
        EXPECT_LT(kFilterResponseTable[i].q, kFilterResponseTable[i - 1].q) << i;
    }
}

TEST(FilterResponse, CurvesHaveTheirShapes)
{
    const auto lowPass = computeFilterResponse(1, 99, 0);
    ASSERT_GT(lowPass.size(), 10u);
    // 39.5 / 79 is 0.5, the height of the 0 dB line.
    EXPECT_NEAR(lowPass[1].y, 39.5f / 79.0f, 0.02f); // starts near 0 dB
    EXPECT_GT(lowPass.back().y, lowPass[1].y);       // falls at high frequencies
    for (size_t i = 1; i < lowPass.size(); ++i) EXPECT_GT(lowPass[i].x, lowPass[i - 1].x - 0.03f);

    const auto flat = computeFilterResponse(3, 50, 50);
    for (size_t i = 1; i < flat.size(); ++i) EXPECT_FLOAT_EQ(flat[i].y, 39.5f / 79.0f);

    // A high-pass at a low cutoff passes the top of the band at about 0 dB.
    const auto highPass = computeFilterResponse(2, 10, 0);
    EXPECT_NEAR(highPass.back().y, 39.5f / 79.0f, 0.02f);

    // Resonance raises a peak above the flat level.
    const auto resonant = computeFilterResponse(0, 60, 99);
    // The smallest y is the highest point of the curve, and it must lie above 0.45.
    float lowest = 1.0f;
    for (const auto& pt : resonant) lowest = std::min(lowest, pt.y);
    EXPECT_LT(lowest, 39.5f / 79.0f - 0.05f);
}

TEST(LfoWaveform, PointCountsAndRange)
{
    const LfoWaveTable table;
    const std::pair<int, size_t> counts[] = {{0, 1024u}, {6, 1024u},  {15, 1024u}, {16, 256u},
                                             {17, 256u}, {18, 1024u}, {19, 256u},  {20, 256u}};
    for (auto [shape, count] : counts)
    {
        const auto points = lfoWaveformPoints(table, shape);
        // The count is asserted first, so front() below is not reached with an empty vector.
        ASSERT_EQ(points.size(), count) << shape;
        for (const GraphPoint& p : points)
        {
            EXPECT_GE(p.y, -0.001f) << shape;
            EXPECT_LE(p.y, 1.001f) << shape;
        }
        EXPECT_FLOAT_EQ(points.front().x, 0.0f);
    }
    // A sine starts at the middle line and its first quarter rises (y falls).
    const auto sine = lfoWaveformPoints(table, 6);
    EXPECT_NEAR(sine[0].y, 0.5f, 0.01f);
    // Point 256 of 1024 is a quarter of the cycle, where the sine peaks at the top edge, y = 0.
    EXPECT_NEAR(sine[256].y, 0.0f, 0.01f);
}

} // namespace
