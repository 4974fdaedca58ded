/*
 * A stereo delay with damped feedback, an LFO on the delay lengths and a fade that can move both
 * the LFO speed and the dry and wet gains. One envelope, raised to the fourth power, scales a span
 * that is added to a start value: fadeIncrement to baseIncrement, drySpan to dryStart, wetSpan to
 * wetStart. The setters compute these pairs, so a fade target that is switched off is simply a
 * span of 0. process runs its own sample loop: due writes first, then smoothers and fade, then the
 * two channels.
 */
#include "effects/dynamics_mod/CFx028Dsp.h"

#include "effects/framework/FxOwnParams.h"

#include <algorithm>
#include <cmath>

namespace zorv::vortan::effect
{

namespace
{

constexpr FxParamRange kRanges[] = {
    {1.0f, 100.0f, 20.0f},     // 32 "Fade-In Rate"
    {0.0f, 2000.0f, 50.0f},    // 33 "Fade-In Delay [msec]"
    {0.0f, 1.0f, 1.0f},        // 34 "LFO Waveform"
    {-100.0f, 100.0f, -50.0f}, // 35 "LFO Shape"
    {-180.0f, 180.0f, 180.0f}, // 36 "LFO Phase [degree]"
    {0.0f, 1.0f, 1.0f},        // 37 "LFO Frequency Mod"
    {1.0f, 230.0f, 5.0f},      // 38 "LFO Frequency [Hz]"
    {0.0f, 500.0f, 400.0f},    // 39 "L Delay Time [msec]"
    {0.0f, 500.0f, 400.0f},    // 40 "R Delay Time [msec]"
    {0.0f, 200.0f, 15.0f},     // 41 "Depth"
    {-100.0f, 100.0f, 50.0f},  // 42 "Feedback"
    {0.0f, 100.0f, 0.0f},      // 43 "High Damp [%]"
    {0.0f, 1.0f, 1.0f},        // 44 "Wet/Dry Mod"
};
constexpr FxOwnParams kParams = ownParams(kRanges, {-100.0f, 100.0f, 5.0f});
constexpr std::size_t kRingLength = 32768;
// Share of the old LFO value kept per sample at 48 kHz, 1 - 15/32768; setSampleRate rescales it
// for other rates.
constexpr float kLfoSmoothing = 0.999542236328125f;
constexpr int32_t kCounterLimit = 8388607;
/** Phase units per hertz at 48 kHz, over 256. */
constexpr float kIncrementPerHz = 32768.0f * 100.0f / 9375.0f;

/** The phase increment of h hertz at 48 kHz over 256, plus one. */
int32_t incrementOf(float hz)
{
    // 1 Hz gives 349.53 + 1, cut to 350. 0.02 Hz gives 7.99, cut to 7, the smallest step
    // updateLfoIncrements lets a fade end on. Its results are multiplied by 256 there to get the
    // real increment.
    return static_cast<int32_t>(std::trunc(hz * kIncrementPerHz + 1.0f));
}

SFx028DspRamFx initialImage()
{
    SFx028DspRamFx image{};
    // A coefficient of 0 would switch the LFO smoothing off, so the image starts with the 48 kHz
    // value.
    image.lfoSmoothing[0] = image.lfoSmoothing[1] = kLfoSmoothing;
    return image;
}

} // namespace

CFx028Dsp::CFx028Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), work(std::make_unique<SFx028DspRamFx>())
{
    *work = {};
    setParamCount(kLastParam + 1);
    setOwnParams(kRanges, std::size(kRanges));
    setBipolarMix(true);
    setMixLaw(true);
    for (int c = 0; c < 2; ++c) ring[c].attach(slotDelayMemory, c * kRingLength, kRingLength);
}

CFx028Dsp::~CFx028Dsp()
{
    work.reset();
}

float CFx028Dsp::getDefaultParam(std::size_t index)
{
    return kParams.defaultParam(index, CFxDsp::getDefaultParam(index));
}

// A gate struck again while the trigger is still nonzero would not restart the count by itself,
// which is why the counter is written here too.
void CFx028Dsp::updateTrigger(std::size_t sampleOffset)
{
    const std::size_t source = getRouteSource(0);
    const float b = getRouteModValue(0);
    const float trigger = autoFadeTrigger(source, b);
    pushParamWrite(sampleOffset, &work->trigger, trigger);
    // A gate at full value restarts the wait.
    if (source >= kSourceGate1 && source <= kSourceGate2Damper && b == 1.0f)
        pushParamWriteInt(sampleOffset, &work->counter, 0);
}

void CFx028Dsp::updateDepth(std::size_t sampleOffset)
{
    const float d = curveDelaySamples(depth, sampleRate);
    pushParamWrite(sampleOffset, &work->depth[0], d);
    pushParamWrite(sampleOffset, &work->depth[1], d);
}

