/*
 * Adds early reflections to the shared reverb network and mixes the result with the dry input in
 * stereo. Queued parameter writes land in the first loop of processChunk, and the later passes
 * work on block buffers with the values that loop leaves behind. Those passes share one ring
 * position, which moves on only after the last ring read. updateMix zeroes the work block and the
 * gains, so setSampleRate and the parameters must be applied again before reverb is heard.
 */
#include "effects/delay_reverb/ReverbErDsp.h"

#include "effects/framework/FilterDesign.h"
#include "effects/framework/ValueCurves.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zorv::vortan::effect
{

namespace
{

// The input is multiplied by this and the output level divided by it, so it cancels for a signal
// that stays below the clips and only changes how early they act.
constexpr float kHeadroom = 3.2768f;
constexpr float kPeakingHz = 100.02f;
constexpr float kPeakingQ = 1.5f;

constexpr FxParamRange kWetDryRange{0.0f, 100.0f, 30.0f};

constexpr FxParamRange kRanges[] = {
    {0.1f, 3.0f, 3.0f},     // 32 "Reverb Time [sec]"
    {0.0f, 100.0f, 0.0f},   // 33 "High Damp [%]"
    {0.0f, 200.0f, 60.0f},  // 34 "Pre Delay [msec]"
    {0.0f, 100.0f, 0.0f},   // 35 "Pre Delay Thru [%]"
    {0.0f, 100.0f, 50.0f},  // 36 "ER Level"
    {0.0f, 100.0f, 80.0f},  // 37 "Reverb Level"
    {0.0f, 100.0f, 100.0f}, // 38 "EQ Trim"
    {-15.0f, 15.0f, 0.0f},  // 39 "Pre LEQ Gain [dB]"
    {-15.0f, 15.0f, 0.0f},  // 40 "Pre HEQ Gain [dB]"
};

} // namespace

reverbErDsp::reverbErDsp(float* slotDelayMemory, bool wetOnly_, const ReverbAlgorithmTable* table_,
                         std::size_t queueCapacity)
    : CReverbNetworkDsp(slotDelayMemory, wetOnly_, table_, queueCapacity, kWetDryRange, kRanges,
                        std::size(kRanges)),
      peakingGain(static_cast<float>(std::pow(10.0, 0.25)))
{
    setMixLaw(true);
}

reverbErDsp::~reverbErDsp() = default;

float reverbErDsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    // The shared parameters 32 to 35 are taken here; the switch below only sees the class's own
    // ones.
    if (setNetworkParam(index, x, v, sampleOffset)) return x;
    SReverbNetworkFx& w = *work;
    switch (index)
    {
    case kParamErLevel:
        // The table's words 10 to 13 weight the four reflections, so a level of 50 gives each half
        // its word.
        if (table != nullptr)
            for (int k = 0; k < 4; ++k)
                pushParamWrite(sampleOffset, &erGain[k], v * table->word(10 + k) * 0.01f);
        break;
    case kParamReverbLevel:
        pushParamWrite(sampleOffset, &reverbLevel, v * 0.01f);
        break;
    case kParamEqTrim:
        // At 100 the trim is 0.5, which turns the sum of the two clipped inputs into their
        // average.
        pushParamWrite(sampleOffset, &w.trimGain, v * 0.005f);
        break;
    default: // the shelves
        // Index 39 becomes shelf 0 and index 40 shelf 1. The gain is stored first because
        // updateShelf reads it from the array.
        shelfGainDb[index - kParamPreLeq] = v;
        updateShelf(static_cast<int>(index - kParamPreLeq), sampleOffset);
        break;
    }
    return x;
}

void reverbErDsp::setSampleRate(float fs)
{
    // This goes first because scaledLength and updateRateDependent use the sampleRate member, not
    // fs.
    CFxDsp::setSampleRate(fs);
    if (table == nullptr) return;
    SReverbNetworkFx& w = *work;
    for (int k = 0; k < 4; ++k)
    {
        w.allpassDelay[k] = scaledLength(14 + k, 1);
        w.combDelay[k] = scaledLength(18 + k, 2);
        w.tapsA[k] = scaledLength(22 + k, 2);
        // These taps read the pre-delay ring, so they are limited by ring 0 and not by the comb
        // rings.
        w.tapsB[k] = scaledLength(26 + k, 0);
    }
    float wAngle = 0.0f;
    const float t = prewarpBandwidth(kPeakingHz, kPeakingQ, &wAngle, fs);
    SFilterCoefficients c;
    designPeakingFromTan(peakingGain, t, wAngle, c);
    w.b0[0] = c.b0;
    w.b1[0] = c.b1;
    w.b2 = c.b2;
    w.a1[0] = c.a1;
    w.a2 = c.a2;
    // Section 1 passes its input unchanged, yet still adds the one frame of delay that feeding
    // from the previous section costs.
    w.b0[1] = 1.0f;
    w.b1[1] = 0.0f;
    w.a1[1] = 0.0f;
    // The comb lengths above must be in place by now, since the damping is scaled by them.
    updateRateDependent();
}

