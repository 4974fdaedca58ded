#pragma once

// Value conversions and curves shared by every effect algorithm and by the value
// text of effect parameters.
//
// Effects receive their parameters as normalised floats 0..1 and keep them in
// engine units (the integer steps of the catalogue). The functions below turn those
// values into what an algorithm needs: indices and switches, tempo-synchronised
// rates and times, and the piecewise-linear curves that map an engine-unit value
// onto hertz, milliseconds, a Q or a ratio. The value text uses the same curves, so
// the display shows what the effect plays.
//
// All functions are pure, allocation-free and safe on the audio thread. Arithmetic
// is in 32-bit floats unless a function says otherwise. Comparisons are strict on
// the float value ("below the boundary"), so a value exactly on a boundary takes
// the upper piece, unless the function truncates first.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zorv::vortan::effect
{

// ---------------------------------------------------------------------------
// Conversions

/** (max - min) * x + min. */
inline float denormalize(float x, float min, float max)
{
    return (max - min) * x + min;
}

/** (v - min) / (max - min); 0 for an empty range. */
inline float normalize(float v, float min, float max)
{
    const float range = max - min;
    return range != 0.0f ? (v - min) / range : 0.0f;
}

/** The integer a native parameter counts in (samples, steps, modes, milliseconds):
    denormalize(x, min, max) rounded to the nearest integer and kept inside [min, max].
    Rounding, not truncation: float normalisation turns 105 into 104.99999, which a
    truncation would read as 104. NaN gives min. */
inline int denormalizeToInt(float x, float min, float max)
{
    const float v = denormalize(x, min, max);
    const float lo = std::min(min, max), hi = std::max(min, max);
    if (!(v == v)) return static_cast<int>(std::lround(lo));
    return static_cast<int>(std::lround(std::clamp(v, lo, hi)));
}

/** offset + clamp(trunc(steps * x), 0, steps - 1); steps * x is formed as a float. */
inline int normalizedToIndex(float x, int steps, int offset)
{
    if (steps <= 1) return offset;
    const float scaled = static_cast<float>(steps) * x;
    int index = 0;
    if (scaled >= static_cast<float>(steps))
        index = steps - 1;
    else if (scaled > 0.0f) // also false for NaN
        index = static_cast<int>(scaled);
    return offset + std::clamp(index, 0, steps - 1);
}

/** clamp(v - offset, 0, steps - 1) / (steps - 1); 0 when there is only one step. */
inline float indexToNormalized(int v, int steps, int offset)
{
    if (steps <= 1) return 0.0f;
    const int64_t index = std::clamp<int64_t>(int64_t{v} - offset, 0, steps - 1);
    return static_cast<float>(index) / static_cast<float>(steps - 1);
}

/** A switch parameter is on from the middle of its range up. */
inline bool normalizedToBool(float x)
{
    return x >= 0.5f;
}

/** x * 2^31 truncated toward zero (saturating; NaN gives 0). */
inline int64_t toQ31(float x)
{
    const float scaled = x * 2147483648.0f;
    if (!(scaled == scaled)) return 0;
    if (scaled >= 9.2e18f) return INT64_MAX;
    if (scaled <= -9.2e18f) return INT64_MIN;
    return static_cast<int64_t>(scaled);
}

// ---------------------------------------------------------------------------
// Tempo

/** Notes per beat of the note values 0 ("1/32") to 9 ("1/1"). */
inline constexpr float kNotesPerBeat[10] = {8.0f, 6.0f, 4.0f, 3.0f, 2.0f, 1.5f, 1.0f, 0.75f, 0.5f, 0.25f};

inline float notesPerBeat(int note)
{
    return kNotesPerBeat[std::clamp(note, 0, 9)];
}

/** Rate in hertz of a note value repeated every `times` notes; 440 when times is 0. */
inline float bpmNoteFrequency(float bpm, int note, float times)
{
    if (times == 0.0f) return 440.0f;
    return bpm * notesPerBeat(note) / (times * 60.0f);
}

/** Duration in seconds of `times` note values; 0 at 0 BPM. */
inline float bpmNoteDuration(float bpm, int note, float times)
{
    if (bpm == 0.0f) return 0.0f;
    return (times * 60.0f) / (bpm * notesPerBeat(note));
}

// ---------------------------------------------------------------------------
// Curves: engine-unit value -> physical value

namespace detail
{
/** Gives magnitude the sign of x (negative for x < 0). */
inline float withSignOf(float x, float magnitude)
{
    return x < 0.0f ? -magnitude : magnitude;
}
} // namespace detail

/** Milliseconds: x below 100, then steps of 10. */
inline float curveExpandAbove100(float x)
{
    return x < 100.0f ? x : 100.0f + 10.0f * (x - 100.0f);
}

/** Milliseconds: tenths below 100, then whole milliseconds from 10. */
inline float curveTenthsBelow100(float x)
{
    return x < 100.0f ? 0.1f * x : x - 90.0f;
}

/** Hertz: 1 Hz steps below 20, 10 Hz steps to 1000, then 100 Hz steps. */
inline float curveHz3Seg(float x)
{
    if (x < 20.0f) return x;
    if (x < 118.0f) return 20.0f + 10.0f * (x - 20.0f);
    return 1000.0f + 100.0f * (x - 118.0f);
}

/** Signed hertz amount: 2 Hz steps below 10, 20 Hz steps to 1000, then 200 Hz steps. */
inline float curveSignedHz3Seg(float x)
{
    const float a = std::fabs(x);
    float f;
    if (a < 10.0f)
        f = 2.0f * a;
    else if (a < 59.0f)
        f = 20.0f + 20.0f * (a - 10.0f);
    else
        f = 1000.0f + 200.0f * (a - 59.0f);
    return detail::withSignOf(x, f);
}

/** LFO rate in hertz, 1..230 giving 0.02..20. */
inline float curveRate4Seg(float x)
{
    if (x < 100.0f) return 0.02f * x;
    if (x < 160.0f) return 2.0f + 0.05f * (x - 100.0f);
    if (x < 210.0f) return 5.0f + 0.1f * (x - 160.0f);
    return 10.0f + 0.5f * (x - 210.0f);
}

namespace detail
{
inline float signedRate4SegMagnitude(float a)
{
    if (a < 50.0f) return 0.04f * a;
    if (a < 80.0f) return 2.0f + 0.1f * (a - 50.0f);
    if (a < 105.0f) return 5.0f + 0.2f * (a - 80.0f);
    return a - 95.0f;
}
} // namespace detail

/** Signed LFO rate amount in hertz, -115..115 giving -20..20 (the rate curve at twice the amount). */
inline float curveSignedRate4Seg(float x)
{
    return detail::withSignOf(x, detail::signedRate4SegMagnitude(std::fabs(x)));
}

/** curveSignedRate4Seg on the truncated value, with integer comparisons. */
inline float curveSignedRateInt(float x)
{
    const float t = std::trunc(x);
    const int64_t n = (t == t) ? static_cast<int64_t>(std::clamp(std::fabs(t), 0.0f, 1.0e9f)) : 0;
    if (n == 0) return 0.0f;
    float r;
    const float nf = static_cast<float>(n);
    if (n < 50)
        r = 0.04f * nf;
    else if (n < 80)
        r = 2.0f + 0.1f * (nf - 50.0f);
    else if (n < 105)
        r = 5.0f + 0.2f * (nf - 80.0f);
    else
        r = nf - 95.0f;
    return x < 0.0f ? -r : r;
}

/** LFO rate in hertz for 1..63. */
inline float curveRate3Seg(float x)
{
    if (x < 40.0f) return 0.02f * x;
    if (x < 52.0f) return 0.8f + 0.1f * (x - 40.0f);
    return x - 50.0f;
}

/** Step rate in hertz for 1..200. */
inline float curveRate4SegB(float x)
{
    if (x < 100.0f) return 0.05f * x;
    if (x < 150.0f) return 5.0f + 0.1f * (x - 100.0f);
    if (x < 170.0f) return 10.0f + 0.5f * (x - 150.0f);
    return x - 150.0f;
}

/** 1 / ratio of a compression ratio 0..131 (0 for the infinite ratio from 131 up). */
inline float curveInverseTime(float x)
{
    const float n = std::trunc(x);
    if (n < 91.0f) return 10.0f / (x + 10.0f);
    if (n < 131.0f) return 1.0f / (x - 80.0f);
    return 0.0f;
}

/** Milliseconds: 1 ms steps below 50, 5 ms steps below 100, then 10 ms steps. */
inline float curveTime3Seg(float x)
{
    if (x < 50.0f) return x;
    if (x < 100.0f) return 5.0f * x - 200.0f;
    return 10.0f * x - 700.0f;
}

/** Steps of 1 below 40, of 2 below 55, then of 5. */
inline float curveTime3SegB(float x)
{
    if (x < 40.0f) return x;
    if (x < 55.0f) return 40.0f + 2.0f * (x - 40.0f);
    return 70.0f + 5.0f * (x - 55.0f);
}

/** Band cutoff in hertz for 0..59. */
inline float curveHzTable19(float x)
{
    return x < 19.0f ? 50.0f + 50.0f * x : 1000.0f + 100.0f * (x - 19.0f);
}

/** Band cutoff in hertz for 1..63 (pieces chosen by the truncated value). */
inline float curveHz300(float x)
{
    if (std::trunc(x) < 28.0f) return 300.0f + 100.0f * (x - 1.0f);
    return 3000.0f + 200.0f * (x - 28.0f);
}

/** Band cutoff in hertz for 0..55 (pieces chosen by the truncated value). */
inline float curveHz500(float x)
{
    const float n = std::trunc(x);
    if (n < 6.0f) return 500.0f + 100.0f * x;
    if (n < 25.0f) return 1200.0f + 200.0f * (x - 6.0f);
    return 5000.0f + 500.0f * (x - 25.0f);
}

/** Q for 0..60 (0.5..10). */
inline float curveQ(float x)
{
    return x < 25.0f ? 0.5f + 0.1f * x : 0.2f * x - 2.0f;
}

/** Side-chain cutoff in hertz for 1..200. */
inline float curveHz20(float x)
{
    if (x < 50.0f) return 20.0f + 20.0f * (x - 1.0f);
    if (x < 130.0f) return 1000.0f + 50.0f * (x - 50.0f);
    return 5000.0f + 100.0f * (x - 130.0f);
}

/** Signed LFO rate: sign(x) * curveRate4Seg(|x|). */
inline float curveLfoHz(float x)
{
    return detail::withSignOf(x, curveRate4Seg(std::fabs(x)));
}

/** Signed step rate: sign(x) * curveRate4SegB(|x|). */
inline float curveLfoHzB(float x)
{
    return detail::withSignOf(x, curveRate4SegB(std::fabs(x)));
}

/** Depth fraction: 0..100 gives 0..1. */
inline float curveDepth(float x)
{
    if (x < 40.0f) return x / 280.0f;
    if (x < 80.0f) return (x - 20.0f) / 140.0f;
    return (x - 65.0f) / 35.0f;
}

/** Depth in samples at the rate `scale`. */
inline float curveDepth12(float x, float scale)
{
    float d;
    if (x < 40.0f)
        d = 12.0f * x;
    else if (x < 80.0f)
        d = 24.0f * x - 480.0f;
    else
        d = 96.0f * x - 6240.0f;
    return (scale / 48000.0f) * d / 7.0f;
}

/** Depth in samples at the rate `scale`. */
inline float curveDepth30(float x, float scale)
{
    float d;
    if (x < 40.0f)
        d = 30.0f * x;
    else if (x < 80.0f)
        d = 60.0f * x - 1200.0f;
    else
        d = 240.0f * x - 15600.0f;
    return (scale / 48000.0f) * d / 7.0f;
}

namespace detail
{
/** Delay in samples at 48000 Hz of the delay curve. */
inline float delaySamples48k(float x)
{
    if (x < 40.0f) return 18.0f * x / 7.0f;
    if (x < 80.0f) return (36.0f * x - 721.0f) / 7.0f;
    if (x < 101.0f) return (144.0f * x - 9359.0f) / 7.0f;
    return (792.0f * x - 72000.0f) / 10.0f;
}
} // namespace detail

/** Delay in samples at the rate `scale`. */
inline float curveDelaySamples(float x, float scale)
{
    return (scale / 48000.0f) * detail::delaySamples48k(x);
}

// ---------------------------------------------------------------------------
// Modulated curves: base in engine units, m the route's modulation value (-1..1 or
// 0..1), amount the route amount in engine units.

inline constexpr float kLfoHzModulatedFloor = 0.0200271606445312500f;
inline constexpr float kLfoHzModulatedBFloor = 0.0514984130859375f;
inline constexpr float kLfoHzModulatedBCeiling = 93.74713897705078f;

inline float curveDepthModulated(float base, float m, float amount)
{
    return curveDepth(std::clamp(base + m * amount, 0.0f, 100.0f));
}

inline float curveDelaySamplesModulated(float base, float m, float amount, float scale)
{
    return (scale / 48000.0f) * detail::delaySamples48k(std::max(base + m * amount, 0.0f));
}

/** The amount spans half the rate range, so it enters the curve doubled. */
inline float curveLfoHzModulated(float base, float m, float amount)
{
    return std::max(kLfoHzModulatedFloor, curveLfoHz(base) + m * curveLfoHz(2.0f * amount));
}

inline float curveLfoHzModulatedB(float base, float m, float amount)
{
    return std::clamp(curveLfoHzB(base) + m * curveLfoHzB(2.0f * amount), kLfoHzModulatedBFloor,
                      kLfoHzModulatedBCeiling);
}

/** clamp(value * amount + (amount > 0 ? 1 - amount : 1), 0, 1). */
inline float applyModDepth(float value, float amount)
{
    const float offset = amount > 0.0f ? 1.0f - amount : 1.0f;
    return std::clamp(value * amount + offset, 0.0f, 1.0f);
}

/** A gain in dB as a signed magnitude: 10^(-|dB| / 20), negated when dB < 0. The
    magnitude is at most 1; its sign tells boost (>= 0) from cut, as the shelf designs
    take it. */
inline float signedDbToGain(float dB)
{
    const float magnitude = std::pow(10.0f, -std::fabs(dB) / 20.0f);
    return dB < 0.0f ? -magnitude : magnitude;
}

} // namespace zorv::vortan::effect
