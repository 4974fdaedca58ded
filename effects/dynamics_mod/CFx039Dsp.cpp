/*
 * Shifts pitch by reading one ring of the summed input at two moving delays, with an LFO varying
 * how fast those delays move. The update methods turn settings, tempo and route values into
 * increments and gains, and push them into the work block; process reads that block frame by frame
 * and advances two wrapping 32-bit phases in it. The depth is held as a difference from the base
 * increment, so a new base shift requires both to be recomputed.
 */
#include "effects/dynamics_mod/CFx039Dsp.h"

#include "effects/framework/FxOwnParams.h"

#include <algorithm>
#include <cmath>

namespace zorv::vortan::effect
{

namespace
{

constexpr FxParamRange kRanges[] = {
    {-100.0f, 100.0f, -5.0f}, // 32 "Pitch Shift [cent]"
    {0.0f, 1.0f, 1.0f},       // 33 "LFO Waveform"
    {1.0f, 230.0f, 50.0f},    // 34 "LFO Frequency [Hz]"
    {0.0f, 1.0f, 0.0f},       // 35 "BPM/MIDI Sync"
    {39.0f, 240.0f, 39.0f},   // 36 "BPM"
    {2.0f, 9.0f, 6.0f},       // 37 "Base Note"
    {1.0f, 16.0f, 1.0f},      // 38 "Base Note: Times"
    {-100.0f, 100.0f, -5.0f}, // 39 "Depth"
    {0.0f, 100.0f, 0.0f},     // 40 "Pan"
};
constexpr FxOwnParams kParams = ownParams(kRanges, {0.0f, 100.0f, 100.0f});
constexpr FrameConstants kFrame{1.0f, 1.0f, true, false, FrameCrossFade::WithInput};
constexpr std::size_t kRingLength = 32768;
constexpr float kWindow = 1024.0f;
constexpr float kHalfOfOppositeInput = 0.4999847412109375f;

} // namespace

CFx039Dsp::CFx039Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), work(std::make_unique<SFx039DspRamFx>())
{
    *work = {};
    setParamCount(kLastParam + 1);
    setOwnParams(kRanges, std::size(kRanges));
    setMixLaw(true);
    // The increment that moves the 1024-sample window at the shifted speed.
    for (int i = 0; i <= 40; ++i)
        table[i] = std::trunc(static_cast<float>((1.0 - std::pow(2.0, (i * 10 - 200) / 1200.0)) * 4194304.0));
    table[41] = 0.0f;
    ring.attach(slotDelayMemory, 0, kRingLength);
}

CFx039Dsp::~CFx039Dsp()
{
    work.reset();
}

float CFx039Dsp::getDefaultParam(std::size_t index)
{
    return kParams.defaultParam(index, CFxDsp::getDefaultParam(index));
}

// Interpolates between the 10-cent entries in whole cents; fractions are cut off and the input is
// limited to +/-200. For -5 cents k is 195, so i = 19 and f = 5, and the result is halfway between
// 24157 and 0, which is 12078.5.
float CFx039Dsp::incrementOf(float cents) const
{
    const int k = std::clamp(static_cast<int>(std::trunc(cents)), -200, 200) + 200;
    const int i = k / 10, f = k % 10;
    return (static_cast<float>(10 - f) * table[i] + (f > 0 ? static_cast<float>(f) * table[i + 1] : 0.0f)) / 10.0f;
}

void CFx039Dsp::updateBaseIncrement(std::size_t sampleOffset)
{
    pushParamWriteInt(sampleOffset, &work->baseIncrement, static_cast<int32_t>(std::trunc(incrementOf(shiftCents))));
}

void CFx039Dsp::updateDepthSpan(std::size_t sampleOffset)
{
    const float a = denormalize(getRouteAmount(1), -100.0f, 100.0f);
    // Limiting the modulated depth to +/-100 keeps its sum with the base shift inside the table's
    // +/-200 cents.
    const float d = std::clamp(a * getRouteModValue(1) + depthCents, -100.0f, 100.0f);
    pushParamWrite(sampleOffset, &work->depthSpan, incrementOf(shiftCents + d) - incrementOf(shiftCents));
}

void CFx039Dsp::updateRate(std::size_t sampleOffset)
{
    const float f = rate.hz(tempo, getRouteModValue(0), denormalize(getRouteAmount(0), -115.0f, 115.0f));
    pushParamWriteInt(sampleOffset, &work->lfoIncrement, toPhaseIncrement(frequencyToPhaseIncrement(f)));
}