void reverbErDsp::reset()
{
    restartNetwork(30);
}

void reverbErDsp::updateMix()
{
    CFxDsp::updateMix();
    std::memset(work.get(), 0, sizeof(SReverbNetworkFx));
    std::fill(std::begin(erGain), std::end(erGain), 0.0f);
    reverbLevel = 0.0f;
    // The memset also wiped the ring pointers, masks and all-pass gains, which reset puts back.
    reset();
}

void reverbErDsp::processChunk(const float* const* in, float* const* out, std::size_t n, std::size_t base)
{
    SReverbNetworkFx& w = *work;
    ReverbBlockBuffers& b = *buffers;
    if (silentWithoutMemory(out, n)) return;
    for (std::size_t i = 0; i < n; ++i)
    {
        // Trim and pre-equaliser writes act from their own frame. The pre-delay, comb and
        // reflection values are read after this loop, so a write to them holds for the whole
        // chunk.
        applyDueWrites(base + i);
        const float g = stepFrameValue(1) * kHeadroom;
        b.inputL[i] = in[0][i] * g;
        b.inputR[i] = in[1][i] * g;
        const float x = (clip(b.inputL[i]) + clip(b.inputR[i])) * w.trimGain;
        b.network[i] = preEqualise(x);
    }
    preDelayPass(b.network, n);
    allpassPass(0, b.network, n);
    allpassPass(1, b.network, n);
    uint32_t p = w.position;
    for (std::size_t i = 0; i < n; ++i, ++p)
    {
        float c[4];
        // The step comes before the taps, so that a tap of 0 reads the value just written at p.
        combStep(p, b.network[i], c);
        b.left[i] = 0.5f * (c[1] + combTap(0, p, w.tapsA[0]) + combTap(2, p, w.tapsA[2]) + c[3]);
        b.right[i] = 0.5f * (c[0] + combTap(1, p, w.tapsA[1]) + c[2] + combTap(3, p, w.tapsA[3]));
    }
    allpassPass(2, b.left, n);
    allpassPass(3, b.right, n);
    // The early reflections read the pre-delay ring, which holds the equalised input
    // ahead of the pre-delay.
    const float* ring = w.ring[kReverbPreDelayRing];
    const uint32_t mask = w.mask[0];
    p = w.position;
    for (std::size_t i = 0; i < n; ++i, ++p)
    {
        const auto er = [&](int k)
        { return ring[(p - static_cast<uint32_t>(w.tapsB[k])) & mask] * erGain[k]; };
        b.left[i] = er(0) + reverbLevel * b.left[i] + er(2);
        b.right[i] = er(1) + reverbLevel * b.right[i] + er(3);
    }
    w.position += static_cast<uint32_t>(n);
    // The chunk's writes have all landed: once a step moves no glide nor frame value,
    // the gains stand for the rest of it.
    std::size_t i = 0;
    // The loop below runs at least once for a non-empty chunk, so these starting values never
    // reach the output.
    float fade = 1.0f;
    float level = 1.0f;
    for (bool moving = true; i < n && moving; ++i)
    {
        moving = stepSmoothers();
        const float bypass = getRam().frameValue[0];
        const float outputGain = getRam().frameValue[2];
        fade = 1.0f - stepFrameValue(0);
        level = stepFrameValue(2) / kHeadroom;
        moving = moving || getRam().frameValue[0] != bypass || getRam().frameValue[2] != outputGain;
        const float dry = dryGain();
        const float wet = wetGain();
        // The clip comes before the fade, so the fade scales a signal that is already limited.
        out[0][i] = clip((wet * b.left[i] + dry * b.inputL[i]) * level) * fade;
        out[1][i] = clip((wet * b.right[i] + dry * b.inputR[i]) * level) * fade;
    }
    const float dry = dryGain();
    const float wet = wetGain();
    for (; i < n; ++i)
    {
        out[0][i] = clip((wet * b.left[i] + dry * b.inputL[i]) * level) * fade;
        out[1][i] = clip((wet * b.right[i] + dry * b.inputR[i]) * level) * fade;
    }
}

} // namespace zorv::vortan::effect
