/*
 * Splits each channel into a low and a high band and feeds only the high band into a delay swept
 * by an oscillator. The delayed signal is damped, returned to the delay input through the feedback
 * gain, and mixed with both bands. Setters queue values for process, with route 0 acting on the
 * oscillator rate and route 1 on the sweep depth. The depth passes through a registered smoother
 * on its way. updateMix installs a fresh work block and clears all history, so rate, delay and
 * levels must be written afterwards.
 */
#include "effects/dynamics_mod/CFx017Dsp.h"

#include "effects/framework/FxOwnParams.h"

#include <algorithm>
#include <cmath>

namespace zorv::vortan::effect
{

namespace
{

// Each row is minimum, maximum and default, in index order from 32; the case numbers in
// setOwnParam depend on that order.
constexpr FxParamRange kRanges[] = {
    {0.0f, 1.0f, 0.0f},       // 32 "LFO Waveform"
    {-180.0f, 180.0f, 80.0f}, // 33 "LFO Phase [degree]"
    {1.0f, 230.0f, 50.0f},    // 34 "LFO Frequency [Hz]"
    {0.0f, 1.0f, 0.0f},       // 35 "BPM/MIDI Sync"
    {39.0f, 240.0f, 39.0f},   // 36 "BPM"
    {2.0f, 9.0f, 6.0f},       // 37 "Base Note"
    {1.0f, 16.0f, 1.0f},      // 38 "Base Note: Times"
    {0.0f, 140.0f, 100.0f},   // 39 "Pre Delay [msec]"
    {0.0f, 100.0f, 50.0f},    // 40 "Depth"
    {1.0f, 100.0f, 40.0f},    // 41 "High/Low Split Point"
    {-100.0f, 100.0f, 0.0f},  // 42 "Feedback"
    {0.0f, 100.0f, 0.0f},     // 43 "High Damp [%]"
    {0.0f, 100.0f, 80.0f},    // 44 "Low Level"
    {0.0f, 100.0f, 80.0f},    // 45 "High Level"
};
constexpr FxOwnParams kParams = ownParams(kRanges, {0.0f, 100.0f, 100.0f});
constexpr FrameConstants kFrame{1.0f, 1.0f, true, false, FrameCrossFade::WithInput};
constexpr std::size_t kRingLength = 16384;
constexpr float kDepthSmoothing = 0.999755859375f;

// No parameter setter writes ringCeiling, so it has to arrive with the image. process uses it as
// the upper bound of the delay input.
SFx017DspRamFx initialImage()
{
    SFx017DspRamFx image{};
    image.ringCeiling = kRingInputCeiling;
    return image;
}

} // namespace

CFx017Dsp::CFx017Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), work(std::make_unique<SFx017DspRamFx>())
{
    *work = {};
    setParamCount(kLastParam + 1);
    setOwnParams(kRanges, std::size(kRanges));
    setMixLaw(true);
    // Each channel gets its own 16384 samples, the right directly after the left, so the slot
    // memory needs room for 32768 floats.
    for (int c = 0; c < 2; ++c) ring[c].attach(slotDelayMemory, c * kRingLength, kRingLength);
    registerSmoother(&depthTarget, &depthCurrent, kDepthSmoothing);
}

CFx017Dsp::~CFx017Dsp()
{
    work.reset();
}

float CFx017Dsp::getDefaultParam(std::size_t index)
{
    return kParams.defaultParam(index, CFxDsp::getDefaultParam(index));
}

void CFx017Dsp::updateLfoRate(std::size_t sampleOffset)
{
    const float hz = rate.hz(tempo, getRouteModValue(0), denormalize(getRouteAmount(0), -115.0f, 115.0f));
    pushParamWriteInt(sampleOffset, &work->increment, toPhaseIncrement(frequencyToPhaseIncrement(hz)));
}

// Negative modulation can take the depth down to 0 but no further; there is no upper clamp before
// the curve.
void CFx017Dsp::updateDepth(std::size_t sampleOffset)
{
    const float a = denormalize(getRouteAmount(1), -100.0f, 100.0f);
    pushParamWrite(sampleOffset, &depthTarget, curveDepth12(std::max(0.0f, depth + a * getRouteModValue(1)), sampleRate));
}

// The split point is rounded to a whole number first. At 40 the result is (6560 - 32767) / 32767,
// about -0.8, and the second slope starts from the same value, so there is no jump there.
void CFx017Dsp::updateSplitCoefficient(std::size_t sampleOffset)
{
    // Three slopes from -0.995 at 1 to 0 at 100.
    const int n = denormalizeToInt(normalize(splitPoint, 1.0f, 100.0f), 1.0f, 100.0f);
    float c;
    if (n <= 40)
        c = static_cast<float>(164 * n - 32767) / 32767.0f;
    else if (n <= 80)
        c = static_cast<float>(328 * n - 39327) / 32767.0f;
    else
        c = static_cast<float>(656 * n - 65600) / 32767.0f;
    pushParamWrite(sampleOffset, &split, c);
}

