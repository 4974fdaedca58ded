/*
 * Feeds impulses, noise and silence through the stereo output filter and compares the result with
 * its own tap rows, with measured levels and with a direct convolution. The filter works in place
 * and carries unfinished output from one call to the next, so a test that reuses it for an
 * independent run clears it first. Exact float comparison is used where the arithmetic should
 * match bit for bit, and a tolerance where the reference is computed in double precision or
 * rounded. The last test reads the tap rows directly, without running a signal.
 */
#include "engine/core/OutputTypeFilter.h"

#include "support/Signal.h"
#include "support/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <initializer_list>
#include <memory>
#include <random>
#include <vector>

namespace zorv::vortan
{
namespace
{

using vortan_test::kPi;
using vortan_test::toDb;

// Linear factors applied on top of the tap rows of types 1 and 2. The tests compare against them
// with exact equality, so both must stay the very floats that gain() returns.
constexpr float kGain1 = 0.94406086f;
constexpr float kGain2 = 0.65313053f;

// Both sides must have the same length, because render() passes one frame count for the two of
// them.
struct Pair
{
    std::vector<float> left, right;
};

// GoogleTest builds a new fixture for each test, so every test starts with its own filter, and
// state carries over only between render() calls inside one test.
class OutputTypeFilterTest : public ::testing::Test
{
protected:
    /** Runs the pair through the filter in the given chunk sizes. */
    Pair render(int type, Pair signal, std::initializer_list<int> chunks)
    {
        // The signal is a by-value copy that the filter overwrites in place, so the caller's input
        // stays usable as a reference. The chunk sizes must not add up to more than the signal
        // length, or the pointers run past the buffers.
        int offset = 0;
        for (int n : chunks)
        {
            float* output[2] = {signal.left.data() + offset, signal.right.data() + offset};
            float* staging[2] = {stagingLeft_.data(), stagingRight_.data()};
            filter_->process(type, output, staging, n);
            // Advances by the requested size even if the filter handled fewer frames or none;
            // those frames then come back as they went in.
            offset += n;
        }
        return signal;
    }

    // Puts a single 1.0 at frame 0 of the chosen sides. With both flags false it gives plain
    // silence, which is used to read out a stored tail. Frames must be at least 1 when a flag is
    // set.
    static Pair impulse(int frames, bool left, bool right)
    {
        Pair p{std::vector<float>(static_cast<size_t>(frames), 0.0f),
               std::vector<float>(static_cast<size_t>(frames), 0.0f)};
        if (left) p.left[0] = 1.0f;
        if (right) p.right[0] = 1.0f;
        return p;
    }

