/*
 * Parameter, route and tempo changes are turned into derived values and queued at a sample offset
 * for the work block that process() reads, while pitch depth and pan go through aux targets
 * stepped once per frame. The setters call the base class first, because the update methods read
 * back the route values and tempo it handles. Per frame, one sweep position drives both the read
 * delay in a mono ring and the two gains, so pitch and loudness stay in step. A sample-rate change
 * recomputes the increment, the depth in samples and the smoothing factors.
 */
#include "effects/dynamics_mod/CFx030Dsp.h"

#include "effects/framework/FxOwnParams.h"

#include <algorithm>
#include <cmath>

namespace zorv::vortan::effect
{

namespace
{

// Rows are minimum, maximum and default in native units, in parameter order from 32; a row out of
// place shifts the parameters after it.
constexpr FxParamRange kRanges[] = {
    {0.0f, 1.0f, 0.0f},        // 32 "LFO Mode"
    {0.0f, 1.0f, 0.0f},        // 33 "LFO Sync"
    {1.0f, 230.0f, 25.0f},     // 34 "LFO Frequency [Hz]"
    {0.0f, 1.0f, 0.0f},        // 35 "BPM/MIDI Sync"
    {39.0f, 240.0f, 120.0f},   // 36 "BPM"
    {2.0f, 9.0f, 9.0f},        // 37 "Base Note"
    {1.0f, 16.0f, 2.0f},       // 38 "Base Note: Times"
    {0.0f, 100.0f, 40.0f},     // 39 "Pitch Depth"
    {-100.0f, 100.0f, 100.0f}, // 40 "Pan Depth"
};
constexpr FxOwnParams kParams = ownParams(kRanges, {0.0f, 100.0f, 100.0f});
constexpr FrameConstants kFrame{1.0f, 1.0f, true, false, FrameCrossFade::WithInput};
constexpr std::size_t kRingLength = 32768;

} // namespace

CFx030Dsp::CFx030Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), work(std::make_unique<SFx030DspRamFx>())
{
    *work = {};
    setParamCount(kLastParam + 1);
    setOwnParams(kRanges, std::size(kRanges));
    ring.attach(slotDelayMemory, 0, kRingLength);
}

CFx030Dsp::~CFx030Dsp()
{
    work.reset();
}

float CFx030Dsp::getDefaultParam(std::size_t index)
{
    return kParams.defaultParam(index, CFxDsp::getDefaultParam(index));
}

void CFx030Dsp::updateRate(std::size_t sampleOffset)
{
    // At 1 Hz and 48 kHz the step is 1/24000, so 48000 frames cover the range of 2.
    const float hz = rate.hz(tempo, getRouteModValue(1), denormalize(getRouteAmount(1), -115.0f, 115.0f));
    // The position crosses its range of 2 once per cycle.
    pushParamWrite(sampleOffset, &work->increment, hz / (sampleRate * 0.5f));
}

void CFx030Dsp::updatePitchDepth(std::size_t sampleOffset)
{
    const float a = denormalize(getRouteAmount(2), -100.0f, 100.0f);
    const float e = std::clamp(a * getRouteModValue(2) + pitchDepth, 0.0f, 100.0f);
    // Three joined segments make the depth grow faster towards the top: 40 gives 480 from either
    // side, 80 gives 1440 and 100 gives 3360. Changing one slope needs a new offset, or the delay
    // jumps at the joint.
    const float c = e < 40.0f ? 12.0f * e : (e < 80.0f ? 24.0f * e - 480.0f : 96.0f * e - 6240.0f);
    // The target is a delay in samples, scaled to keep its duration at other rates. At 48 kHz the
    // default 40 gives 65 * 480 / 7, about 4457 samples.
    pushAuxTarget(sampleOffset, 0, 65.0f * c / 7.0f * sampleRate / 48000.0f);
}

void CFx030Dsp::updatePan(std::size_t sampleOffset)
{
    const float a = denormalize(getRouteAmount(3), -100.0f, 100.0f);
    const float e = std::clamp(a * getRouteModValue(3) + panDepth, -100.0f, 100.0f);
    // Maps 100 to 0, 0 to 0.5 and -100 to 1, the crossfade weight that process() uses to swap the
    // two bells between the outputs.
    pushAuxTarget(sampleOffset, 1, (1.0f - e / 100.0f) / 2.0f);
}

void CFx030Dsp::updateTrigger(std::size_t sampleOffset)
{
    // Without a route source, or with both one-shot and sync off, the trigger is held at 0 and the
    // sweep is never restarted.
    const bool armed = getRouteSource(0) != kSourceOff && (oneShot || lfoSync);
    pushParamWrite(sampleOffset, &work->trigger, armed && getRouteModValue(0) > 0.5f ? 1.0f : 0.0f);
}

float CFx030Dsp::setCommonParam(std::size_t index, float x, std::size_t sampleOffset)
{
    // The base class goes first so that the updates below see the new source, amount or value. The
    // routes sit four indexes apart, starting at 16.
    const float result = CFxDsp::setCommonParam(index, x, sampleOffset);
    if (index >= 16 && index <= 18) updateTrigger(sampleOffset);
    if (index >= 20 && index <= 22) updateRate(sampleOffset);
    if (index >= 24 && index <= 26) updatePitchDepth(sampleOffset);
    if (index >= 28 && index <= 30) updatePan(sampleOffset);
    return result;
}

