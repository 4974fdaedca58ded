/*
 * One LFO sweeps the delay of both channels, without feedback, and an optional fade changes its
 * speed while a trigger is held. Setters and route callbacks queue increments, fade timing and the
 * trigger into the work block; the depth goes through a registered smoother instead, from
 * depthTarget to depthCurrent. In each frame process advances the fade, derives the phase
 * increment from it, then bends and scales the wave into one delay length for both rings.
 */
#include "effects/dynamics_mod/CFx027Dsp.h"

#include "effects/framework/FxOwnParams.h"

#include <algorithm>
#include <cmath>

namespace zorv::vortan::effect
{

namespace
{

constexpr FxParamRange kRanges[] = {
    {1.0f, 100.0f, 20.0f},     // 32 "Fade-In Rate"
    {0.0f, 2000.0f, 500.0f},   // 33 "Fade-In Delay [msec]"
    {0.0f, 1.0f, 1.0f},        // 34 "LFO Waveform"
    {-100.0f, 100.0f, -50.0f}, // 35 "LFO Shape"
    {0.0f, 1.0f, 1.0f},        // 36 "LFO Frequency Mod"
    {1.0f, 230.0f, 50.0f},     // 37 "LFO Frequency [Hz]"
    {0.0f, 1.0f, 0.0f},        // 38 "BPM/MIDI Sync"
    {39.0f, 240.0f, 39.0f},    // 39 "BPM"
    {2.0f, 9.0f, 6.0f},        // 40 "Base Note"
    {1.0f, 16.0f, 1.0f},       // 41 "Base Note: Times"
    {0.0f, 100.0f, 40.0f},     // 42 "Depth"
};
constexpr FxOwnParams kParams = ownParams(kRanges, {0.0f, 100.0f, 100.0f});
constexpr FrameConstants kFrame{1.0f, 1.0f, true, false, FrameCrossFade::WithInput};
constexpr std::size_t kRingLength = 1024;
constexpr float kDepthSmoothing = 0.999755859375f;
// Ceiling of the fade counter, about 175 s at 48 kHz. It lies far above the longest wait at that
// rate, 96000 frames for 2000 ms, so a saturated counter still counts as past the delay.
constexpr int32_t kCounterLimit = 8388607;

} // namespace

CFx027Dsp::CFx027Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), work(std::make_unique<SFx027DspRamFx>())
{
    *work = {};
    setParamCount(kLastParam + 1);
    setOwnParams(kRanges, std::size(kRanges));
    for (int c = 0; c < 2; ++c) ring[c].attach(slotDelayMemory, c * kRingLength, kRingLength);
    registerSmoother(&depthTarget, &depthCurrent, kDepthSmoothing);
}

CFx027Dsp::~CFx027Dsp()
{
    work.reset();
}

float CFx027Dsp::getDefaultParam(std::size_t index)
{
    return kParams.defaultParam(index, CFxDsp::getDefaultParam(index));
}

void CFx027Dsp::updateFadeSlope(std::size_t sampleOffset)
{
    pushParamWrite(sampleOffset, &work->fadeSlope, autoFadeSlope(fadeRate, sampleRate));
}

void CFx027Dsp::updateFadeDelay(std::size_t sampleOffset)
{
    // 500 ms at 48000 Hz gives 24000 frames.
    pushParamWriteInt(sampleOffset, &work->fadeDelay, static_cast<int32_t>(std::trunc(fadeDelayMs * sampleRate * 0.001f)));
}

void CFx027Dsp::updateDepth(std::size_t sampleOffset)
{
    const float a = denormalize(getRouteAmount(2), -100.0f, 100.0f);
    // A negative amount can pull the sum below zero: depth 40, amount -100 and route value 0.5
    // give -10, which is floored to 0 before the curve.
    pushParamWrite(sampleOffset, &depthTarget,
                   curveDepth12(std::max(0.0f, depth + a * getRouteModValue(2)), sampleRate) * 0.5f);
}

void CFx027Dsp::updateLfoRates(std::size_t sampleOffset)
{
    const float a = denormalize(getRouteAmount(1), -115.0f, 115.0f);
    float base = 0.0f, fade = 0.0f;
    // Tempo sync wins over both the fade and direct modulation by route 1, and leaves the fade
    // part at 0.
    if (rate.sync.on)
        base = rate.sync.hz(tempo);
    else if (frequencyMod)
    {
        // The fade ends at the base speed plus the amount, never below 0.02 Hz.
        base = std::clamp(curveRate4Seg(rate.frequency), 0.02f, 20.0f);
        fade = curveSignedRate4Seg(a);
        // With a base of 1 Hz and a fade of -3 Hz, the fade is cut to -0.98 so that the sum ends
        // at 0.02.
        if (base + fade < 0.02f) fade = 0.02f - base;
    }
    else
        base = freeLfoRate(rate.frequency, getRouteModValue(1), a);
    pushParamWriteInt(sampleOffset, &work->baseIncrement, toPhaseIncrement(frequencyToPhaseIncrement(base)));
    pushParamWriteInt(sampleOffset, &work->fadeIncrement, toPhaseIncrement(frequencyToPhaseIncrement(fade)));
}

