#pragma once

// The signal blocks that the modulation effects (choruses, flangers, phasers,
// vibratos, tremolos, pitch shifters and the delay and chained types that reuse them)
// are built from: a 32-bit phase LFO with triangle and parabolic-sine outputs, the
// stereo phase offset, the shape bend, the free and tempo-synced rate, a delay ring
// in the slot delay memory read with linear interpolation, a step clock with held and
// smoothed values, the phaser channel (the damped feedback path of DampedStage.h
// around a chain of four first-order all-pass sections).
//
// Each effect object keeps its own instances of these blocks; the blocks are plain
// data with inline per-sample operations, allocate nothing and are safe on the audio
// thread. Phases are uint32_t so that they wrap without overflow; an LFO value reads
// the phase as a signed fraction of half a cycle.

#include "effects/framework/AudioThreadMemory.h"
#include "effects/framework/DampedStage.h"
#include "effects/framework/FloatLanes.h"
#include "effects/framework/ValueCurves.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace zorv::vortan::effect
{

inline constexpr float kTwoPowMinus31 = 4.656612873e-10f;
/** 32767 / 32768: keeps a feedback loop's gain below 1. */
inline constexpr float kLoopGainScale = 0.9999695f;
/** The largest float below 1: the upper clamp of a delay ring's input. */
inline constexpr float kRingInputCeiling = 0.99999994f;

// ---------------------------------------------------------------------------
// Phase and LFO values

/** The phase as a signed fraction u of half a cycle, -1 <= u < 1. */
inline float phaseToUnit(uint32_t phase)
{
    return static_cast<float>(static_cast<int32_t>(phase)) * kTwoPowMinus31;
}

/** |u|: 0 at phase 0, 1 at half a cycle. */
inline float lfoTriangle(uint32_t phase)
{
    return std::fabs(phaseToUnit(phase));
}

/** A parabola per half cycle, 0..1: 0.5 at phase 0 and at half a cycle, 0 at a
    quarter, 1 at three quarters. */
inline float lfoSine(uint32_t phase)
{
    const float u = phaseToUnit(phase);
    return 2.0f * u * (std::fabs(u) - 1.0f) + 0.5f;
}

/** The triangle for a waveform flag of 0, the sine for any other value. */
inline float lfoWave(bool sine, uint32_t phase)
{
    return sine ? lfoSine(phase) : lfoTriangle(phase);
}

/** lfoWave of four phases side by side, lane for lane the same arithmetic. */
inline FloatLanes lfoWaveLanes(bool sine, UintLanes phase)
{
    const FloatLanes u =
        __builtin_convertvector(reinterpret_cast<IntLanes>(phase), FloatLanes) * kTwoPowMinus31;
    const FloatLanes magnitude = reinterpret_cast<FloatLanes>(reinterpret_cast<IntLanes>(u) & 0x7fffffff);
    return sine ? 2.0f * u * (magnitude - 1.0f) + 0.5f : magnitude;
}

/** The parabolic sine from -1 to 1: 4u(|u| - 1). */
inline float lfoBipolarSine(uint32_t phase)
{
    const float u = phaseToUnit(phase);
    return 4.0f * u * (std::fabs(u) - 1.0f);
}

/** The soft-edged pulse of the tremolos: the state glides towards 3.823477 while the
    phase is in the last quarter of its cycle (u > 0.5) and towards 0 otherwise, with
    the coefficient kv; the value is (1 - |state - 0.5|) 2 (state - 0.5) + 0.5. */
inline float vintagePulse(float& state, uint32_t phase, float kv)
{
    const float q = phaseToUnit(phase) > 0.5f ? 3.823477f : 0.0f;
    state = std::clamp(q + (state - q) * kv, -1.0f, 1.0f);
    return (1.0f - std::fabs(state - 0.5f)) * 2.0f * (state - 0.5f) + 0.5f;
}

/** The pulse coefficient of the tremolos at an LFO rate of f hertz. */
inline float vintageCoefficient(float f, float fs)
{
    return std::pow(1.0f - 8.0f * 0.23944092f * f / (fs / 2.0f), 48000.0f / fs);
}

/** The tremolo shaping of a waveform value a by s: a (s a - s + 1). */
inline float tremoloShape(float a, float s)
{
    return a * (s * a - s + 1.0f);
}

/** The shape bend of an LFO value v in 0..1 by s in -1..1: v((1 + s) - s v). 0 and 1
    stay fixed; positive s lifts the middle, negative s lowers it. */
inline float shapeBend(float v, float s)
{
    return v * ((1.0f + s) - s * v);
}

inline FloatLanes shapeBend(FloatLanes v, float s)
{
    return v * ((1.0f + s) - s * v);
}

/** halfCycles x 2^31 truncated in 64 bits, as a phase: +1 (which has no 32-bit signed
    form) wraps to -1, so a whole half cycle either way is the same offset. */
inline uint32_t phaseFromHalfCycles(float halfCycles)
{
    const float scaled = halfCycles * 2147483648.0f;
    if (!(scaled == scaled)) return 0;
    const float limited = std::clamp(scaled, -4.0e18f, 4.0e18f);
    return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(limited)));
}

