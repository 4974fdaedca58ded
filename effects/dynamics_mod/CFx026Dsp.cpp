/*
 * Delays each channel by a pre-delay plus the weighted sum of two LFOs. Setters keep native values
 * in plain members and queue derived coefficients into the work block with a sample offset;
 * setSampleRate derives them again from those members. In process both LFO phases advance once per
 * frame, the two delay lengths are built from them, and each ring takes the input plus damped
 * feedback and gives back the wet signal.
 */
#include "effects/dynamics_mod/CFx026Dsp.h"

#include "effects/framework/FxOwnParams.h"

#include <algorithm>

namespace zorv::vortan::effect
{

namespace
{

// Columns are lowest, highest and default value in native units. Row 0 is parameter 32, so the row
// order must match the case labels in setOwnParam.
constexpr FxParamRange kRanges[] = {
    {0.0f, 140.0f, 0.0f},      // 32 "L Pre Delay [msec]"
    {0.0f, 140.0f, 0.0f},      // 33 "R Pre Delay [msec]"
    {0.0f, 1.0f, 0.0f},        // 34 "LFO1 Waveform"
    {1.0f, 250.0f, 25.0f},     // 35 "LFO1 Frequency [Hz]"
    {0.0f, 1.0f, 0.0f},        // 36 "LFO2 Waveform"
    {1.0f, 250.0f, 25.0f},     // 37 "LFO2 Frequency [Hz]"
    {0.0f, 1.0f, 0.0f},        // 38 "LFO Phase Sw [degree]"
    {0.0f, 100.0f, 50.0f},     // 39 "Depth1"
    {0.0f, 100.0f, 50.0f},     // 40 "Depth2"
    {-100.0f, 100.0f, -50.0f}, // 41 "Feedback"
    {0.0f, 100.0f, 100.0f},    // 42 "High Damp [%]"
};
constexpr FxOwnParams kParams = ownParams(kRanges, {-100.0f, 100.0f, -50.0f});
constexpr FrameConstants kFrame{1.0f, 1.0f, true, false, FrameCrossFade::WithInput};
constexpr std::size_t kRingLength = 32768;

} // namespace

CFx026Dsp::CFx026Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), work(std::make_unique<SFx026DspRamFx>())
{
    *work = {};
    setParamCount(kLastParam + 1);
    setOwnParams(kRanges, std::size(kRanges));
    setBipolarMix(true);
    setMixLaw(true);
    for (int c = 0; c < 2; ++c) ring[c].attach(slotDelayMemory, c * kRingLength, kRingLength);
}

CFx026Dsp::~CFx026Dsp()
{
    work.reset();
}

float CFx026Dsp::getDefaultParam(std::size_t index)
{
    return kParams.defaultParam(index, CFxDsp::getDefaultParam(index));
}

void CFx026Dsp::updateIncrement(int lfo, std::size_t sampleOffset)
{
    // One source drives both rates, each with its own amount (routes 0 and 1).
    const float a = denormalize(getRouteAmount(static_cast<std::size_t>(lfo)), -125.0f, 125.0f);
    const float hz = curveLfoHzModulated(frequency[lfo], getRouteModValue(0), a);
    pushParamWriteInt(sampleOffset, &work->increment[lfo], toPhaseIncrement(frequencyToPhaseIncrement(hz)));
}

// The depth goes to an aux target, not into the work block; process picks it up through
// stepAuxValue.
void CFx026Dsp::updateDepth(int lfo, std::size_t sampleOffset)
{
    // One source drives both depths, each with its own amount (routes 2 and 3).
    const float a = denormalize(getRouteAmount(2 + static_cast<std::size_t>(lfo)), -100.0f, 100.0f);
    pushAuxTarget(sampleOffset, lfo, curveDelaySamplesModulated(depth[lfo], getRouteModValue(2), a, sampleRate));
}

void CFx026Dsp::updatePreDelay(int channel, std::size_t sampleOffset)
{
    pushParamWrite(sampleOffset, &work->preDelay[channel], curveTenthsBelow100(preDelayMs[channel]) * sampleRate * 0.001f);
}