float CFx017Dsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    // Computed for every index, but used only by the feedback and the two level parameters, which
    // share this curve.
    const float f = feedbackGain(v);
    SFx017DspRamFx& w = *work;
    switch (index)
    {
    case 32:
        pushParamWriteInt(sampleOffset, &sineWave, normalizedToBool(x) ? 1 : 0);
        break;
    case 33:
        pushParamWriteInt(sampleOffset, &w.rightOffset, static_cast<int32_t>(phaseOffsetFromDegrees(v)));
        break;
    case 34:
    case 35:
    case 36:
    case 37:
    case 38:
        // Any change other than Sync resets route 0 first, so the rate computed next no longer
        // carries the earlier modulation.
        if (rate.apply(index - 34, x, v) != LfoRateParams::Change::Sync) resetRouteValue(0);
        updateLfoRate(sampleOffset);
        break;
    case 39:
        preDelayMs = v;
        pushParamWrite(sampleOffset, &w.preDelay, curveTenthsBelow100(v) * sampleRate * 0.001f);
        break;
    case 40:
        depth = v;
        resetRouteValue(1);
        updateDepth(sampleOffset);
        break;
    case 41:
        splitPoint = v;
        updateSplitCoefficient(sampleOffset);
        break;
    case 42:
        // Kept for the High Level case, which reads its sign. Writing the feedback alone leaves
        // chorusLevel as it was, so the order of the two writes matters.
        feedbackValue = f;
        pushParamWrite(sampleOffset, &w.feedback, f);
        break;
    case 43:
        highDamp = v;
        pushParamWrite(sampleOffset, &w.damping, v / 100.0f);
        break;
    case 44:
        pushParamWrite(sampleOffset, &w.lowLevel, f);
        break;
    case 45:
        pushParamWrite(sampleOffset, &w.highLevel, f);
        // The chorus level takes the sign of the feedback as it stands now.
        pushParamWrite(sampleOffset, &w.chorusLevel, feedbackValue < 0.0f ? -f : f);
        break;
    default:
        break;
    }
    return x;
}

void CFx017Dsp::onRouteValueChanged(std::size_t route, std::size_t sampleOffset)
{
    if (route == 0) updateLfoRate(sampleOffset);
    if (route == 1) updateDepth(sampleOffset);
}

void CFx017Dsp::setTempo(float bpm, std::size_t sampleOffset)
{
    CFxDsp::setTempo(bpm, sampleOffset);
    updateLfoRate(sampleOffset);
}

// The delay in samples, the oscillator step and the depth depend on the rate and are derived again
// from stored native values, at offset 0. The base call precedes them because the update methods
// read sampleRate.
void CFx017Dsp::setSampleRate(float fs)
{
    CFxDsp::setSampleRate(fs);
    pushParamWrite(0, &work->preDelay, curveTenthsBelow100(preDelayMs) * fs * 0.001f);
    updateLfoRate(0);
    updateDepth(0);
    pushParamWrite(0, &work->damping, highDamp / 100.0f);
    updateSplitCoefficient(0);
}

// The damped outputs must be cleared together with the rings, since they feed the next frame's
// delay input.
void CFx017Dsp::clearState()
{
    work->damped[0] = work->damped[1] = 0.0f;
    work->phase = 0;
    for (int c = 0; c < 2; ++c) lastInput[c] = lowBand[c] = highBand[c] = 0.0f;
    for (DelayRing& r : ring) r.clear();
}

void CFx017Dsp::reset()
{
    CFxDsp::reset();
    clearState();
}

// The new image also zeroes the oscillator increment, which here lies in the work block, so the
// sweep stands still until updateLfoRate runs again. Split coefficient and waveform are members
// outside it and remain.
void CFx017Dsp::updateMix()
{
    CFxDsp::updateMix();
    *work = initialImage();
    CFxDsp::reset();
    clearState();
}

void CFx017Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SFx017DspRamFx& w = *work;
    runFrame(in, out, n, kFrame,
             [&](const FrameInput& frame, float wet[2])
             {
                 const float c = split;
                 float ringIn[2];
                 for (int ch = 0; ch < 2; ++ch)
                 {
                     const float x = frame.effectInput[ch];
                     // Both filters share one pole at -c, and their outputs add up to the input
                     // exactly, apart from rounding. The low band passes a constant signal at gain
                     // 1 while the high band rejects it. At c = 0 the low band is the mean of the
                     // last two samples.
                     lowBand[ch] = 0.5f * (1.0f + c) * (x + lastInput[ch]) - c * lowBand[ch];
                     highBand[ch] = 0.5f * (1.0f - c) * (x - lastInput[ch]) - c * highBand[ch];
                     lastInput[ch] = x;
                     // The feedback uses the damped output of the previous frame, because the
                     // second loop has not yet updated it. The clamp bounds what circulates even
                     // at high feedback.
                     ringIn[ch] = std::clamp(w.feedback * w.damped[ch] + 2.0f * highBand[ch], -1.0f, w.ringCeiling);
                 }
                 // Advanced once per frame, between the loops, so both channels read the same
                 // oscillator position apart from the right offset.
                 w.phase += static_cast<uint32_t>(w.increment);
                 const uint32_t phases[2] = {w.phase, w.phase + static_cast<uint32_t>(w.rightOffset)};
                 for (int ch = 0; ch < 2; ++ch)
                 {
                     ring[ch].write(ringIn[ch]);
                     const float read = ring[ch].read(lfoWave(sineWave != 0, phases[ch]) * depthCurrent + w.preDelay);
                     dampedStage(w.damped[ch], read, w.damping);
                     // With equal low and high levels the first two terms restore the unsplit
                     // input, scaled by that level. The delayed part has its own signed gain.
                     wet[ch] = w.lowLevel * lowBand[ch] + w.highLevel * highBand[ch] + w.chorusLevel * w.damped[ch];
                 }
             });
}

} // namespace zorv::vortan::effect
