#pragma once

// The parts the feedback delays share (the L/C/R, stereo/cross, sequence, multitap and
// auto-panning delays): the damping filter pair on a delay tap, the modulated feedback
// gain and the tempo-synchronised delay length.

#include "effects/framework/DampedStage.h"
#include "effects/framework/ModulationBlocks.h"
#include "effects/framework/ValueCurves.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zorv::vortan::effect
{

/** "High Damp [%]" as the low-pass step h: 1 passes the tap, 0 stops it. */
inline float highDampCoefficient(float highDamp)
{
    return 1.0f - highDamp / 100.0f;
}

/** "Low Damp [%]" as the high-pass coefficient c: -1 at 0 % (no cut), -0.95 at 50 %,
    -0.941 at 51 %, -0.5 at 100 %. */
inline float lowDampCoefficient(float lowDamp)
{
    return lowDamp < 51.0f ? (lowDamp - 1000.0f) / 1000.0f : (9.0f * lowDamp - 1400.0f) / 1000.0f;
}

/** The damping pair on a delay tap: a one-pole low-pass (step h) and a first-order
    high-pass (coefficient c) on its output. A step of 0 would freeze both states at
    what they hold (a lasting offset): it clears them instead, so the tap falls silent. */
struct DampedTap
{
    float lowPass = 0.0f;  // s
    float highPass = 0.0f; // the filtered tap

    /** The low-pass step of x; returns the change, which the high-pass takes. */
    float lowPassStep(float x, float h)
    {
        if (dampingFreezes(1.0f - h))
        {
            lowPass = 0.0f;
            highPass = 0.0f;
            return 0.0f;
        }
        const float delta = h * (x - lowPass);
        lowPass += delta;
        return delta;
    }

    /** The high-pass on half the low-pass change: y = u - c (u + y). At c = -1
        ("Low Damp" 0 %) that recursion is y = delta + y, a pure integrator of the
        low-pass changes whose sum is the low-pass state itself: in exact arithmetic y
        follows the low-pass state, in floats its rounding errors and any difference
        left from an earlier setting would never decay (a lasting offset). So at -1 (or
        below) the stage is bypassed and y is the low-pass state. */
    float highPassStep(float delta, float c)
    {
        if (!(c > -1.0f))
        {
            highPass = lowPass;
            return highPass;
        }
        const float u = 0.5f * delta;
        highPass = u - c * (u + highPass);
        return highPass;
    }

    float run(float x, float h, float c) { return highPassStep(lowPassStep(x, h), c); }
    void clear() { lowPass = highPass = 0.0f; }
};

/** A feedback of -1..1 plus a route's signed amount times its value, clamped to -1..1
    and kept below unity. */
inline float modulatedFeedback(float feedback, float routeAmount, float routeValue)
{
    const float g = feedback + denormalize(routeAmount, -100.0f, 100.0f) * 0.01f * routeValue;
    return std::clamp(g, -1.0f, 1.0f) * kLoopGainScale;
}

/** "BPM" below `followBelow` follows the tempo given to setTempo. */
inline float delayTempo(float bpm, float tempo, float followBelow = 40.0f)
{
    return bpm < followBelow ? tempo : bpm;
}

/** trunc(T fs (1 + adjust)) samples for `times` notes of a note value at a tempo,
    T = bpmNoteDuration, the adjust given in hundredths of a percent (so that whole
    steps give whole samples); 0 at a tempo of 0 or below; at most `longest`. */
inline int32_t tempoDelayLength(float tempo, int note, int times, float fs, int adjustHundredths, int32_t longest)
{
    if (!(tempo > 0.0f)) return 0;
    const double t = static_cast<double>(bpmNoteDuration(tempo, note, static_cast<float>(times))) * fs;
    const double n = t * static_cast<double>(10000 + adjustHundredths) / 10000.0;
    if (!(n > 0.0)) return 0;
    return n >= static_cast<double>(longest) ? longest : static_cast<int32_t>(n);
}

/** trunc(ms x fs / 1000) samples, at most `longest`. */
inline int32_t msDelayLength(float ms, float fs, int32_t longest)
{
    const double n = static_cast<double>(ms) * static_cast<double>(fs) / 1000.0;
    if (!(n > 0.0)) return 0;
    return n >= static_cast<double>(longest) ? longest : static_cast<int32_t>(n);
}

} // namespace zorv::vortan::effect