    std::unique_ptr<OutputTypeFilter> filter_ = std::make_unique<OutputTypeFilter>();
    // 2048 floats per side match the longest stretch that one process() call handles; see
    // LongChunksAreCutToTheStagingSize.
    std::array<float, 2048> stagingLeft_{};
    std::array<float, 2048> stagingRight_{};
};

// Evaluates the Fourier sum of the response at one frequency, which need not fall on an FFT bin,
// assuming 48000 samples per second. The response must contain the whole impulse response: 2048
// frames are enough for 1024 taps.
double magnitudeDb(const std::vector<float>& response, double hz)
{
    std::complex<double> sum = 0.0;
    const double w = 2.0 * kPi * hz / 48000.0;
    for (size_t k = 0; k < response.size(); ++k)
        sum += static_cast<double>(response[k]) * std::polar(1.0, -w * k);
    return toDb(std::abs(sum));
}

// ---------------------------------------------------------------------------
// The response

TEST_F(OutputTypeFilterTest, ImpulseGivesTheScaledRowOnItsOwnChannel)
{
    struct Case
    {
        int type;
        float gain;
        int peakTap;
        float peakValue;
    };
    // The peak taps agree with the rows further down: tap 37 is entry 37 - 33 = 4 of type 1, and
    // tap 35 is entry 2 of type 2, both for channel 0.
    for (const Case c : {Case{1, kGain1, 37, 1.0f}, Case{2, kGain2, 35, 0.999797f}})
    {
        SCOPED_TRACE(c.type);
        filter_->clear();
        const Pair out = render(c.type, impulse(2048, true, false), {2048});
        const float* h = OutputTypeFilter::coefficients(c.type, 0);
        // An input of exactly 1.0 leaves one product per output frame, so the comparison can be
        // exact.
        for (int k = 0; k < 1024; ++k) ASSERT_EQ(out.left[static_cast<size_t>(k)], h[k] * c.gain) << k;
        // The row has 1024 taps, so nothing may ring on after frame 1023.
        for (int k = 1024; k < 2048; ++k) ASSERT_EQ(out.left[static_cast<size_t>(k)], 0.0f) << k;
        // The impulse is on the left only; a single non-zero value here would mean that the
        // channels leak into each other.
        EXPECT_TRUE(std::all_of(out.right.begin(), out.right.end(), [](float v) { return v == 0.0f; }));
        // Searches by absolute value but keeps the sign, so a peak of the wrong polarity fails the
        // value check below.
        const auto peak = std::max_element(out.left.begin(), out.left.end(),
                                           [](float a, float b) { return std::fabs(a) < std::fabs(b); });
        EXPECT_EQ(peak - out.left.begin(), c.peakTap);
        EXPECT_EQ(*peak, c.peakValue * c.gain);
    }
}

TEST_F(OutputTypeFilterTest, MagnitudeFollowsTheStageCurve)
{
    // Ends at 24000 Hz, half the sample rate assumed by magnitudeDb().
    const double hz[23] = {10,  20,   30,   40,   50,   63,    80,    100,   125,   160,   200,  315,
                           500, 1000, 2000, 4000, 8000, 12000, 16000, 20000, 22000, 23000, 24000};
    struct Row
    {
        int type;
        int channel;
        double db[23];
    };
    // Levels include the type's gain, since they are measured on the filter's output and not on
    // the bare row.
    const Row rows[] = {
        {1, 0, {-17.6, -11.3, -6.6, -3.2, -0.8, 1.1,  2.3,  2.6,  2.5,  2.0,  1.6,  0.8,
                0.4,   0.1,   0.1,  0.1,  0.0,  -0.1, -0.2, -0.6, -1.0, -2.4, -31.5}},
        {1, 1, {-17.8, -11.5, -6.7, -3.3, -1.0, 1.0,  2.1,  2.5,  2.3,  1.8,  1.5,  0.7,
                0.2,   0.0,   -0.1, -0.1, -0.2, -0.3, -0.5, -0.9, -1.2, -2.6, -52.6}},
        {2, 0, {-18.2, -11.7, -6.8, -3.4, -1.0, 0.9,  2.1,  2.5,  2.2,  1.8,  1.5, 0.7,
                0.3,   0.0,   -0.1, -0.1, -0.2, -0.2, -0.4, -0.5, -0.7, -1.7, -4.0}},
        {2, 1, {-18.3, -11.8, -6.9, -3.4, -1.0, 0.9,  2.1,  2.5,  2.3,  1.8,  1.4, 0.7,
                0.2,   0.0,   -0.1, -0.1, -0.2, -0.3, -0.4, -0.5, -0.7, -1.7, -4.0}},
    };
    for (const Row& row : rows)
    {
        filter_->clear();
        // Both sides get an impulse because the two channels have different rows; each table row
        // then picks the side it describes.
        const Pair out = render(row.type, impulse(2048, true, true), {2048});
        const std::vector<float>& response = row.channel == 0 ? out.left : out.right;
        for (int i = 0; i < 23; ++i)
            EXPECT_NEAR(magnitudeDb(response, hz[i]), row.db[i], 0.5)
                << "type " << row.type << " channel " << row.channel << " at " << hz[i] << " Hz";
    }
}

TEST_F(OutputTypeFilterTest, ChunkBoundariesDoNotDisturbTheResponse)
{
    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 random(7);
    vortan_test::UniformReal noise(-1.0f, 1.0f);
    Pair input{std::vector<float>(3000), std::vector<float>(3000)};
    for (size_t i = 0; i < 3000; ++i)
    {
        input.left[i] = noise(random);
        input.right[i] = noise(random);
    }
    for (int type : {1, 2})
    {
        SCOPED_TRACE(type);
        filter_->clear();
        // Both splits cover 3000 frames without exceeding 2048 in one chunk. The ragged one starts
        // with a single frame, then reaches exactly 1024, the row length, and crosses 2048 in the
        // middle of its third chunk (1024 + 1500 = 2524).
        const Pair chunked = render(type, input, {2048, 952});
        filter_->clear();
        const Pair ragged = render(type, input, {1, 1023, 1500, 476});
        // Bitwise equality holds only if the contributions to a frame are added in the same order
        // however the input is cut. An optimisation that reorders the sums by chunk would fail
        // here.
        EXPECT_EQ(chunked.left, ragged.left);
        EXPECT_EQ(chunked.right, ragged.right);

        // One pass over all 3,000 samples: the direct convolution.
        const float* h[2] = {OutputTypeFilter::coefficients(type, 0),
                             OutputTypeFilter::coefficients(type, 1)};
        const double g = OutputTypeFilter::gain(type);
        for (int ch = 0; ch < 2; ++ch)
        {
            const std::vector<float>& x = ch == 0 ? input.left : input.right;
            const std::vector<float>& y = ch == 0 ? chunked.left : chunked.right;
            double worst = 0.0;
            for (int m = 0; m < 3000; ++m)
            {
                double sum = 0.0;
                // Input before frame 0 counts as silence, which matches a cleared filter. Frame 10
                // therefore sums taps 0 to 10, and from frame 1023 on all 1024 taps take part.
                for (int k = 0; k <= std::min(m, 1023); ++k)
                    sum += h[ch][k] * static_cast<double>(x[static_cast<size_t>(m - k)]);
                worst = std::max(worst, std::fabs(g * sum - y[static_cast<size_t>(m)]));
            }
            // The reference is summed in double precision, so the limit leaves room for the
            // filter's float rounding.
            EXPECT_LT(worst, 2e-5) << "channel " << ch;
        }
    }
}

TEST_F(OutputTypeFilterTest, SwitchingBetweenTypesKeepsTheTail)
{
    render(1, impulse(100, true, false), {100});
    // The second call is silent, so its output is only what the first one left behind. Frame 0
    // must equal tap 100 of type 1 with the gain of type 1: a tail keeps the row and gain of the
    // type under which its input arrived.
    const Pair tail = render(2, impulse(100, false, false), {100});
    const float* h = OutputTypeFilter::coefficients(1, 0);
    for (int k = 0; k < 100; ++k) ASSERT_EQ(tail.left[static_cast<size_t>(k)], h[100 + k] * kGain1) << k;
}

// ---------------------------------------------------------------------------
// Bad input and reset

TEST_F(OutputTypeFilterTest, OtherTypesAndEmptyCallsLeaveEverythingUntouched)
{
    render(1, impulse(64, true, true), {64}); // rings hold a tail now
    const auto rings = filter_->rings;
    const int index = filter_->ringIndex;
    Pair signal{std::vector<float>(64, 0.25f), std::vector<float>(64, -0.5f)};
    const Pair original = signal;
    // Types other than 1 and 2 must pass the signal through unchanged.
    for (int type : {0, 3, -1}) EXPECT_EQ(render(type, signal, {64}).left, original.left) << type;
    EXPECT_EQ(render(1, signal, {0}).right, original.right);
    // One null channel is enough to refuse the call: the valid left side must stay as it was, too.
    float* output[2] = {signal.left.data(), nullptr};
    float* staging[2] = {stagingLeft_.data(), stagingRight_.data()};
    filter_->process(1, output, staging, 64);
    filter_->process(1, nullptr, staging, 64);
    EXPECT_EQ(signal.left, original.left);
    // The rings held a non-zero tail beforehand, so clearing, advancing or adding to them would
    // show.
    EXPECT_EQ(filter_->rings, rings);
    EXPECT_EQ(filter_->ringIndex, index);
}

TEST_F(OutputTypeFilterTest, LongChunksAreCutToTheStagingSize)
{
    Pair signal = impulse(2100, true, false);
    // A marker past the limit. Had its frame been filtered, it would hold about 0.5 * h[0] * gain,
    // below 0.0004, instead of 0.5.
    signal.left[2060] = 0.5f;
    const Pair out = render(1, signal, {2100});
    // Tap 37 of this row is exactly 1.0, which leaves the bare gain.
    EXPECT_EQ(out.left[37], kGain1);
    EXPECT_EQ(out.left[2060], 0.5f); // beyond 2,048: not reached
    EXPECT_EQ(filter_->ringIndex, 0);
}

TEST_F(OutputTypeFilterTest, ClearForgetsThePartialSums)
{
    // 300 frames are fewer than the 1024 taps, so most of the response is still pending when
    // clear() is called.
    render(2, impulse(300, true, true), {300});
    filter_->clear();
    EXPECT_EQ(filter_->ringIndex, 0);
    const Pair out = render(2, impulse(64, false, false), {64});
    EXPECT_TRUE(std::all_of(out.left.begin(), out.left.end(), [](float v) { return v == 0.0f; }));
    EXPECT_TRUE(std::all_of(out.right.begin(), out.right.end(), [](float v) { return v == 0.0f; }));
}

// ---------------------------------------------------------------------------
// The tap rows

TEST(OutputTypeRows, KeepTheirStatedTapsLimitsAndSums)
{
    struct Row
    {
        int type;
        int channel;
        float main[13]; // taps 33..45
        // Plain sum of the 1024 taps before gain, which is the row's response at 0 Hz.
        double sum;
        // Largest magnitude allowed in taps 0 to 29, ahead of the main taps.
        double before30;
        // Largest magnitude allowed in taps 101 to 400; later taps have tighter limits shared by
        // all rows.
        double beyond100;
    };
    const Row rows[] = {
        {1,
         0,
         {-0.020814f, 0.026723f, -0.036982f, 0.092375f, 1.0f, 0.012996f, -0.043278f, 0.041746f, -0.044232f,
          0.037089f, -0.024744f, 0.059298f, -0.051415f},
         -0.0823,
         0.0007,
         0.0075},
        {1,
         1,
         {-0.021785f, 0.028452f, -0.04007f, 0.099621f, 0.973409f, 0.009241f, -0.032544f, 0.033465f,
          -0.037619f, 0.031744f, -0.020302f, 0.054547f, -0.047288f},
         -0.0808,
         0.0007,
         0.0075},
        {2,
         0,
         {0.121158f, -0.243333f, 0.999797f, 0.894752f, -0.345352f, 0.222122f, -0.173015f, 0.131383f,
          -0.113098f, 0.135663f, -0.087796f, 0.067389f, -0.06241f},
         -0.1116,
         0.026,
         0.011},
        {2,
         1,
         {0.120658f, -0.242877f, 1.0f, 0.891269f, -0.344369f, 0.221388f, -0.172582f, 0.131138f, -0.113038f,
          0.135564f, -0.087783f, 0.067524f, -0.06239f},
         -0.1108,
         0.026,
         0.011},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "type " << row.type << " channel " << row.channel);
        const float* h = OutputTypeFilter::coefficients(row.type, row.channel);
        ASSERT_NE(h, nullptr);
        for (int i = 0; i < 13; ++i) EXPECT_EQ(h[33 + i], row.main[i]) << "tap " << 33 + i;
        double sum = 0.0;
        for (int k = 0; k < 1024; ++k)
        {
            sum += h[k];
            // The tests run from the highest threshold down, so the tightest matching limit wins:
            // tap 900 gets 0.0003, tap 500 gets 0.0015, tap 200 gets beyond100. Taps 30 to 100 are
            // only held to 1.0.
            const double limit = k < 30    ? row.before30
                                 : k > 800 ? 0.0003
                                 : k > 400 ? 0.0015
                                 : k > 100 ? row.beyond100
                                           : 1.0;
            EXPECT_LE(std::fabs(h[k]), limit) << "tap " << k;
        }
        // Half a unit in the fourth decimal, the precision to which the sums are given.
        EXPECT_NEAR(sum, row.sum, 0.00005);
    }
    // A type or channel out of range yields null, so callers have to check before indexing.
    EXPECT_EQ(OutputTypeFilter::coefficients(0, 0), nullptr);
    EXPECT_EQ(OutputTypeFilter::coefficients(1, 2), nullptr);
    EXPECT_EQ(OutputTypeFilter::gain(1), kGain1);
    EXPECT_EQ(OutputTypeFilter::gain(2), kGain2);
}

} // namespace
} // namespace zorv::vortan
