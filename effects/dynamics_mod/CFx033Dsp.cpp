/*
 * Applies a tremolo whose speed and depth both follow the level of its own input. setOwnParam
 * scales each parameter change and queues a write into the work block. For every frame, process
 * reads that block, updates one envelope from both channels, advances one phase and derives a gain
 * per channel. The envelope's decay and smoothing coefficients are computed only in setSampleRate.
 */
#include "effects/dynamics_mod/CFx033Dsp.h"

#include "effects/framework/FxOwnParams.h"

#include <algorithm>
#include <cmath>

namespace zorv::vortan::effect
{

namespace
{

// Each row holds minimum, maximum and default. Row 0 belongs to parameter 32, so the row order has
// to match the cases in setOwnParam.
constexpr FxParamRange kRanges[] = {
    {0.0f, 100.0f, 100.0f},    // 32 "Envelope Sens"
    {-100.0f, 100.0f, 0.0f},   // 33 "Envelope Shape"
    {0.0f, 2.0f, 0.0f},        // 34 "LFO Waveform"
    {-100.0f, 100.0f, -50.0f}, // 35 "LFO Shape"
    {-180.0f, 180.0f, 0.0f},   // 36 "LFO Phase [degree]"
    {1.0f, 230.0f, 170.0f},    // 37 "LFO Frequency [Hz]"
    {-115.0f, 115.0f, -100.0f}, // 38 "Envelope LFO Freq Amount [Hz]"
    {0.0f, 100.0f, 60.0f},     // 39 "Depth"
    {-100.0f, 100.0f, 30.0f},  // 40 "Envelope Depth Amount"
};
constexpr FxOwnParams kParams = ownParams(kRanges);
constexpr float kHeadroom = 3.12f;
constexpr FrameConstants kFrame{kHeadroom, 1.0f / kHeadroom, true, false, FrameCrossFade::WithInput};

} // namespace

CFx033Dsp::CFx033Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), work(std::make_unique<SFx033DspRamFx>())
{
    *work = {};
    setParamCount(kLastParam + 1);
    setOwnParams(kRanges, std::size(kRanges));
}

CFx033Dsp::~CFx033Dsp()
{
    work.reset();
}

float CFx033Dsp::getDefaultParam(std::size_t index)
{
    return kParams.defaultParam(index, CFxDsp::getDefaultParam(index));
}

void CFx033Dsp::updateRates(std::size_t sampleOffset)
{
    SFx033DspRamFx& w = *work;
    const float f0 = curveRate4Seg(frequency);
    pushParamWriteInt(sampleOffset, &w.baseIncrement, toPhaseIncrement(frequencyToPhaseIncrement(f0)));
    // The vintage smoothing is derived from the base frequency alone, so it stays put while the
    // envelope speeds up or slows down the LFO.
    pushParamWrite(sampleOffset, &w.vintageSmoothing, vintageCoefficient(f0, sampleRate));
    pushParamWriteInt(sampleOffset, &w.incrementSpan,
                      toPhaseIncrement(frequencyToPhaseIncrement(curveSignedRateInt(frequencyAmount))));
}

float CFx033Dsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    SFx033DspRamFx& w = *work;
    switch (index)
    {
    case 32:
        // At 100 the factor is 2, applied to the sum of both channels: two inputs of 0.25 give 0.5
        // x 2 = 1, a full envelope.
        pushParamWrite(sampleOffset, &w.sensitivity, v * 0.02f);
        break;
    case 33:
        pushParamWrite(sampleOffset, &w.envelopeShape, v * 0.01f);
        break;
    case 34:
        pushParamWriteInt(sampleOffset, &w.waveform, kParams.nativeInt(index, x));
        break;
    case 35:
        pushParamWrite(sampleOffset, &w.shape, v * 0.01f);
        break;
    case 36:
        pushParamWriteInt(sampleOffset, &w.rightOffset, static_cast<int32_t>(phaseOffsetFromDegrees(v)));
        break;
    case 37:
        frequency = v;
        updateRates(sampleOffset);
        break;
    case 38:
        frequencyAmount = v;
        updateRates(sampleOffset);
        break;
    case 39:
        pushParamWrite(sampleOffset, &w.depth, v * 0.01f);
        break;
    default:
        pushParamWrite(sampleOffset, &w.envelopeDepth, v * 0.01f);
        break;
    }
    return x;
}

