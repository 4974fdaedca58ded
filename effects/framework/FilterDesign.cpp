/*
 * Turns a corner or centre frequency, a gain and for peaks a Q into filter coefficients, in two
 * steps: a prewarping function maps the frequency to a tangent or an all-pass coefficient, and a
 * design function builds the section from it. Some designs do both steps themselves, while the
 * FromTan ones take the prewarped value from the caller. Boost and cut of the same size are exact
 * inverses, obtained by swapping numerator and denominator, so each design has two branches.
 * Nothing is kept between calls.
 */
#include "effects/framework/FilterDesign.h"

#include <algorithm>
#include <cmath>

namespace zorv::vortan::effect
{

namespace
{

/** 2 pi hz / fs; 0 for a sample rate that is not positive. */
float angularFrequency(float hz, float fs)
{
    // Written as a negated comparison so that a NaN rate also gives 0.
    if (!(fs > 0.0f)) return 0.0f;
    return kTwoPi * hz / fs;
}

/** The all-pass coefficient (sin w - 1) / cos w, in double precision. The angle is
    kept inside (0, pi), where |m| < 1: outside it the all-pass, and every shelf built
    on it, would have its pole outside the unit circle. */
float allpassCoeffFromAngle(float w)
{
    // The limits map to m of about -0.999999 and +0.998. In between, m rises with frequency and
    // crosses 0 at a quarter of the sample rate; 8 kHz at 48 kHz gives w = pi/3 and m = -0.268.
    constexpr double kMinAngle = 1.0e-6;
    constexpr double kMaxAngle = 3.14;
    double angle = static_cast<double>(w);
    if (!(angle >= kMinAngle)) angle = kMinAngle; // also catches NaN
    if (angle > kMaxAngle) angle = kMaxAngle;
    return static_cast<float>((std::sin(angle) - 1.0) / std::cos(angle));
}

/** Linear gains at or below 0 would divide by zero in the cut branches. */
float positiveGain(float gain)
{
    return gain > 1.0e-9f ? gain : 1.0e-9f;
}

} // namespace

float prewarpTan(float hz, float fs)
{
    return std::tan(angularFrequency(hz, fs) / 2.0f);
}

float tanComplementCoeff(float hz, float fs)
{
    // Equals 1 / tan(w / 2), so it falls as hz rises and passes 1 at a quarter of the sample rate.
    return std::tan((kPi - angularFrequency(hz, fs)) / 2.0f);
}

float onePoleAllpassCoeff(float hz, float fs)
{
    return allpassCoeffFromAngle(angularFrequency(hz, fs));
}

float prewarpBandwidth(float hz, float q, float* wOut, float fs)
{
    // Caps the returned tangent at about 12.7 and keeps it from turning negative past 90 degrees.
    // A q of 0 or less takes this widest bandwidth.
    constexpr float kMaxHalfBandwidth = 1.4922565f; // 85.5 degrees
    const float w = angularFrequency(hz, fs);
    // The caller gets w without the cap, which limits only the bandwidth.
    if (wOut != nullptr) *wOut = w;
    float half = q > 0.0f ? w / (2.0f * q) : kMaxHalfBandwidth;
    // A negative or NaN half angle becomes 0, so the result is never negative.
    if (!(half >= 0.0f)) half = 0.0f;
    return std::tan(std::min(half, kMaxHalfBandwidth));
}

void designShelfFirstOrderA(float gainDb, float hz, float fs, SFilterCoefficients& out)
{
    const float g = std::fabs(gainDb);
    // k is the attenuation for both signs; the boost branch reaches 1 / k by inverting the cut.
    const float k = std::pow(10.0f, -g / 20.0f);
    // At 12 dB, boost or cut, the divisor is 10^(6/20) = 1.995, so 1000 Hz becomes about 501 Hz.
    if (g > 6.0f) hz = hz / std::pow(10.0f, (g - 6.0f) / 20.0f);
    // This angle is half the w of angularFrequency, so hz is not interchangeable with the corner
    // of the other designs.
    const float w = fs > 0.0f ? kPi * hz / fs : 0.0f;
    const float m = allpassCoeffFromAngle(w);
    const float o = (m - 1.0f) * k;
    if (gainDb < 0.0f)
    {
        out.b0 = (m + 1.0f - o) / 2.0f;
        out.b1 = (m + 1.0f + o) / 2.0f;
        out.a1 = -m;
    }
    else
    {
        // Positive because |m| < 1 and k > 0, so the divisions are defined.
        const float d = m + 1.0f - o;
        out.b0 = 2.0f / d;
        out.b1 = 2.0f * m / d;
        out.a1 = -(m + 1.0f + o) / d;
    }
}

void designShelfFirstOrderB(float gainDb, float hz, float fs, SFilterCoefficients& out)
{
    const float g = std::fabs(gainDb);
    const float k = std::pow(10.0f, -g / 20.0f);
    if (g > 6.0f) hz = hz * std::pow(10.0f, (g - 6.0f) / 20.0f);
    // Twice the usual w: at 48 kHz the clamp in allpassCoeffFromAngle already holds m for corners
    // above about 12 kHz, after the shift for large gains.
    const float w = fs > 0.0f ? 2.0f * kTwoPi * hz / fs : 0.0f;
    const float m = allpassCoeffFromAngle(w);
    const float o = (m + 1.0f) * k;
    if (gainDb < 0.0f)
    {
        out.b0 = (o - m + 1.0f) / 2.0f;
        out.b1 = (o + m - 1.0f) / 2.0f;
        out.a1 = -m;
    }
    else
    {
        const float d = o - m + 1.0f;
        out.b0 = 2.0f / d;
        out.b1 = 2.0f * m / d;
        out.a1 = -(o + m - 1.0f) / d;
    }
}

void designPeakingEq(float gainDb, float hz, float q, float fs, SFilterCoefficients& out)
{
    constexpr float kHalfPi = 1.5707964f;
    constexpr float kMaxT = 76.39000701904297f;
    const float a = std::pow(10.0f, std::fabs(gainDb) / 20.0f);
    const float w = angularFrequency(hz, fs);
    float t = kMaxT;
    // Centres above a quarter of the sample rate also take the cap, whatever their q.
    if (w <= kHalfPi && q > 0.0f)
    {
        // Past atan(kMaxT) the tangent would exceed the cap and, beyond 90 degrees,
        // turn negative; a very low q takes the cap instead.
        const double half = std::max(0.0, static_cast<double>(w) / (2.0 * static_cast<double>(q)));
        t = half < std::atan(static_cast<double>(kMaxT)) ? static_cast<float>(std::tan(half)) : kMaxT;
    }
    const float c = static_cast<float>(std::cos(static_cast<double>(w)));
    if (gainDb >= 0.0f)
    {
        // For a boost t alone sets the poles and t * a the zeros; a cut swaps them, giving t / (t
        // * a) = 1 / a at the centre. At 0 dB both are equal and the section is flat.
        const float d = 1.0f + t;
        out.b0 = (1.0f + t * a) / d;
        out.b1 = -2.0f * c / d;
        out.b2 = (1.0f - t * a) / d;
        out.a1 = 2.0f * c / d;
        out.a2 = -(1.0f - t) / d;
    }
    else
    {
        const float d = 1.0f + t * a;
        out.b0 = (1.0f + t) / d;
        out.b1 = -2.0f * c / d;
        out.b2 = (1.0f - t) / d;
        out.a1 = 2.0f * c / d;
        out.a2 = -(1.0f - t * a) / d;
    }
}

void designPeakingFromTan(float gain, float t, float w, SFilterCoefficients& out)
{
    const float c = std::cos(w);
    // A negative t would let d reach 0; from here on d is at least 1.
    t = std::max(t, 0.0f);
    if (gain >= 1.0f)
    {
        const float d = 1.0f + t;
        out.b0 = (1.0f + gain * t) / d;
        out.b1 = -2.0f * c / d;
        out.b2 = (1.0f - gain * t) / d;
        out.a1 = 2.0f * c / d;
        out.a2 = -(1.0f - t) / d;
    }
    else
    {
        // Dividing by the gain widens the poles instead of narrowing the zeros. With gain 0.5 and
        // t 0.1, tg is 0.2, and the centre gain is t / tg = 0.5.
        const float tg = t / positiveGain(gain);
        const float d = 1.0f + tg;
        out.b0 = (1.0f + t) / d;
        out.b1 = -2.0f * c / d;
        out.b2 = (1.0f - t) / d;
        out.a1 = 2.0f * c / d;
        out.a2 = -(1.0f - tg) / d;
    }
}

void designPeaking(float gain, float hz, float q, float fs, SFilterCoefficients& out)
{
    float w = 0.0f;
    const float t = prewarpBandwidth(hz, q, &w, fs);
    designPeakingFromTan(gain, t, w, out);
}

void designShelfFromTan(float gain, float t, int kind, SFilterCoefficients& out)
{
    t = std::max(t, 0.0f);
    if (gain >= 1.0f)
    {
        const float d = 1.0f + t;
        out.b0 = (1.0f + gain * t) / d;
        out.b1 = (1.0f - gain * t) / d;
        out.a1 = (1.0f - t) / d;
    }
    else
    {
        const float tg = t / positiveGain(gain);
        const float d = 1.0f + tg;
        out.b0 = (1.0f + t) / d;
        out.b1 = (1.0f - t) / d;
        out.a1 = (1.0f - tg) / d;
    }
    // Flipping one sign picks the end that gets the gain. The two kinds mirror each other, so a
    // given t puts the high shelf's corner as far below half the sample rate as the low shelf's
    // lies above DC.
    if (kind == 0)
        out.b1 = -out.b1;
    else
        out.a1 = -out.a1;
    out.b2 = 0.0f;
    out.a2 = 0.0f;
}

void designShelfFromTanDb(float signedGain, float m, int kind, SFilterCoefficients& out)
{
    const double k = std::fabs(static_cast<double>(signedGain));
    const double md = m;
    const bool cut = signedGain < 0.0f;
    if (kind == 0)
    {
        // Same algebra as designShelfFirstOrderB, without its corner shift. With m = 0 and k =
        // 0.5, d is 1.5: a cut gives b0 = 0.75, b1 = -0.25, a1 = 0, hence 0.5 at DC and 1 at half
        // the sample rate.
        const double o = k * (md + 1.0);
        const double d = o - md + 1.0;
        if (cut)
        {
            out.b0 = static_cast<float>(d / 2.0);
            out.b1 = static_cast<float>((o + md - 1.0) / 2.0);
            out.a1 = -m;
        }
        else
        {
            out.b0 = static_cast<float>(2.0 / d);
            out.b1 = static_cast<float>(2.0 * md / d);
            out.a1 = static_cast<float>(-(o + md - 1.0) / d);
        }
    }
    else if (kind == 1)
    {
        // Same algebra as designShelfFirstOrderA, with k supplied by the caller.
        const double o = k * (md - 1.0);
        const double d = md + 1.0 - o;
        if (cut)
        {
            out.b0 = static_cast<float>(d / 2.0);
            out.b1 = static_cast<float>((o + md + 1.0) / 2.0);
            out.a1 = -m;
        }
        else
        {
            out.b0 = static_cast<float>(2.0 / d);
            out.b1 = static_cast<float>(2.0 * md / d);
            out.a1 = static_cast<float>(-(o + md + 1.0) / d);
        }
    }
    out.b2 = 0.0f;
    out.a2 = 0.0f;
}

} // namespace zorv::vortan::effect