float CFx026Dsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    SFx026DspRamFx& w = *work;
    switch (index)
    {
    case 32:
    case 33:
        preDelayMs[index - 32] = v;
        updatePreDelay(static_cast<int>(index - 32), sampleOffset);
        break;
    case 34:
    case 36:
        // 34 maps to LFO 0 and 36 to LFO 1. On is stored as -1, and process tests for nonzero.
        pushParamWriteInt(sampleOffset, &w.sineWave[(index - 34) / 2], normalizedToBool(x) ? -1 : 0);
        break;
    case 35:
    case 37:
        frequency[(index - 35) / 2] = v;
        // This has to precede updateIncrement, which reads route 0's value while computing the
        // rate.
        resetRouteValue(0);
        updateIncrement(static_cast<int>(index - 35) / 2, sampleOffset);
        break;
    case 38:
        pushParamWriteInt(sampleOffset, &w.phaseSwitch, normalizedToBool(x) ? -1 : 0);
        break;
    case 39:
    case 40:
        depth[index - 39] = v;
        resetRouteValue(2);
        updateDepth(static_cast<int>(index - 39), sampleOffset);
        break;
    case 41:
        pushParamWrite(sampleOffset, &w.feedback, feedbackGain(v));
        break;
    default:
        highDamp = v;
        pushParamWrite(sampleOffset, &w.follow, 1.0f - v / 100.0f);
        break;
    }
    return x;
}

// Routes 1 and 3 need no case here: they supply amounts, while the moving values come from routes
// 0 and 2, each of which touches both LFOs.
void CFx026Dsp::onRouteValueChanged(std::size_t route, std::size_t sampleOffset)
{
    for (int lfo = 0; lfo < 2; ++lfo)
    {
        if (route == 0) updateIncrement(lfo, sampleOffset);
        if (route == 2) updateDepth(lfo, sampleOffset);
    }
}

void CFx026Dsp::setSampleRate(float fs)
{
    // updatePreDelay and updateDepth read sampleRate, so the base class has to take fs before they
    // run.
    CFxDsp::setSampleRate(fs);
    for (int k = 0; k < 2; ++k)
    {
        updatePreDelay(k, 0);
        updateIncrement(k, 0);
        updateDepth(k, 0);
    }
    pushParamWrite(0, &work->follow, 1.0f - highDamp / 100.0f);
}

void CFx026Dsp::clearState()
{
    SFx026DspRamFx& w = *work;
    w.damped[0] = w.damped[1] = 0.0f;
    w.phase[0] = w.phase[1] = 0;
    for (DelayRing& r : ring) r.clear();
}

void CFx026Dsp::reset()
{
    CFxDsp::reset();
    clearState();
}

void CFx026Dsp::updateMix()
{
    // Zeroing the work block after this call wipes coefficients as well as running state, so
    // pre-delays, feedback and rates stay 0 until writes fill them in again.
    CFxDsp::updateMix();
    *work = {};
    CFxDsp::reset();
    clearState();
}

void CFx026Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SFx026DspRamFx& w = *work;
    runFrame(in, out, n, kFrame,
             [&](const FrameInput& frame, float wet[2])
             {
                 const float d1 = stepAuxValue(0);
                 const float d2 = stepAuxValue(1);
                 float y[2];
                 for (int k = 0; k < 2; ++k)
                 {
                     // Unsigned addition wraps at 2^32, so the phase runs round without overflow
                     // handling.
                     w.phase[k] += static_cast<uint32_t>(w.increment[k]);
                     y[k] = lfoWave(w.sineWave[k] != 0, w.phase[k]);
                 }
                 const bool inverted = w.phaseSwitch != 0;
                 // With y[0] = 0.2 and d1 = 100 the first LFO adds 20 samples on the left; on the
                 // right it adds 20 too, or 80 when inverted, so the sides sweep against each
                 // other.
                 const float delay[2] = {y[1] * d2 + y[0] * d1 + w.preDelay[0],
                                         (inverted ? 1.0f - y[0] : y[0]) * d1 + (inverted ? 1.0f - y[1] : y[1]) * d2 +
                                             w.preDelay[1]};
                 for (int c = 0; c < 2; ++c)
                 {
                     // damped[c] still holds the previous frame's output here, which closes the
                     // feedback loop. The clamp bounds what enters the ring even with strong
                     // feedback.
                     const float ringIn =
                         std::min(kRingInputCeiling, std::max(-1.0f, w.feedback * w.damped[c] + frame.effectInput[c]));
                     ring[c].write(ringIn);
                     // "High Damp" 100 (follow 0) clears the loop rather than freezing it.
                     wet[c] = dampedStage(w.damped[c], ring[c].read(delay[c]), 1.0f - w.follow);
                 }
             });
}

} // namespace zorv::vortan::effect