float CFx030Dsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    switch (index)
    {
    case 32:
        oneShot = normalizedToBool(x);
        pushParamWriteInt(sampleOffset, &work->oneShot, oneShot ? -1 : 0);
        return oneShot ? 1.0f : 0.0f;
    case 33:
        lfoSync = normalizedToBool(x);
        break;
    case 34:
    case 35:
    case 36:
    case 37:
    case 38:
        // Subtracting 34 turns 34 to 38 into 0 to 4 for the rate block. The stepped parameters
        // return their stored step, normalised, instead of the raw x.
        rate.apply(index - 34, x, v);
        updateRate(sampleOffset);
        if (index == 35) return rate.sync.on ? 1.0f : 0.0f;
        if (index == 37) return normalize(static_cast<float>(rate.sync.note), 2.0f, 9.0f);
        if (index == 38) return normalize(static_cast<float>(rate.sync.times), 1.0f, 16.0f);
        break;
    case 39:
        pitchDepth = v;
        updatePitchDepth(sampleOffset);
        break;
    default:
        panDepth = v;
        updatePan(sampleOffset);
        break;
    }
    return x;
}

void CFx030Dsp::setTempo(float bpm, std::size_t sampleOffset)
{
    CFxDsp::setTempo(bpm, sampleOffset);
    updateRate(sampleOffset);
}

void CFx030Dsp::setSampleRate(float fs)
{
    CFxDsp::setSampleRate(fs);
    updateRate(0);
    updatePitchDepth(0);
    updatePan(0);
    const float scale = 48000.0f / fs;
    // Raising the 48 kHz factor to 48000 / fs keeps the smoothing time constant: about 4096
    // samples for the distance and 128 for the gains at 48 kHz.
    work->distanceSmoothing = std::pow(0.999755859375f, scale);
    work->gainSmoothing = std::pow(0.9921875f, scale);
}

void CFx030Dsp::clearState()
{
    SFx030DspRamFx& w = *work;
    w.gain[0] = w.gain[1] = 0.0f;
    w.previousTrigger = 0.0f;
    // Position 0 is the nearest point, so after a clear the sweep starts halfway through.
    w.position = 0.0f;
    w.distance = 0.0f;
    ring.clear();
}

void CFx030Dsp::reset()
{
    CFxDsp::reset();
    clearState();
}

void CFx030Dsp::updateMix()
{
    // Unlike clearState(), this zeroes the whole block, including the increment and smoothing
    // factors.
    CFxDsp::updateMix();
    *work = {};
    CFxDsp::reset();
    clearState();
}

void CFx030Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SFx030DspRamFx& w = *work;
    runFrame(in, out, n, kFrame,
             [&](const FrameInput& frame, float wet[2])
             {
                 // Only a rising edge restarts the sweep; a trigger held at 1 does nothing more.
                 const bool restart = w.trigger - w.previousTrigger > 0.0f;
                 w.previousTrigger = w.trigger;
                 float e = w.position + w.increment;
                 // A one-shot sweep parks at 1, while a loop subtracts the full range and so keeps
                 // the overshoot. The restart comes after both so that it also frees a parked
                 // sweep.
                 if (w.oneShot != 0)
                     e = std::min(e, 1.0f);
                 else if (e > 1.0f)
                     e -= 2.0f;
                 if (restart) e = -1.0f;
                 w.position = e;
                 // Two bells, offset from each other, carry the sound across.
                 float f = e + 0.125f;
                 if (f > 1.0f) f -= 2.0f;
                 // The first bell peaks at e = -0.125 and the second at about e = 0.156, one on
                 // either side of the nearest point. At e = 0 the squared gains are about 0.71 and
                 // 0.65. Both are zero at e = -1 and e = 1, which hides the loop's jump.
                 float f2 = f - 0.28121948f;
                 if (f2 < -1.0f) f2 += 2.0f;
                 const float g = 1.0f - std::min(std::fabs(f) * 1.2498779296875f, 1.0f);
                 const float h = 1.0f - std::min(std::fabs(f2) * 1.2498779296875f, 1.0f);
                 const float bell[2] = {g * g, h * h};
                 for (int c = 0; c < 2; ++c) w.gain[c] = bell[c] + (w.gain[c] - bell[c]) * w.gainSmoothing;
                 const float distance = std::fabs(e);
                 // Smoothing rounds the corner of the absolute value at 0, where the pitch would
                 // otherwise flip at once, and spreads the jump of a restart.
                 w.distance = distance + (w.distance - distance) * w.distanceSmoothing;
                 const float depth = stepAuxValue(0);
                 const float pan = stepAuxValue(1);
                 ring.write(frame.effectInput[0] + frame.effectInput[1]);
                 // The change of delay per frame sets the pitch shift. At 0.25 Hz, 48 kHz and a
                 // depth of 4457 samples, the delay shrinks by about 0.046 samples per frame on
                 // approach, raising the pitch by some 4.6 percent.
                 const float y = ring.read(w.distance * depth);
                 // With pan 0 the first output gets the earlier bell and the second the later one;
                 // 1 swaps them and 0.5 gives both the same average.
                 wet[0] = (w.gain[0] * (1.0f - pan) + w.gain[1] * pan) * y;
                 wet[1] = (w.gain[1] * (1.0f - pan) + w.gain[0] * pan) * y;
             });
}

} // namespace zorv::vortan::effect
