#include "engine/core/LfoWaveTable.h"

#include "support/Signal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace zorv::vortan
{
namespace
{

using vortan_test::kPi;

class LfoWaveTableTest : public ::testing::Test
{
protected:
    std::vector<int> row(int waveform) const
    {
        const int32_t* r = table_->row(waveform);
        return std::vector<int>(r, r + LfoWaveTable::kPoints);
    }

    /** Number of runs of equal neighbouring points. */
    static int runs(const std::vector<int>& v)
    {
        int count = 1;
        for (size_t i = 1; i < v.size(); ++i) count += v[i] != v[i - 1];
        return count;
    }

    static int largestJump(const std::vector<int>& v)
    {
        int jump = 0;
        for (size_t i = 1; i < v.size(); ++i) jump = std::max(jump, std::abs(v[i] - v[i - 1]));
        return jump;
    }

    std::unique_ptr<LfoWaveTable> table_ = std::make_unique<LfoWaveTable>();
};

// ---------------------------------------------------------------------------
// Periodic shapes: point i is the value at phase i * 64

TEST_F(LfoWaveTableTest, FixedPointsOfThePeriodicShapes)
{
    struct Case
    {
        int waveform;
        int point;
        int value;
    };
    const Case cases[] = {
        // "TRIANGLE 0" and "TRIANGLE 90"
        {0, 0, 0},
        {0, 256, 0x7FFE},
        {0, 768, -32768},
        {1, 0, 0x7FFE},
        {1, 512, -32768},
        // "SAW 0" and "SAW 180"
        {3, 0, 0x8000},
        {3, 512, 0},
        {3, 1023, 0x8000 - 1023 * 64},
        {4, 0, 0},
        {4, 256, -0x4000},
        {4, 768, 0x4000},
        // "STEP TRIANGLE-4", "STEP TRIANGLE-6"
        {11, 0, -0x7FFF},
        {11, 255, -0x7FFF},
        {11, 256, 0},
        {11, 512, 0x7FFF},
        {11, 768, 0},
        {12, 170, -0x7FFF},
        {12, 171, -10923},
        {12, 342, 10923},
        {12, 512, 0x7FFF},
        {12, 683, 10923},
        {12, 854, -10923},
        // "STEP SAW-4", "STEP SAW-6"
        {13, 0, 0x7FFF},
        {13, 256, 10923},
        {13, 512, -10923},
        {13, 768, -0x7FFF},
        {14, 170, 0x7FFF},
        {14, 171, 19660},
        {14, 342, 6553},
        {14, 682, -6553},
        {14, 683, -19660},
        {14, 854, -0x7FFF},
        // "EXPONENTIAL SAW UP" and "DOWN" reach the table's ends
        {10, 0, -32767},
        {10, 1023, 32767},
        {9, 0, 32767},
    };
    for (const Case& c : cases)
        EXPECT_EQ(table_->point(c.waveform, c.point), c.value)
            << "waveform " << c.waveform << " point " << c.point;
}

TEST_F(LfoWaveTableTest, SquareHoldsEachHalf)
{
    const std::vector<int> square = row(5);
    EXPECT_TRUE(std::all_of(square.begin(), square.begin() + 512, [](int v) { return v == 0x7FFF; }));
    EXPECT_TRUE(std::all_of(square.begin() + 512, square.end(), [](int v) { return v == -0x7FFF; }));
}

TEST_F(LfoWaveTableTest, ShapesFollowTheirCurves)
{
    // "TRIANGLE RANDOM" is drawn like "TRIANGLE 0".
    EXPECT_EQ(row(2), row(0));

    // "SINE": one cycle, within the quarter table's resolution.
    const std::vector<int> sine = row(6);
    for (int i = 0; i < 1024; ++i)
        ASSERT_NEAR(sine[static_cast<size_t>(i)], 32768.0 * std::sin(2.0 * kPi * i / 1024.0), 810.0) << i;

    // "GUITAR": silent at both ends, its hump of 27716 in the middle of the cycle.
    const std::vector<int> guitar = row(7);
    EXPECT_EQ(guitar[0], 0);
    EXPECT_NEAR(guitar[1023], 0, 200);
    const auto top = std::max_element(guitar.begin(), guitar.end()) - guitar.begin();
    EXPECT_NEAR(static_cast<double>(top), 512.0, 32.0);
    EXPECT_EQ(guitar[static_cast<size_t>(top)], 27716);

    // The exponential shapes: up, down, and up then down mirrored.
    const std::vector<int> up = row(10), down = row(9), mirrored = row(8);
    EXPECT_TRUE(std::is_sorted(up.begin(), up.end()));
    EXPECT_TRUE(std::is_sorted(down.rbegin(), down.rend()));
    EXPECT_LT(up[512] - up[0], up[1023] - up[512]); // slow start, fast finish
    EXPECT_TRUE(std::is_sorted(mirrored.begin(), mirrored.begin() + 512));
    EXPECT_TRUE(std::is_sorted(mirrored.rbegin(), mirrored.rbegin() + 512));
    for (size_t i = 0; i <= 508; ++i) // mirrored about the middle table entry, 4 points wide
        ASSERT_NEAR(mirrored[i], mirrored[1020 - i], 1) << i;
}

TEST_F(LfoWaveTableTest, SineAndExponentialLookups)
{
    // The quarter table entry i is round(32768 sin(pi i / 128)); steps 64..127 mirror 0..63.
    auto quarter = [](int i) { return static_cast<int>(std::lround(32768.0 * std::sin(kPi * i / 128.0))); };
    for (int s = 0; s < 64; ++s)
    {
        EXPECT_EQ(LfoWaveTable::sineLookup(s), quarter(s)) << s;
        EXPECT_EQ(LfoWaveTable::sineLookup(127 - s), quarter(s)) << s;
        EXPECT_EQ(LfoWaveTable::sineLookup(128 + s), -quarter(s)) << s;
        EXPECT_EQ(LfoWaveTable::sineLookup(255 - s), -quarter(s)) << s;
    }
    // The last segment of the exponential saw is flat; the others are interpolated.
    for (int phase = 65024; phase <= 65535; phase += 73) EXPECT_EQ(table_->exponentialSawUp(phase), 32767);
    const int a = table_->exponentialSawUp(1024), b = table_->exponentialSawUp(1536);
    EXPECT_EQ(table_->exponentialSawUp(1280), a + (b - a) / 2);
}

// ---------------------------------------------------------------------------
// Random shapes: point i is the i-th step of the sequence

TEST_F(LfoWaveTableTest, RandomRowsAreTheSameAtEveryConstruction)
{
    const auto other = std::make_unique<LfoWaveTable>();
    for (int w = 15; w <= 20; ++w)
    {
        EXPECT_TRUE(std::equal(table_->row(w), table_->row(w) + 1024, other->row(w))) << w;
        const std::vector<int> v = row(w);
        EXPECT_GE(*std::min_element(v.begin(), v.end()), -32768) << w;
        EXPECT_LE(*std::max_element(v.begin(), v.end()), 32767) << w;
        EXPECT_GT(runs(v), 5) << w; // it moves
    }
}

TEST_F(LfoWaveTableTest, RandomRowsHaveTheirCharacter)
{
    // "RANDOM1 (S/H)": six cycles of 384 per point in 1,024 points, one held value per cycle.
    EXPECT_EQ(runs(row(15)), 7);

    // "RANDOM2 (S/H)": held values of random length; "RANDOM3" the same as full-scale signs.
    const std::vector<int> r2 = row(16), r3 = row(17);
    EXPECT_GT(runs(r2), 4);
    EXPECT_LT(runs(r2), 200);
    EXPECT_TRUE(std::all_of(r3.begin(), r3.end(), [](int v) { return v == 0x7FFF || v == -0x7FFF; }));
    EXPECT_NE(std::count(r3.begin(), r3.end(), 0x7FFF), 0);
    EXPECT_NE(std::count(r3.begin(), r3.end(), -0x7FFF), 0);

    // "RANDOM4 (VECTOR)": straight runs from target to target, no jumps.
    const std::vector<int> r4 = row(18);
    EXPECT_LT(largestJump(r4), 1200);
    EXPECT_GT(*std::max_element(r4.begin(), r4.end()) - *std::min_element(r4.begin(), r4.end()), 8000);

    // "RANDOM5 (VECTOR)": moves toward targets in steps of at most 0x2000 + 96, turning round.
    const std::vector<int> r5 = row(19);
    EXPECT_LE(largestJump(r5), 0x2000 + 96);
    int turns = 0;
    for (size_t i = 2; i < r5.size(); ++i) turns += (r5[i] - r5[i - 1]) * (r5[i - 1] - r5[i - 2]) < 0;
    EXPECT_GT(turns, 3);

    // "RANDOM6 (VECTOR)": a walk that bounces between the two rails.
    const std::vector<int> r6 = row(20);
    EXPECT_NE(std::count(r6.begin(), r6.end(), 0x7FFF), 0);
    EXPECT_NE(std::count(r6.begin(), r6.end(), -0x7FFF), 0);
    for (size_t i = 2; i < r6.size(); ++i)
    {
        const bool turned = (r6[i] - r6[i - 1]) * static_cast<int64_t>(r6[i - 1] - r6[i - 2]) < 0;
        if (turned)
        {
            EXPECT_EQ(std::abs(r6[i - 1]), 0x7FFF) << "turned away from the rails at " << i;
        }
    }
}

TEST_F(LfoWaveTableTest, OutOfRangeRequestsReadZero)
{
    EXPECT_EQ(table_->point(21, 0), 0);
    EXPECT_EQ(table_->point(-1, 0), 0);
    EXPECT_EQ(table_->point(5, 1024), 0);
    EXPECT_EQ(table_->row(21), nullptr);
    EXPECT_EQ(table_->evaluate(21, 0x1000), 0);
    EXPECT_EQ(table_->evaluate(-3, 0x1000), 0);
    EXPECT_EQ(table_->evaluate(5, 0x14000), 0x7FFF); // the phase is taken as 16 bits
}

} // namespace
} // namespace zorv::vortan
