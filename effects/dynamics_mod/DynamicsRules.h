#pragma once

// Rules shared by the dynamics types (limiter, multiband limiter, gate, compressor): the
// attack and release steps of a "1 to 100" setting, the limiters' output gain law and the
// compressor-style pre-equaliser of two first-order shelves at 500 Hz and 1500 Hz.

#include "effects/framework/FilterDesign.h"
#include "effects/framework/ValueCurves.h"

#include <cmath>

namespace zorv::vortan::effect
{

/** Attack step on 32767 of d = 101 - setting (1..100); a higher setting is slower. */
inline float attackStepOf(int d)
{
    int q;
    if (d <= 46)
        q = d + 2;
    else if (d <= 66)
        q = 4 * d - 136;
    else if (d <= 74)
        q = 16 * (d - 58);
    else if (d <= 88)
        q = 128 * (d - 72);
    else if (d <= 96)
        q = 256 * (d - 80);
    else if (d <= 99)
        q = 4096 * (d - 95);
    else
        q = 32767;
    return static_cast<float>(q) / 32767.0f;
}

/** Release step on 32767 of d = 101 - setting (1..100). */
inline float releaseStepOf(int d)
{
    int q;
    if (d <= 80)
        q = d;
    else if (d <= 91)
        q = 16 * (d - 75);
    else if (d <= 98)
        q = 256 * (d - 90);
    else if (d == 99)
        q = 3072;
    else
        q = 4096;
    return static_cast<float>(q) / 32767.0f;
}

/** A per-frame step at 48000 Hz turned into the coefficient that keeps its time at fs. */
inline float stepAtRate(float step, float fs)
{
    return 1.0f - std::pow(1.0f - step, 48000.0f / fs);
}

/** d = 101 - setting for a setting 1..100 in native units, rounded. */
inline int stepIndexOf(float setting)
{
    const float s = std::clamp(setting, 1.0f, 100.0f);
    return static_cast<int>(std::lround(101.0f - s));
}

/** Limiter output gain of G dB (-39..24, already clamped): 0 at -39, else 16 * 10^((G - 24) / 20). */
inline float limiterOutputGain(float gainDb)
{
    return gainDb <= -39.0f ? 0.0f : 16.0f * std::pow(10.0f, (gainDb - 24.0f) / 20.0f);
}

/** The settings the two limiters share: slope from "Ratio", threshold, attack and release
    coefficients and the output gain of "Gain Adjust" with its route-0 modulation. */
struct LimiterSettings
{
    float attackValue = 20.0f;
    float releaseValue = 50.0f;
    float gainBase = 5.0f;

    /** Slope of a ratio 0..131: 1 / ratio, 0 for the infinite ratio. */
    static float slopeOf(int ratio)
    {
        const float slope = curveInverseTime(static_cast<float>(ratio));
        return slope > 1.0f ? 0.0f : slope;
    }
    static float thresholdOf(float db) { return std::pow(10.0f, db / 20.0f); }
    float attack(float fs) const { return stepAtRate(attackStepOf(stepIndexOf(attackValue)), fs); }
    float release(float fs) const { return stepAtRate(releaseStepOf(stepIndexOf(releaseValue)), fs); }
    /** Output gain with the route's amount (-63..63 dB, normalised) and effective value. */
    float outputGain(float routeAmount, float routeValue) const
    {
        const float amount = denormalize(routeAmount, -63.0f, 63.0f);
        return limiterOutputGain(std::clamp(gainBase + amount * routeValue, -39.0f, 24.0f));
    }
};

/** The pre-equaliser of one channel: a low shelf, then a high shelf whose input history
    is the low shelf's output. */
struct SShelfPreEqState
{
    float x1 = 0.0f;
    float lowY1 = 0.0f;
    float highY1 = 0.0f;
};

inline float runShelfPreEq(const SFilterCoefficients& low, const SFilterCoefficients& high, SShelfPreEqState& s,
                           float u)
{
    const float lo = low.b0 * u + low.b1 * s.x1 + low.a1 * s.lowY1;
    const float hi = high.b0 * lo + high.b1 * s.lowY1 + high.a1 * s.highY1;
    s.x1 = u;
    s.lowY1 = lo;
    s.highY1 = hi;
    return hi;
}

/** The shelf of the pre-equaliser: kind 0 low at 500 Hz, kind 1 high at 1500 Hz, gain in dB
    (boost for a positive value, cut for a negative one). */
inline SFilterCoefficients designPreEqShelf(float gainDb, int kind, float fs)
{
    SFilterCoefficients c;
    designShelfFromTanDb(signedDbToGain(gainDb), onePoleAllpassCoeff(kind == 0 ? 500.0f : 1500.0f, fs), kind, c);
    return c;
}

} // namespace zorv::vortan::effect