float CFx027Dsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    SFx027DspRamFx& w = *work;
    switch (index)
    {
    case 32:
        fadeRate = v * 0.01f;
        updateFadeSlope(sampleOffset);
        break;
    case 33:
        fadeDelayMs = v;
        updateFadeDelay(sampleOffset);
        break;
    case 34:
        pushParamWrite(sampleOffset, &w.waveform, v);
        break;
    case 35:
        pushParamWrite(sampleOffset, &w.shape, v * 0.01f);
        break;
    case 36:
        frequencyMod = v != 0.0f;
        updateLfoRates(sampleOffset);
        break;
    case 42:
        depth = v;
        // Must come before updateDepth, which reads route 2's value.
        resetRouteValue(2);
        updateDepth(sampleOffset);
        break;
    default: // 37 to 41: the rate and its sync; route 1 keeps its value
        rate.apply(index - 37, x, v);
        updateLfoRates(sampleOffset);
        break;
    }
    return x;
}

void CFx027Dsp::onRouteValueChanged(std::size_t route, std::size_t sampleOffset)
{
    if (route == 0)
        pushParamWrite(sampleOffset, &work->trigger, autoFadeTrigger(getRouteSource(0), getRouteModValue(0)));
    if (route == 1) updateLfoRates(sampleOffset);
    if (route == 2) updateDepth(sampleOffset);
}

void CFx027Dsp::setTempo(float bpm, std::size_t sampleOffset)
{
    // The base class takes the new tempo first, since a synced rate is computed from it.
    CFxDsp::setTempo(bpm, sampleOffset);
    updateLfoRates(sampleOffset);
}

void CFx027Dsp::setSampleRate(float fs)
{
    CFxDsp::setSampleRate(fs);
    updateFadeSlope(0);
    updateFadeDelay(0);
    updateLfoRates(0);
    updateDepth(0);
}

void CFx027Dsp::clearState()
{
    SFx027DspRamFx& w = *work;
    // Counter and envelope go back to the start but the trigger is left alone, so a trigger still
    // held begins the wait anew.
    w.fadeCounter = 0;
    w.fadeEnvelope = 0.0f;
    w.phase = 0;
    for (DelayRing& r : ring) r.clear();
}

void CFx027Dsp::reset()
{
    CFxDsp::reset();
    clearState();
}

void CFx027Dsp::updateMix()
{
    CFxDsp::updateMix();
    *work = {};
    CFxDsp::reset();
    clearState();
}

void CFx027Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SFx027DspRamFx& w = *work;
    runFrame(in, out, n, kFrame,
             [&](const FrameInput& frame, float wet[2])
             {
                 // Counts frames while the trigger is nonzero; releasing it drops the count to 0
                 // at once.
                 w.fadeCounter = w.trigger != 0.0f ? std::min(w.fadeCounter + 1, kCounterLimit) : 0;
                 // With a delay of 24000 the fade starts on frame 24001, with a delay of 0 on the
                 // first. An untriggered count of 0 also passes as waiting, which is what empties
                 // the envelope.
                 const bool waiting = w.fadeDelay - w.fadeCounter >= 0;
                 w.fadeEnvelope = waiting ? 0.0f : std::min(w.fadeEnvelope + w.fadeSlope, 1.0f);
                 const float e2 = w.fadeEnvelope * w.fadeEnvelope;
                 // The fourth power makes the speed change start gently: at envelope 0.5, 0.0625
                 // of the fade increment is applied. The 64-bit type keeps the sum with the base
                 // from overflowing.
                 const int64_t fade = static_cast<int64_t>(e2 * e2 * static_cast<float>(w.fadeIncrement));
                 const int64_t increment = std::max<int64_t>(0, fade + w.baseIncrement);
                 w.phase += static_cast<uint32_t>(increment);
                 const float d = shapeBend(lfoWave(w.waveform != 0.0f, w.phase), w.shape) * depthCurrent;
                 for (int c = 0; c < 2; ++c)
                 {
                     ring[c].write(frame.effectInput[c]);
                     wet[c] = ring[c].read(d);
                 }
             });
}

} // namespace zorv::vortan::effect