void CFx028Dsp::updateLfoIncrements(std::size_t sampleOffset)
{
    const float f0 = std::clamp(curveRate4Seg(frequency), 0.02f, 20.0f);
    const float a = curveSignedRate4Seg(denormalize(getRouteAmount(1), -115.0f, 115.0f));
    int32_t base = 0, fade = 0;
    if (frequencyMod)
    {
        const int32_t m = incrementOf(f0);
        int32_t g = incrementOf(std::clamp(a, -20.0f, 20.0f));
        // At 5 Hz m is 1748; an amount of -20 Hz gives g = -6989, which is raised to 7 - 1748 =
        // -1741.
        if (m + g < 7) g = 7 - m; // the fade never ends below the slowest speed
        base = 256 * m;
        fade = 256 * g;
    }
    else
    {
        const float e = getRouteModValue(1);
        // The route value scales the amount directly here, and the fade part stays 0. The sum can
        // be negative; process floors the total at 0.
        base = 256 * static_cast<int32_t>(std::trunc(a * kIncrementPerHz * e + f0 * kIncrementPerHz + 1.0f));
    }
    pushParamWriteInt(sampleOffset, &work->baseIncrement, base);
    pushParamWriteInt(sampleOffset, &work->fadeIncrement, fade);
}

void CFx028Dsp::updateFadeGains(std::size_t sampleOffset)
{
    // When the fade moves the mix, it starts from the unmodulated setting; otherwise the modulated
    // mix is used and both spans stay 0.
    const float mix0 = mixMod ? getMixValue() : getModulatedMix();
    pushParamWrite(sampleOffset, &dryStart, dryGainLaw(mix0));
    pushParamWrite(sampleOffset, &wetStart, wetGainLaw(mix0));
    float dry = 0.0f, wet = 0.0f;
    if (mixMod)
    {
        // Parameter 5 is stretched from 0..1 to -1..1: with mix0 at 0.8 and parameter 5 at 0.75
        // the end is 1.3, clamped to 1.
        const float mix1 = std::clamp(mix0 + (2.0f * CFxDsp::getParam(5) - 1.0f), -1.0f, 1.0f);
        // The spans are differences of gains, not of mix positions, so at full fade start plus
        // span lands on the gain for mix1.
        dry = dryGainLaw(mix1) - dryGainLaw(mix0);
        wet = wetGainLaw(mix1) - wetGainLaw(mix0);
    }
    pushParamWrite(sampleOffset, &drySpan, dry);
    pushParamWrite(sampleOffset, &wetSpan, wet);
}

void CFx028Dsp::onMixAmountChanged(std::size_t sampleOffset)
{
    updateFadeGains(sampleOffset);
}

void CFx028Dsp::onMixGainsChanged(std::size_t sampleOffset)
{
    updateFadeGains(sampleOffset);
}

void CFx028Dsp::updateDelays(std::size_t sampleOffset)
{
    for (int c = 0; c < 2; ++c) pushParamWrite(sampleOffset, &work->delay[c], delayMs[c] * sampleRate * 0.001f);
}

void CFx028Dsp::updateFade(std::size_t sampleOffset)
{
    pushParamWrite(sampleOffset, &work->fadeSlope, autoFadeSlope(fadeRate, sampleRate));
    pushParamWriteInt(sampleOffset, &work->fadeDelay, static_cast<int32_t>(std::trunc(fadeDelayMs * sampleRate * 0.001f)));
}

void CFx028Dsp::updateDamping(std::size_t sampleOffset)
{
    for (float& k : work->damping) pushParamWrite(sampleOffset, &k, highDamp / 100.0f);
}

float CFx028Dsp::setCommonParam(std::size_t index, float x, std::size_t sampleOffset)
{
    const float result = CFxDsp::setCommonParam(index, x, sampleOffset);
    // The base call comes first because both updates read the route settings back. 16 to 18
    // concern route 0, the trigger, and 20 to 22 route 1, the LFO speed.
    if (index >= 16 && index <= 18) updateTrigger(sampleOffset);
    if (index >= 20 && index <= 22) updateLfoIncrements(sampleOffset);
    return result;
}

float CFx028Dsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    SFx028DspRamFx& w = *work;
    switch (index)
    {
    case 32:
        fadeRate = v * 0.01f;
        updateFade(sampleOffset);
        break;
    case 33:
        fadeDelayMs = v;
        updateFade(sampleOffset);
        break;
    case 34:
        for (int32_t& f : w.sineWave) pushParamWriteInt(sampleOffset, &f, v != 0.0f ? -1 : 0);
        break;
    case 35:
        for (float& s : w.shape) pushParamWrite(sampleOffset, &s, v * 0.01f);
        break;
    case 36:
        // Degrees become half cycles: 90 gives 0.5 and 180 gives 1. process subtracts the offset,
        // so a positive angle puts the right LFO behind the left.
        pushParamWriteInt(sampleOffset, &w.rightOffset, static_cast<int32_t>(phaseFromHalfCycles(v / 180.0f)));
        break;
    case 37:
        frequencyMod = v != 0.0f;
        if (frequencyMod) resetRouteValue(1);
        updateLfoIncrements(sampleOffset);
        break;
    case 38:
        frequency = v;
        updateLfoIncrements(sampleOffset);
        break;
    case 39:
    case 40:
        delayMs[index - 39] = v;
        updateDelays(sampleOffset);
        break;
    case 41:
        depth = v;
        updateDepth(sampleOffset);
        break;
    case 42:
        for (float& g : w.feedback) pushParamWrite(sampleOffset, &g, feedbackGain(v));
        break;
    case 43:
        highDamp = v;
        updateDamping(sampleOffset);
        break;
    default:
        mixMod = v != 0.0f;
        if (mixMod) resetMixSourceValue();
        updateFadeGains(sampleOffset);
        break;
    }
    return x;
}

