/*
 * Each input channel is multiplied by a gain that an LFO pulls down from 1. One phase accumulator
 * serves both channels, the second reading it at an offset, and the chosen waveform passes through
 * a shape stage before the depth scales it. Rate and depth are recomputed when a parameter, route
 * value, tempo or sample rate changes: the rate is queued for the work block, and the depth
 * becomes an aux target stepped once per frame.
 */
#include "effects/dynamics_mod/CFx032Dsp.h"

#include "effects/framework/FxOwnParams.h"

#include <algorithm>
#include <cmath>

namespace zorv::vortan::effect
{

namespace
{

// Rows are minimum, maximum and default, in parameter order from 32.
constexpr FxParamRange kRanges[] = {
    {0.0f, 4.0f, 2.0f},        // 32 "LFO Waveform"
    {-100.0f, 100.0f, -50.0f}, // 33 "LFO Shape"
    {-180.0f, 180.0f, 90.0f},  // 34 "LFO Phase [degree]"
    {1.0f, 230.0f, 170.0f},    // 35 "LFO Frequency [Hz]"
    {0.0f, 1.0f, 0.0f},        // 36 "BPM/MIDI Sync"
    {39.0f, 240.0f, 39.0f},    // 37 "BPM"
    {2.0f, 9.0f, 6.0f},        // 38 "Base Note"
    {1.0f, 16.0f, 1.0f},       // 39 "Base Note: Times"
    {0.0f, 100.0f, 40.0f},     // 40 "Depth"
};
constexpr FxOwnParams kParams = ownParams(kRanges);
constexpr FrameConstants kFrame{1.0f, 1.0f, true, false, FrameCrossFade::WithInput};

} // namespace

CFx032Dsp::CFx032Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), work(std::make_unique<SFx032DspRamFx>())
{
    *work = {};
    setParamCount(kLastParam + 1);
    setOwnParams(kRanges, std::size(kRanges));
}

CFx032Dsp::~CFx032Dsp()
{
    work.reset();
}

float CFx032Dsp::getDefaultParam(std::size_t index)
{
    return kParams.defaultParam(index, CFxDsp::getDefaultParam(index));
}

void CFx032Dsp::updateRate(std::size_t sampleOffset)
{
    const float f = rate.hz(tempo, getRouteModValue(0), denormalize(getRouteAmount(0), -115.0f, 115.0f));
    // The increment and the pulse's smoothing come from the same frequency and must change
    // together, or the pulse's edges would no longer suit the rate.
    pushParamWriteInt(sampleOffset, &work->increment, toPhaseIncrement(frequencyToPhaseIncrement(f)));
    pushParamWrite(sampleOffset, &work->vintageSmoothing, vintageCoefficient(f, sampleRate));
}

void CFx032Dsp::updateDepth(std::size_t sampleOffset)
{
    const float a = denormalize(getRouteAmount(1), -100.0f, 100.0f);
    // The stored depth runs from 0 to 1 while the route amount is in percent. A depth of 0.4, an
    // amount of 50 and a route value of 0.5 give 0.65. The clamp stops a strong route from pushing
    // the depth outside 0 to 1.
    pushAuxTarget(sampleOffset, 0, std::clamp(depth + a * 0.01f * getRouteModValue(1), 0.0f, 1.0f));
}

float CFx032Dsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    SFx032DspRamFx& w = *work;
    switch (index)
    {
    case 32:
        pushParamWriteInt(sampleOffset, &w.waveform, kParams.nativeInt(index, x));
        break;
    case 33:
        // Both channels get the same shape.
        for (float& s : w.shape) pushParamWrite(sampleOffset, &s, v * 0.01f);
        break;
    case 34:
        pushParamWriteInt(sampleOffset, &w.rightOffset, static_cast<int32_t>(phaseOffsetFromDegrees(v)));
        break;
    case 40:
        // The range starts at 0, so the normalised x is already the depth. The route value is
        // reset before the update, so that the new setting takes effect without the old
        // modulation.
        depth = x;
        resetRouteValue(1);
        updateDepth(sampleOffset);
        break;
    default:
        // Subtracting 35 turns 35 to 39 into 0 to 4 for the rate block. A change it reports as
        // Sync keeps the route's modulation; other changes drop it before the rate is recomputed.
        if (rate.apply(index - 35, x, v) != LfoRateParams::Change::Sync) resetRouteValue(0);
        updateRate(sampleOffset);
        break;
    }
    return x;
}

