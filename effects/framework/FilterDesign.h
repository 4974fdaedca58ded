#pragma once

// First- and second-order filter designs shared by the master equaliser and the
// effect algorithms: prewarping functions, first-order shelves and second-order
// peaking sections. Pure functions that fill a coefficient record; no allocation,
// no state, safe on the audio thread (call them from parameter changes, not per
// sample).

namespace zorv::vortan::effect
{

/** Coefficients of y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2] + a1 y[n-1] + a2 y[n-2].
    The feedback terms carry their sign and are added. First-order designs use b0,
    b1 and a1; only those that say so also clear b2 and a2. */
struct SFilterCoefficients
{
    float b0 = 1.0f;
    float b1 = 0.0f;
    float b2 = 0.0f;
    float a1 = 0.0f;
    float a2 = 0.0f;
};

inline constexpr float kPi = 3.14159265f;    // 3.1415927 as a 32-bit float
inline constexpr float kTwoPi = 6.28318548f; // 6.2831855 as a 32-bit float

// ---------------------------------------------------------------------------
// Prewarping (w = 2 pi hz / fs throughout)

/** tan(w / 2). */
float prewarpTan(float hz, float fs);

/** tan((pi - w) / 2). */
float tanComplementCoeff(float hz, float fs);

/** (sin w - 1) / cos w in double precision: the coefficient m of the first-order
    all-pass (m + z^-1) / (1 + m z^-1) whose phase is -90 degrees at w. */
float onePoleAllpassCoeff(float hz, float fs);

/** Stores w in *wOut (when given) and returns tan(min(w / (2q), 85.5 degrees)). */
float prewarpBandwidth(float hz, float q, float* wOut, float fs);

// ---------------------------------------------------------------------------
// Designs

/** First-order high shelf: unity at DC, the shelf gain toward half the sample rate.
    Beyond 6 dB of gain the corner moves down. Writes b0, b1, a1 only. */
void designShelfFirstOrderA(float gainDb, float hz, float fs, SFilterCoefficients& out);

/** First-order low shelf: the shelf gain at DC, unity toward half the sample rate.
    Beyond 6 dB of gain the corner moves up. Writes b0, b1, a1 only. */
void designShelfFirstOrderB(float gainDb, float hz, float fs, SFilterCoefficients& out);

/** Second-order peaking section: unity at DC and at half the sample rate, gain
    10^(gainDb / 20) at hz. */
void designPeakingEq(float gainDb, float hz, float q, float fs, SFilterCoefficients& out);

/** Second-order peaking section from a linear gain, a prewarped bandwidth t (from
    prewarpBandwidth) and the angular frequency w. */
void designPeakingFromTan(float gain, float t, float w, SFilterCoefficients& out);

/** designPeakingFromTan(gain, prewarpBandwidth(hz, q, &w, fs), w): the peaking section
    of a corner, a Q and a linear gain. */
void designPeaking(float gain, float hz, float q, float fs, SFilterCoefficients& out);

/** First-order shelf from a linear gain and t = prewarpTan(corner): kind 0 low shelf
    (gain at DC), any other kind high shelf (gain at half the sample rate). Clears b2
    and a2. */
void designShelfFromTan(float gain, float t, int kind, SFilterCoefficients& out);

/** First-order shelf from an all-pass coefficient m (onePoleAllpassCoeff) and a
    signed factor: |signedGain| is the shelf's attenuation 10^(-|dB| / 20), its sign
    selects boost (>= 0) or cut (< 0). Kind 0 low shelf, kind 1 high shelf; any other
    kind only clears b2 and a2. */
void designShelfFromTanDb(float signedGain, float m, int kind, SFilterCoefficients& out);

// ---------------------------------------------------------------------------
// Running a section

/** The input and output history of one second-order section. */
struct SBiquadHistory
{
    float x1 = 0.0f;
    float x2 = 0.0f;
    float y1 = 0.0f;
    float y2 = 0.0f;
};

/** One frame of the section, its output clamped to -1..+1 before it is stored. */
inline float runBiquadClipped(const SFilterCoefficients& c, SBiquadHistory& h, float x)
{
    float y = c.b0 * x + c.b1 * h.x1 + c.b2 * h.x2 + c.a1 * h.y1 + c.a2 * h.y2;
    y = y < -1.0f ? -1.0f : (y > 1.0f ? 1.0f : y);
    h.x2 = h.x1;
    h.x1 = x;
    h.y2 = h.y1;
    h.y1 = y;
    return y;
}

} // namespace zorv::vortan::effect