/** The right channel's phase offset of an "LFO Phase [degree]" value:
    trunc(-degrees / 180 x 2^31); +-180 both give half a cycle. */
inline uint32_t phaseOffsetFromDegrees(float degrees)
{
    return phaseFromHalfCycles(-degrees * 0.0055555557f);
}

/** A phase increment as the int32 that the write queue carries (wraps). */
inline int32_t toPhaseIncrement(int64_t increment)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(increment)));
}

// ---------------------------------------------------------------------------
// Rates

/** The free LFO rate: curveRate4Seg(F) plus the route's signed amount times its
    value, never below 0.02 Hz. */
inline float freeLfoRate(float frequency, float modValue, float amount)
{
    return std::max(0.02f, curveRate4Seg(frequency) + curveSignedRate4Seg(amount) * modValue);
}

/** The tempo-sync settings shared by the LFO types: "BPM/MIDI Sync", "BPM", "Base
    Note" and "Base Note: Times". */
struct LfoSync
{
    bool on = false;
    float bpm = 39.0f;
    int note = 6;
    int times = 1;

    void setSwitch(float x) { on = normalizedToBool(x); }
    void setBpm(float v) { bpm = v; }
    /** Stores note index 2..9; returns the normalised value of the chosen note. */
    float setNote(float x)
    {
        note = normalizedToIndex(x, 8, 2);
        return normalize(static_cast<float>(note), 2.0f, 9.0f);
    }
    void setTimes(float x, int steps = 16) { times = normalizedToIndex(x, steps, 1); }

    /** "BPM" below 40 follows the tempo. */
    float effectiveBpm(float tempo) const { return bpm < 40.0f ? tempo : bpm; }
    /** One cycle in `times` notes of the note value. */
    float hz(float tempo) const
    {
        return bpmNoteFrequency(effectiveBpm(tempo), note, static_cast<float>(times));
    }
};

/** The rate settings of an LFO whose parameters follow each other in the order
    "LFO Frequency [Hz]", "BPM/MIDI Sync", "BPM", "Base Note", "Base Note: Times". */
struct LfoRateParams
{
    enum class Change
    {
        None,
        Frequency, // the free rate's base
        Switch,    // "BPM/MIDI Sync"
        Sync,      // "BPM" or a note parameter
    };

    float frequency = 25.0f;
    LfoSync sync;

    /** Applies the write of parameter `i` of the group (0..4), x normalised and v
        native; tells what changed (None for i past the group). */
    Change apply(std::size_t i, float x, float v)
    {
        switch (i)
        {
        case 0:
            frequency = v;
            return Change::Frequency;
        case 1:
            sync.setSwitch(x);
            return Change::Switch;
        case 2:
            sync.setBpm(v);
            return Change::Sync;
        case 3:
            sync.setNote(x);
            return Change::Sync;
        case 4:
            sync.setTimes(x);
            return Change::Sync;
        default:
            return Change::None;
        }
    }