void CFx032Dsp::onRouteValueChanged(std::size_t route, std::size_t sampleOffset)
{
    // Routes 0 and 1 modulate rate and depth; other routes are ignored here.
    if (route == 0) updateRate(sampleOffset);
    if (route == 1) updateDepth(sampleOffset);
}

void CFx032Dsp::setTempo(float bpm, std::size_t sampleOffset)
{
    CFxDsp::setTempo(bpm, sampleOffset);
    updateRate(sampleOffset);
}

void CFx032Dsp::setSampleRate(float fs)
{
    CFxDsp::setSampleRate(fs);
    // The ramp's smoothing time stays the same at other rates, about 127 samples at 48 kHz.
    work->rampSmoothing = std::pow(0.992156982421875f, 48000.0f / fs);
    updateRate(0);
    updateDepth(0);
}

void CFx032Dsp::clearState()
{
    SFx032DspRamFx& w = *work;
    w.ramp[0] = w.ramp[1] = w.vintage[0] = w.vintage[1] = 0.0f;
    w.phase = 0;
}

void CFx032Dsp::reset()
{
    CFxDsp::reset();
    clearState();
}

void CFx032Dsp::updateMix()
{
    // The work block is zeroed as a whole here, settings included, whereas clearState() touches
    // just the phase and the filter memories.
    CFxDsp::updateMix();
    *work = {};
    CFxDsp::reset();
    clearState();
}

void CFx032Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SFx032DspRamFx& w = *work;
    runFrame(in, out, n, kFrame,
             [&](const FrameInput& frame, float wet[2])
             {
                 const float depth = stepAuxValue(0);
                 // Unsigned overflow is the end of the cycle, so the phase needs no wrap test. The
                 // second phase is derived anew in each frame, so the channels cannot drift apart,
                 // and a negative offset wraps correctly too.
                 w.phase += static_cast<uint32_t>(w.increment);
                 const uint32_t phases[2] = {w.phase, w.phase + static_cast<uint32_t>(w.rightOffset)};
                 for (int c = 0; c < 2; ++c)
                 {
                     float a;
                     switch (w.waveform)
                     {
                     case 0:
                         a = lfoTriangle(phases[c]);
                         break;
                     case 1:
                         a = lfoSine(phases[c]);
                         break;
                     case 2:
                         // The pulse keeps a filter memory per channel, which advances only while
                         // this waveform is selected.
                         a = vintagePulse(w.vintage[c], phases[c], w.vintageSmoothing);
                         break;
                     default:
                     {
                         const float r = 0.5f * phaseToUnit(phases[c]) + 0.5f;
                         // Smoothing softens the ramp's jump at the end of the cycle, which would
                         // otherwise click. It runs before the inversion, so waveforms 3 and 4
                         // share one memory and can be switched without resetting it.
                         w.ramp[c] = r + (w.ramp[c] - r) * w.rampSmoothing;
                         // The value is an attenuation, so the falling version makes the volume
                         // rise.
                         a = w.waveform == 3 ? 1.0f - w.ramp[c] : w.ramp[c];
                         break;
                     }
                     }
                     a = tremoloShape(a, w.shape[c]);
                     // With depth 0.4, a = 0 leaves the input unchanged, 0.5 gives a gain of 0.8
                     // and 1 gives 0.6.
                     wet[c] = (1.0f - depth * a) * frame.effectInput[c];
                 }
             });
}

} // namespace zorv::vortan::effect