// Sets the level of the shifted signal and of both dry inputs in each output. Below the middle the
// left input goes to the right output only, and above it the right input goes to the left output
// only. The half tests also keep the arguments of the gain laws within 0..1.
void CFx039Dsp::updatePanGains(std::size_t sampleOffset)
{
    SFx039DspRamFx& w = *work;
    const float p = pan;
    pushParamWrite(sampleOffset, &w.shiftedLeft, wetGainLaw(1.0f - p));
    pushParamWrite(sampleOffset, &w.shiftedRight, dryGainLaw(1.0f - p));
    const bool lowHalf = p < 0.5f, highHalf = p > 0.5f;
    pushParamWrite(sampleOffset, &w.leftToLeft, lowHalf ? 0.0f : wetGainLaw(2.0f * p - 1.0f) * 0.5f);
    pushParamWrite(sampleOffset, &w.leftToRight, lowHalf ? kHalfOfOppositeInput : dryGainLaw(2.0f * p - 1.0f) * 0.5f);
    pushParamWrite(sampleOffset, &w.rightToLeft, highHalf ? kHalfOfOppositeInput : wetGainLaw(2.0f * p) * 0.5f);
    pushParamWrite(sampleOffset, &w.rightToRight, highHalf ? 0.0f : dryGainLaw(2.0f * p) * 0.5f);
}

float CFx039Dsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    switch (index)
    {
    case 32:
        shiftCents = v;
        updateBaseIncrement(sampleOffset);
        // The span is measured from the base shift, so it changes along with it.
        updateDepthSpan(sampleOffset);
        break;
    case 33:
        pushParamWriteInt(sampleOffset, &work->triangle, normalizedToBool(x) ? 0 : -1);
        break;
    case 39:
        depthCents = v;
        resetRouteValue(1);
        updateDepthSpan(sampleOffset);
        break;
    case 40:
        pan = v * 0.01f;
        updatePanGains(sampleOffset);
        break;
    default:
        // Indices 34 to 38 reach the rate block as 0 to 4. A change of sync keeps the current
        // route value, while the other changes reset it before the rate is worked out.
        if (rate.apply(index - 34, x, v) != LfoRateParams::Change::Sync) resetRouteValue(0);
        updateRate(sampleOffset);
        break;
    }
    return x;
}

void CFx039Dsp::onRouteValueChanged(std::size_t route, std::size_t sampleOffset)
{
    if (route == 0) updateRate(sampleOffset);
    if (route == 1) updateDepthSpan(sampleOffset);
}

void CFx039Dsp::setTempo(float bpm, std::size_t sampleOffset)
{
    CFxDsp::setTempo(bpm, sampleOffset);
    updateRate(sampleOffset);
}

void CFx039Dsp::setSampleRate(float fs)
{
    CFxDsp::setSampleRate(fs);
    updateBaseIncrement(0);
    updateDepthSpan(0);
    updateRate(0);
    updatePanGains(0);
}

// Clears the audio history and both phases but leaves the increments and gains alone, so the
// current settings survive a reset.
void CFx039Dsp::clearState()
{
    ring.clear();
    work->lfoPhase = work->pitchPhase = 0;
}

void CFx039Dsp::reset()
{
    CFxDsp::reset();
    clearState();
}

// Zeroes the whole work block, unlike reset, so increments and gains stay 0 until they are written
// again.
void CFx039Dsp::updateMix()
{
    CFxDsp::updateMix();
    *work = {};
    CFxDsp::reset();
    clearState();
}

void CFx039Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SFx039DspRamFx& w = *work;
    runFrame(in, out, n, kFrame,
             [&](const FrameInput& frame, float wet[2])
             {
                 w.lfoPhase += static_cast<uint32_t>(w.lfoIncrement);
                 const float u = phaseToUnit(w.lfoPhase);
                 // Both shapes run from 0 to 1, so the pitch swings from the base shift to one
                 // side only, as given by the sign of depthSpan.
                 const float l = w.triangle != 0 ? std::fabs(u) : (u >= 0.0f ? 1.0f : 0.0f);
                 // Negative increments step the phase backwards through unsigned wrap-around. The
                 // float goes through int32_t first because converting a negative float directly
                 // to an unsigned type is undefined.
                 w.pitchPhase += static_cast<uint32_t>(w.baseIncrement) +
                                 static_cast<uint32_t>(static_cast<int32_t>(std::trunc(l * w.depthSpan)));
                 const float xl = frame.effectInput[0], xr = frame.effectInput[1];
                 ring.write(xl + xr);
                 const float x1 = phaseToUnit(w.pitchPhase);
                 // Half a turn ahead, so one head is mid-window while the other jumps between the
                 // window's ends.
                 const float x2 = phaseToUnit(w.pitchPhase + 0x7FFFFFFFu);
                 const float headA = ring.read((0.5f * x1 + 0.5f) * kWindow);
                 const float headB = ring.read((0.5f * x2 + 0.5f) * kWindow);
                 const float g1 = 1.427978515625f * std::fabs(x1), g2 = 1.427978515625f * std::fabs(x2);
                 // Each head is weighted by the other's position: when x1 wraps at +/-1, x2 is
                 // near 0, so wa is near 0 and the jump of head A is not heard. Swapping g1 and g2
                 // would make each head loudest at its jump.
                 const float wa = g2 * (2.0f - g2), wb = g1 * (2.0f - g1);
                 const float s = 0.7139892578125f * (wa * wa * headA + wb * wb * headB);
                 wet[0] = w.leftToLeft * xl + w.shiftedLeft * s + w.rightToLeft * xr;
                 wet[1] = w.rightToRight * xr + w.shiftedRight * s + w.leftToRight * xl;
             });
}

} // namespace zorv::vortan::effect