void CFx028Dsp::setSampleRate(float fs)
{
    CFxDsp::setSampleRate(fs);
    updateDelays(0);
    updateFade(0);
    updateLfoIncrements(0);
    updateDepth(0);
    updateDamping(0);
    // The exponent keeps the smoothing time the same: at 96 kHz it is 0.5, so two steps keep as
    // much as one at 48 kHz.
    const float k = std::pow(kLfoSmoothing, 48000.0f / fs);
    for (float& s : work->lfoSmoothing) pushParamWrite(0, &s, k);
}

void CFx028Dsp::clearState()
{
    SFx028DspRamFx& w = *work;
    for (int c = 0; c < 2; ++c) w.lastOut[c] = w.dampState[c] = w.lfo[c] = 0.0f;
    w.fadeEnvelope = 0.0f;
    w.phase = 0;
    w.counter = 0;
    // The gains start on their unfaded values, so nothing glides in from an earlier fade.
    dryCurrent = dryStart;
    wetCurrent = wetStart;
    for (DelayRing& r : ring) r.clear();
}

void CFx028Dsp::reset()
{
    CFxDsp::reset();
    clearState();
}

void CFx028Dsp::updateMix()
{
    CFxDsp::updateMix();
    *work = initialImage();
    CFxDsp::reset();
    clearState();
}

void CFx028Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SFx028DspRamFx& w = *work;
    SFxDspRam& r = getRam();
    for (std::size_t i = 0; i < n; ++i)
    {
        applyDueWrites(i);
        stepSmoothers();
        stepFrameValues();
        const float inputGain = r.frameValue[1], outputGain = r.frameValue[2], bypass = r.frameValue[0];

        w.counter = w.trigger != 0.0f ? std::min(std::max(w.counter + 1, 0), kCounterLimit) : 0;
        // The counter is 0 without a trigger and 1 on its first frame, so a delay of 0 starts the
        // fade at once, and releasing the trigger empties the envelope in one frame.
        w.fadeEnvelope = w.counter <= w.fadeDelay ? 0.0f : std::min(w.fadeEnvelope + w.fadeSlope, 1.0f);
        const float f2 = w.fadeEnvelope * w.fadeEnvelope, f4 = f2 * f2;
        // Each frame closes 1/256 of the gap to the target, which smooths the jump when the
        // envelope falls to 0.
        dryCurrent += (dryStart + f4 * drySpan - dryCurrent) / 256.0f;
        wetCurrent += (wetStart + f4 * wetSpan - wetCurrent) / 256.0f;
        const int64_t t = std::max<int64_t>(
            0, int64_t{w.baseIncrement} + static_cast<int64_t>(static_cast<float>(w.fadeIncrement) * f4));
        w.phase += static_cast<uint32_t>(t);
        const uint32_t phases[2] = {w.phase, w.phase - static_cast<uint32_t>(w.rightOffset)};
        for (int c = 0; c < 2; ++c)
        {
            const float raw = c == 0 ? in[0][i] : in[1][i];
            const float x = clip(raw * inputGain);
            const float v = lfoWave(w.sineWave[c] != 0, phases[c]);
            const float s = w.shape[c];
            // Bends the wave while keeping its ends: v = 0 gives 0 and v = 1 gives 1, whereas v =
            // 0.5 gives 0.75 for s = 1 and 0.25 for s = -1.
            float y = (s + 1.0f) * v - s * v * v;
            y += (w.lfo[c] - y) * w.lfoSmoothing[c];
            w.lfo[c] = y;
            // Filters the previous frame's delay output for the feedback; the wet signal is taken
            // from lastOut, undamped.
            dampedStage(w.dampState[c], w.lastOut[c], w.damping[c]);
            ring[c].write(clip(w.dampState[c] * w.feedback[c] + x));
            w.lastOut[c] = ring[c].read(y * w.depth[c] + w.delay[c]);
            const float mixed = clip((dryCurrent * x + wetCurrent * w.lastOut[c]) * outputGain);
            // raw is taken before input gain and clipping, so at bypass 1 the input passes
            // unaltered.
            out[c][i] = mixed * (1.0f - bypass) + bypass * raw;
        }
    }
}

} // namespace zorv::vortan::effect