    /** The synced rate, or the free one with the route's value and amount (hertz). */
    float hz(float tempo, float modValue, float amount) const
    {
        return sync.on ? sync.hz(tempo) : freeLfoRate(frequency, modValue, amount);
    }

    /** As hz, with the free rate of curveLfoHzModulated (its floor 0.02002716 Hz). */
    float hzModulated(float tempo, float modValue, float amount) const
    {
        return sync.on ? sync.hz(tempo) : curveLfoHzModulated(frequency, modValue, amount);
    }
};

/** The step clock's rate of the random types: "LFO Step Freq [Hz]" free, or with the
    LFO's sync on "Step Base Note" (0..9) and "Step Base Note: Times" (1..32). */
struct StepRateParams
{
    float frequency = 10.0f;
    int note = 2;
    int times = 1;

    /** Stores the rounded note value 0..9. */
    void setNote(float x) { note = denormalizeToInt(x, 0.0f, 9.0f); }
    void setTimes(float x) { times = normalizedToIndex(x, 32, 1); }

    /** Synced with the LFO's tempo settings, or free with the route's value m and the
        step amount a (-100..100). */
    float hz(const LfoSync& sync, float tempo, float m, float a) const
    {
        return sync.on ? bpmNoteFrequency(sync.effectiveBpm(tempo), note, static_cast<float>(times))
                       : curveLfoHzModulatedB(frequency, m, a);
    }
};

/** The three-slope depth curve of the random flanger and the phasers, 0..1 onto 0..1. */
inline float sweepDepthCurve(float p)
{
    if (p < 0.4f) return p * 0.35714287f;
    if (p < 0.8f) return p * 0.71428573f - 0.14285715f;
    return p * 2.857143f - 1.8571428f;
}

// ---------------------------------------------------------------------------
// Auto fade

/** The trigger of an auto fade from route 0: 0 while the route is off; a gate source
    (1..4) triggers above 0.5, any other source from 0.5 up. */
inline float autoFadeTrigger(std::size_t source, float value)
{
    if (source == 0) return 0.0f;
    if (source <= 4) return value > 0.5f ? 1.0f : 0.0f;
    return value >= 0.5f ? 1.0f : 0.0f;
}

/** The fade slope per sample of "Fade-In Rate" r (0.01..1): (2504 r^2 + 12) x 256 x
    2^-31, scaled to the sample rate. */
inline float autoFadeSlope(float r, float fs)
{
    return (r * r * 2504.0f + 12.0f) * 256.0f * 4.656612873e-10f * (48000.0f / fs);
}

// ---------------------------------------------------------------------------
// Delay ring

/** A power-of-two region of the slot delay memory with a write position. A write
    first steps the position back, so the sample just written sits at delay 0 and
    older samples at higher positions; every index is masked. */
struct DelayRing
{
    float* data = nullptr;
    uint32_t mask = 0;
    uint32_t position = 0;

    void attach(float* memory, std::size_t offset, std::size_t length)
    {
        data = memory != nullptr ? memory + offset : nullptr;
        mask = static_cast<uint32_t>(length - 1);
    }

    void clear()
    {
        if (data != nullptr) zeroFloats(data, mask + 1);
    }

    void write(float x)
    {
        --position;
        data[position & mask] = x;
    }

    /** The sample `whole` writes old. */
    float at(uint32_t whole) const { return data[(position + whole) & mask]; }

