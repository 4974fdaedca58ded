#pragma once

// The envelope sweep of the envelope flanger and envelope phaser: an attack/decay
// envelope started by route 0's source, or that source's value itself ("Dmod"),
// moves each channel between a bottom and a top position.
//
// SweepEnvelopeValues is the part of the type's work block that parameter writes set
// (through the write queue); SweepEnvelope is the per-frame state. Nothing allocates.

#include "effects/framework/FxDsp.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace zorv::vortan::effect
{

struct SweepEnvelopeValues
{
    float attackStep;
    int32_t trigger; // 0 or 1
    float decay;
    float envelopeSmoothing;
    float sweep; // the sweep factor f
    float sourceSpan[2];
    float envelopeSpan[2];
    float base[2];
    float sweepSmoothing;
};

struct SweepEnvelope
{
    float ramp = 0.0f;
    float envelope = 0.0f;
    int32_t previousTrigger = 0;
    float smoothedEnvelope = 0.0f; // E
    float smoothedSweep = 0.0f;    // S

    /** One frame: while the trigger holds the envelope rises along the ramp until the
        ramp reaches 1, then decays; a rising edge restarts it from 0. */
    void step(const SweepEnvelopeValues& v)
    {
        ramp = v.trigger != 0 ? std::min(1.0f, ramp + v.attackStep) : 0.0f;
        const float a = ramp == 1.0f ? 0.0f : ramp;
        if (v.trigger - previousTrigger > 0)
            envelope = 0.0f;
        else
            envelope = std::max(envelope * v.decay, a);
        previousTrigger = v.trigger;
        smoothedEnvelope = (smoothedEnvelope - envelope) * v.envelopeSmoothing + envelope;
        smoothedSweep = (smoothedSweep - v.sweep) * v.sweepSmoothing + v.sweep;
    }

    /** The position of channel c: source span x S + base + envelope span x E. */
    float position(const SweepEnvelopeValues& v, int c) const
    {
        return v.sourceSpan[c] * smoothedSweep + v.base[c] + v.envelopeSpan[c] * smoothedEnvelope;
    }

    void clear() { *this = SweepEnvelope{}; }
};

/** Samples from 0 to 1 of the attack ramp: "EG Attack (slow->fast)" A, 1..100. */
inline float sweepAttackStep(float a, float fs)
{
    return std::pow(std::pow(std::pow(a, 3.0f) / 10000.0f, 2.0f) + a, 48000.0f / fs) / 8388607.0f;
}

/** The decay factor per sample of "EG Decay (slow->fast)" D, 1..100. */
inline float sweepDecayFactor(float d, float fs)
{
    return std::pow((2147483648.0f - (d * d * d + 10000.0f * d)) * 4.656612873e-10f, 48000.0f / fs);
}

/** The sweep factor f for route 0's effective value e: e, limited so that bottom +
    (top - bottom) f stays within lo..hi for the left channel and then the right
    channel (32767 when a channel's top equals its bottom). */
inline float sweepFactor(float e, const float bottom[2], const float top[2], const float lo[2], const float hi[2])
{
    float f = e;
    for (int c = 0; c < 2; ++c)
    {
        const float span = top[c] - bottom[c];
        const float at = span * e + bottom[c];
        if (at >= hi[c])
            f = span != 0.0f ? (hi[c] - bottom[c]) / span : 32767.0f;
        else if (at < lo[c])
            f = span != 0.0f ? (lo[c] - bottom[c]) / span : 32767.0f;
    }
    return f;
}

/** The settings both sweep types share and their writes into the work block, each at
    the caller's sample offset. */
struct SweepEnvelopeSettings
{
    float attack = 90.0f;
    float decay = 20.0f;
    bool dmod = false; // "Sweep Mode": false "EG", true "Dmod"

    void writeAttack(CFxDsp& fx, SweepEnvelopeValues& v, std::size_t offset) const
    {
        fx.pushParamWrite(offset, &v.attackStep, sweepAttackStep(attack, fx.getSampleRate()));
    }
    void writeDecay(CFxDsp& fx, SweepEnvelopeValues& v, std::size_t offset) const
    {
        fx.pushParamWrite(offset, &v.decay, sweepDecayFactor(decay, fx.getSampleRate()));
    }
    /** Per channel span and base: the span goes to the envelope in "EG" mode and to the
        source in "Dmod" mode. */
    void writeRange(CFxDsp& fx, SweepEnvelopeValues& v, const float span[2], const float base[2],
                    std::size_t offset) const
    {
        for (int c = 0; c < 2; ++c)
        {
            fx.pushParamWrite(offset, &v.envelopeSpan[c], dmod ? 0.0f : span[c]);
            fx.pushParamWrite(offset, &v.sourceSpan[c], dmod ? span[c] : 0.0f);
            fx.pushParamWrite(offset, &v.base[c], base[c]);
        }
    }
    /** The sweep factor and the trigger from route 0's effective value. */
    static void writeSweep(CFxDsp& fx, SweepEnvelopeValues& v, const float bottom[2], const float top[2],
                           const float lo[2], const float hi[2], std::size_t offset)
    {
        const float e = fx.getRouteModValue(0);
        fx.pushParamWrite(offset, &v.sweep, sweepFactor(e, bottom, top, lo, hi));
        fx.pushParamWriteInt(offset, &v.trigger, e > 0.5f ? 1 : 0);
    }
    /** Applies "Sweep Mode" (index 36, its rounded native value), "EG Attack (slow->fast)"
        (37) or "EG Decay (slow->fast)" (38); true when the mode changed, so the caller
        recomputes its sweep range. */
    bool apply(CFxDsp& fx, SweepEnvelopeValues& v, std::size_t index, int nativeInt, float native,
               std::size_t offset)
    {
        switch (index)
        {
        case 36:
            dmod = nativeInt != 0;
            return true;
        case 37:
            attack = native;
            writeAttack(fx, v, offset);
            return false;
        default:
            decay = native;
            writeDecay(fx, v, offset);
            return false;
        }
    }

    /** Everything of the envelope that depends on the sample rate, at offset 0. */
    void writeRateDependent(CFxDsp& fx, SweepEnvelopeValues& v) const
    {
        writeSmoothing(fx, v);
        writeAttack(fx, v, 0);
        writeDecay(fx, v, 0);
    }

    /** The rate-scaled smoothing of the envelope (about 1024 samples) and the sweep
        (about 256). */
    static void writeSmoothing(CFxDsp& fx, SweepEnvelopeValues& v)
    {
        const float scale = 48000.0f / fx.getSampleRate();
        fx.pushParamWrite(0, &v.envelopeSmoothing, std::pow(0.9990234375f, scale));
        fx.pushParamWrite(0, &v.sweepSmoothing, std::pow(0.99609375f, scale));
    }
};

} // namespace zorv::vortan::effect