void CFx033Dsp::setTempo(float bpm, std::size_t sampleOffset)
{
    CFxDsp::setTempo(bpm, sampleOffset);
    updateRates(sampleOffset);
}

void CFx033Dsp::setSampleRate(float fs)
{
    CFxDsp::setSampleRate(fs);
    const float scale = 48000.0f / fs;
    // Both constants are per-sample factors for 48 kHz. Raising them to 48000 / fs keeps the times
    // the same at other rates: at 96 kHz the exponent is 0.5, so two samples decay as much as one
    // did.
    work->decay = std::pow(0.999908447265625f, scale);
    work->envelopeSmoothing = std::pow(0.999755859375f, scale);
    updateRates(0);
}

// Clears only what process accumulates from frame to frame; parameters, rates and coefficients are
// kept.
void CFx033Dsp::clearState()
{
    SFx033DspRamFx& w = *work;
    w.envelope = w.smoothedEnvelope = 0.0f;
    w.vintage[0] = w.vintage[1] = 0.0f;
    w.phase = 0;
}

void CFx033Dsp::reset()
{
    CFxDsp::reset();
    clearState();
}

void CFx033Dsp::updateMix()
{
    CFxDsp::updateMix();
    *work = {};
    CFxDsp::reset();
    clearState();
}

void CFx033Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SFx033DspRamFx& w = *work;
    runFrame(in, out, n, kFrame,
             [&](const FrameInput& frame, float wet[2])
             {
                 const float level = std::fabs((frame.effectInput[0] + frame.effectInput[1]) * w.sensitivity);
                 // The attack is instant because a louder level replaces the decayed envelope at
                 // once. The upper clamp keeps the shaping below within 0 to 1.
                 w.envelope = std::clamp(std::max(w.envelope * w.decay, level), 0.0f, 1.0f);
                 const float h = w.envelopeShape;
                 // Bends the envelope while leaving 0 and 1 fixed: an envelope of 0.5 becomes 0.75
                 // at shape 1 and 0.25 at shape -1.
                 const float d = (h + 1.0f) * w.envelope - h * w.envelope * w.envelope;
                 w.smoothedEnvelope = d + (w.smoothedEnvelope - d) * w.envelopeSmoothing;
                 // The sum is taken in 64 bits because base and span together can exceed 32 bits.
                 // A negative result is held at 0 below, so the LFO stops instead of running
                 // backwards.
                 const int64_t increment =
                     int64_t{w.baseIncrement} +
                     static_cast<int64_t>(static_cast<float>(w.incrementSpan) * w.smoothedEnvelope);
                 w.phase += static_cast<uint32_t>(std::max<int64_t>(0, increment));
                 const float depth = std::clamp(w.depth + w.envelopeDepth * w.smoothedEnvelope, 0.0f, 1.0f);
                 // One cycle is the full 32-bit range, so the unsigned sum wraps correctly for
                 // negative offsets too.
                 const uint32_t phases[2] = {w.phase, w.phase + static_cast<uint32_t>(w.rightOffset)};
                 for (int c = 0; c < 2; ++c)
                 {
                     float a;
                     if (w.waveform == 0)
                         a = lfoTriangle(phases[c]);
                     else if (w.waveform == 1)
                         a = lfoSine(phases[c]);
                     else
                         a = vintagePulse(w.vintage[c], phases[c], w.vintageSmoothing);
                     // The shaped LFO only takes gain away: depth 0.6 with a shaped value of 1
                     // leaves a gain of 0.4.
                     wet[c] = (1.0f - depth * tremoloShape(a, w.shape)) * frame.effectInput[c];
                 }
             });
}

} // namespace zorv::vortan::effect