    /** A delay of d samples as the whole samples and the fraction that read()
        interpolates between (d below 0 or not a number reads delay 0). Selects and a
        signed conversion (d is at most 2^24 here), as the four-lane form below does
        them: a class splits the delays of a run four at a time before its line. */
    static void splitDelay(float d, int32_t& whole, float& fraction)
    {
        d = d > 0.0f ? d : 0.0f;
        d = 16777216.0f < d ? 16777216.0f : d;
        whole = static_cast<int32_t>(d);
        fraction = d - static_cast<float>(whole);
    }

    /** splitDelay of four delays side by side. */
    static void splitDelay(FloatLanes d, IntLanes& whole, FloatLanes& fraction)
    {
        const FloatLanes zero{};
        const FloatLanes longest = zero + 16777216.0f;
        d = d > zero ? d : zero;
        d = longest < d ? longest : d;
        whole = __builtin_convertvector(d, IntLanes);
        fraction = d - __builtin_convertvector(whole, FloatLanes);
    }

    /** Linear interpolation between the samples `whole` and `whole` + 1 writes old. */
    float readSplit(int32_t whole, float fraction) const
    {
        const auto w = static_cast<uint32_t>(whole);
        return (1.0f - fraction) * at(w) + fraction * at(w + 1);
    }

    /** Linear interpolation at a delay of d samples (d below 0 or not a number reads
        delay 0). */
    float read(float d) const
    {
        int32_t whole = 0;
        float fraction = 0.0f;
        splitDelay(d, whole, fraction);
        return readSplit(whole, fraction);
    }
};

// ---------------------------------------------------------------------------
// Step clock, held and smoothed values

/** A second phase whose wrap from the largest positive to the most negative value is
    a step: one step per cycle. */
struct StepClock
{
    uint32_t phase = 0;

    bool advance(int32_t increment)
    {
        const int32_t before = static_cast<int32_t>(phase) >> 1;
        phase += static_cast<uint32_t>(increment);
        return before > (static_cast<int32_t>(phase) >> 1);
    }
};

/** Per channel a value held from step to step and its smoothed follower
    s := s k + held (1 - k), with a fixed k of the type. */
struct HeldLfo
{
    float held[2] = {0.0f, 0.0f};
    float smoothed[2] = {0.0f, 0.0f};

    void step(bool tick, float left, float right, float k)
    {
        if (tick)
        {
            held[0] = left;
            held[1] = right;
        }
        for (int c = 0; c < 2; ++c) smoothed[c] = smoothed[c] * k + held[c] * (1.0f - k);
    }
};

// ---------------------------------------------------------------------------
// Feedback damping and the all-pass chain

/** The loop gain of a "Feedback" or "Resonance" value (-100..100). */
inline float feedbackGain(float v)
{
    return v * 0.01f * kLoopGainScale;
}

/** Four first-order all-pass sections in series sharing one coefficient a:
    y = a (y1 - x) + x1, that is H(z) = (z^-1 - a) / (1 - a z^-1). */
struct AllpassChain4
{
    float x1[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float y1[4] = {0.0f, 0.0f, 0.0f, 0.0f};

    float run(float x, float a)
    {
        for (int k = 0; k < 4; ++k)
        {
            const float y = a * (y1[k] - x) + x1[k];
            x1[k] = x;
            y1[k] = y;
            x = y;
        }
        return x;
    }

    float lastOutput() const { return y1[3]; }
    void clear() { *this = AllpassChain4{}; }
};

/** One phaser channel: the chain's previous output through the damping filter, scaled
    by the resonance gain g, is added to the input (clipped) before the chain runs with
    the coefficient a (clamped to -1..1). Returns the chain's output. */
struct PhaserChannel
{
    AllpassChain4 chain;
    float feedback = 0.0f;

    float run(float x, float a, float g, float k)
    {
        dampedStage(feedback, chain.lastOutput(), k);
        const float in = std::clamp(g * feedback + x, -1.0f, 1.0f);
        return chain.run(in, std::clamp(a, -1.0f, 1.0f));
    }

    void clear() { *this = PhaserChannel{}; }
};

} // namespace zorv::vortan::effect
