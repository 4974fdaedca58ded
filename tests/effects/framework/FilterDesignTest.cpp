#include "effects/framework/FilterDesign.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace zorv::vortan::effect::test
{
namespace
{

constexpr double kFs = 48000.0;
constexpr double kTolDb = 0.01;

/** |H| in dB at the angular frequency w (radians per sample) of
    y = b0 x + b1 x1 + b2 x2 + a1 y1 + a2 y2. */
double gainDbAt(const SFilterCoefficients& c, double w)
{
    const std::complex<double> z1 = std::polar(1.0, -w);
    const std::complex<double> z2 = z1 * z1;
    const std::complex<double> num = double(c.b0) + double(c.b1) * z1 + double(c.b2) * z2;
    const std::complex<double> den = 1.0 - double(c.a1) * z1 - double(c.a2) * z2;
    return 20.0 * std::log10(std::abs(num / den));
}

double gainDbAtHz(const SFilterCoefficients& c, double hz)
{
    return gainDbAt(c, 2.0 * M_PI * hz / kFs);
}

double toDb(double linear)
{
    return 20.0 * std::log10(linear);
}

/** The frequency (radians per sample) at which the first-order all-pass with
    coefficient m turns by 90 degrees: m = (tan(w/2) - 1) / (tan(w/2) + 1). */
double allpassCorner(double m)
{
    return 2.0 * std::atan((1.0 + m) / (1.0 - m));
}

/** The all-pass coefficient m of a first-order shelf: the cut section's pole is -m,
    the boost section (its reciprocal) has its zero there. */
double allpassOf(const SFilterCoefficients& c, float gainDb)
{
    return gainDb < 0 ? -c.a1 : c.b1 / c.b0;
}

/** Gain of a first-order shelf at its corner: the power mean of its two plateaus. */
double shelfCornerDb(double plateauDb)
{
    return toDb(std::sqrt((1.0 + std::pow(10.0, plateauDb / 10.0)) / 2.0));
}

TEST(FilterDesign, PeakingEqHasItsGainAtTheCentre)
{
    for (float gain : {-18.0f, -6.0f, -0.5f, 0.0f, 3.0f, 12.0f, 18.0f})
        for (float hz : {40.0f, 1000.0f, 8000.0f, 11000.0f, 15000.0f}) // the last above fs / 4
            for (float q : {0.5f, 2.0f, 10.0f})
            {
                SFilterCoefficients c;
                designPeakingEq(gain, hz, q, float(kFs), c);
                SCOPED_TRACE(testing::Message() << gain << " dB, " << hz << " Hz, q " << q);
                EXPECT_NEAR(gainDbAtHz(c, hz), gain, kTolDb);
                // Unity at both ends; at very low centres the float coefficients leave
                // a few hundredths of a dB at DC.
                EXPECT_NEAR(gainDbAt(c, 0.0), 0.0, hz < 100.0f ? 0.1 : kTolDb);
                EXPECT_NEAR(gainDbAt(c, M_PI), 0.0, kTolDb);
            }
}

TEST(FilterDesign, PeakingEqEdgeCases)
{
    SFilterCoefficients flat;
    designPeakingEq(0.0f, 1000.0f, 1.0f, float(kFs), flat);
    EXPECT_FLOAT_EQ(flat.b0, 1.0f);
    EXPECT_FLOAT_EQ(flat.b1, -flat.a1);
    EXPECT_FLOAT_EQ(flat.b2, -flat.a2);

    // Above fs / 4 the bandwidth term is fixed, whatever q is.
    SFilterCoefficients narrow, wide;
    designPeakingEq(6.0f, 15000.0f, 10.0f, float(kFs), narrow);
    designPeakingEq(6.0f, 15000.0f, 0.5f, float(kFs), wide);
    EXPECT_FLOAT_EQ(narrow.b0, wide.b0);
    EXPECT_FLOAT_EQ(narrow.a2, wide.a2);
    EXPECT_FLOAT_EQ(wide.a2, -(1.0f - 76.39000701904297f) / (1.0f + 76.39000701904297f));

    // A q of 0 or below does not divide by zero.
    SFilterCoefficients bad;
    designPeakingEq(6.0f, 1000.0f, 0.0f, float(kFs), bad);
    EXPECT_TRUE(std::isfinite(bad.b0) && std::isfinite(bad.a1) && std::isfinite(bad.a2));
}

TEST(FilterDesign, PeakingFromTanHasItsGainAtW)
{
    for (float gainDb : {-12.0f, -3.0f, 0.0f, 6.0f, 15.0f})
        for (float hz : {100.0f, 2000.0f, 12000.0f})
        {
            float w = 0.0f;
            const float t = prewarpBandwidth(hz, 1.5f, &w, float(kFs));
            EXPECT_FLOAT_EQ(w, kTwoPi * hz / float(kFs));
            SFilterCoefficients c;
            const float gain = std::pow(10.0f, gainDb / 20.0f);
            designPeakingFromTan(gain, t, w, c);
            EXPECT_NEAR(gainDbAt(c, w), gainDb, kTolDb) << gainDb << " dB at " << hz << " Hz";
            EXPECT_NEAR(gainDbAt(c, 0.0), 0.0, kTolDb);
        }
    // The half bandwidth is capped at 85.5 degrees.
    float w = 0.0f;
    EXPECT_FLOAT_EQ(prewarpBandwidth(20000.0f, 0.5f, &w, float(kFs)), std::tan(1.4922565f));
}

TEST(FilterDesign, FirstOrderShelves)
{
    for (float gain : {-18.0f, -12.0f, -6.0f, -2.0f, 0.0f, 4.0f, 6.0f, 9.0f, 18.0f})
        for (float hz : {200.0f, 1000.0f, 4000.0f})
        {
            SCOPED_TRACE(testing::Message() << gain << " dB, " << hz << " Hz");
            // Neither design touches b2 or a2.
            SFilterCoefficients high{1.0f, 0.0f, 7.0f, 0.0f, 7.0f}, low{1.0f, 0.0f, 7.0f, 0.0f, 7.0f};
            designShelfFirstOrderA(gain, hz, float(kFs), high);
            designShelfFirstOrderB(gain, hz, float(kFs), low);
            EXPECT_EQ(high.b2, 7.0f);
            EXPECT_EQ(low.a2, 7.0f);
            high.b2 = high.a2 = low.b2 = low.a2 = 0.0f;

            EXPECT_NEAR(gainDbAt(high, 0.0), 0.0, kTolDb);
            EXPECT_NEAR(gainDbAt(high, M_PI), gain, kTolDb);
            EXPECT_NEAR(gainDbAt(low, 0.0), gain, kTolDb);
            EXPECT_NEAR(gainDbAt(low, M_PI), 0.0, kTolDb);

            // At the corner of its all-pass each shelf has the power mean of its plateaus.
            const double cornerDb = (gain < 0 ? 1.0 : -1.0) * shelfCornerDb(-std::fabs(gain));
            EXPECT_NEAR(gainDbAt(high, allpassCorner(allpassOf(high, gain))), cornerDb, kTolDb)
                << "high shelf";
            EXPECT_NEAR(gainDbAt(low, allpassCorner(allpassOf(low, gain))), cornerDb, kTolDb) << "low shelf";
        }
}

TEST(FilterDesign, ShelfCornersFollowTheGain)
{
    // The high shelf's corner is at half the given frequency and moves down by the
    // gain beyond 6 dB; the low shelf's is at twice the frequency and moves up.
    SFilterCoefficients c6, c12, b6, b12;
    designShelfFirstOrderA(-6.0f, 2000.0f, float(kFs), c6);
    designShelfFirstOrderA(-12.0f, 2000.0f, float(kFs), c12);
    EXPECT_NEAR(allpassCorner(-c6.a1), 2.0 * M_PI * 1000.0 / kFs, 1e-5);
    EXPECT_NEAR(allpassCorner(-c6.a1) / allpassCorner(-c12.a1), std::pow(10.0, 6.0 / 20.0), 1e-4);
    designShelfFirstOrderB(-6.0f, 500.0f, float(kFs), b6);
    designShelfFirstOrderB(-12.0f, 500.0f, float(kFs), b12);
    EXPECT_NEAR(allpassCorner(-b6.a1), 2.0 * M_PI * 1000.0 / kFs, 1e-5);
    EXPECT_NEAR(allpassCorner(-b12.a1) / allpassCorner(-b6.a1), std::pow(10.0, 6.0 / 20.0), 1e-4);
}

TEST(FilterDesign, ShelvesStayStableForCornersNearNyquist)
{
    // A low shelf asked for a corner beyond a quarter of the sample rate keeps its
    // pole inside the unit circle.
    for (float hz : {6000.0f, 12000.0f, 20000.0f, 30000.0f})
    {
        SFilterCoefficients c;
        designShelfFirstOrderB(18.0f, hz, float(kFs), c);
        EXPECT_LT(std::fabs(c.a1), 1.0f) << hz;
        designShelfFirstOrderB(-18.0f, hz, float(kFs), c);
        EXPECT_LT(std::fabs(c.a1), 1.0f) << hz;
        EXPECT_LT(std::fabs(onePoleAllpassCoeff(hz, float(kFs))), 1.0f) << hz;
    }
}

TEST(FilterDesign, ShelfFromTan)
{
    for (float gainDb : {-12.0f, -3.0f, 0.0f, 5.0f, 12.0f})
        for (float hz : {150.0f, 3000.0f})
        {
            const float gain = std::pow(10.0f, gainDb / 20.0f);
            const float t = prewarpTan(hz, float(kFs));
            const double w = 2.0 * M_PI * hz / kFs;
            SFilterCoefficients low, high;
            low.b2 = low.a2 = 7.0f;
            designShelfFromTan(gain, t, 0, low);
            designShelfFromTan(gain, t, 1, high);
            EXPECT_EQ(low.b2, 0.0f);
            EXPECT_EQ(low.a2, 0.0f);
            EXPECT_NEAR(gainDbAt(low, 0.0), gainDb, kTolDb);
            EXPECT_NEAR(gainDbAt(low, M_PI), 0.0, kTolDb);
            EXPECT_NEAR(gainDbAt(high, 0.0), 0.0, kTolDb);
            EXPECT_NEAR(gainDbAt(high, M_PI), gainDb, kTolDb);
            // The section's zero (boost) or pole (cut) sits at the prewarped corner, so
            // there the gain is sqrt((1 + G^2) / 2) for a boost, sqrt(2 / (1 + G^-2)) for a
            // cut; the high shelf mirrors the low one about a quarter of the sample rate.
            const double g2 = double(gain) * double(gain);
            const double cornerDb =
                gain >= 1.0f ? toDb(std::sqrt((1.0 + g2) / 2.0)) : toDb(std::sqrt(2.0 / (1.0 + 1.0 / g2)));
            EXPECT_NEAR(gainDbAt(low, w), cornerDb, kTolDb);
            EXPECT_NEAR(gainDbAt(high, M_PI - w), cornerDb, kTolDb);
        }
    EXPECT_FLOAT_EQ(tanComplementCoeff(12000.0f, float(kFs)), std::tan((kPi - kPi / 2.0f) / 2.0f));
}

TEST(FilterDesign, ShelfFromTanDb)
{
    for (float db : {1.0f, 6.0f, 15.0f})
        for (float sign : {-1.0f, 1.0f})
        {
            const float k = std::pow(10.0f, -db / 20.0f);
            const float m = onePoleAllpassCoeff(800.0f, float(kFs));
            const double gainDb = sign < 0 ? -db : db;
            SFilterCoefficients low, high;
            designShelfFromTanDb(sign * k, m, 0, low);
            designShelfFromTanDb(sign * k, m, 1, high);
            EXPECT_NEAR(gainDbAt(low, 0.0), gainDb, kTolDb);
            EXPECT_NEAR(gainDbAt(low, M_PI), 0.0, kTolDb);
            EXPECT_NEAR(gainDbAt(high, 0.0), 0.0, kTolDb);
            EXPECT_NEAR(gainDbAt(high, M_PI), gainDb, kTolDb);
            const double cornerDb = (sign < 0 ? 1.0 : -1.0) * shelfCornerDb(-db);
            EXPECT_NEAR(gainDbAtHz(low, 800.0), cornerDb, kTolDb);
            EXPECT_NEAR(gainDbAtHz(high, 800.0), cornerDb, kTolDb);
        }

    // Any other kind only clears b2 and a2.
    SFilterCoefficients c{0.5f, 0.25f, 3.0f, 0.125f, 4.0f};
    designShelfFromTanDb(-0.5f, 0.3f, 2, c);
    EXPECT_EQ(c.b0, 0.5f);
    EXPECT_EQ(c.b1, 0.25f);
    EXPECT_EQ(c.a1, 0.125f);
    EXPECT_EQ(c.b2, 0.0f);
    EXPECT_EQ(c.a2, 0.0f);
}

} // namespace
} // namespace zorv::vortan::effect::test
