/*
 * Mixes six modulated taps of one mono delay line into a stereo pair, with the first tap fed back
 * into the line. Parameter changes are cached in native form and pushed to the work block as
 * delays, level laws and pan gains, so that a new sample rate or route value can be applied
 * without the parameter being set again. Per frame, process steps the smoothed values, writes the
 * line, then reads the taps at delays swept by one shared phase. The first tap's output and the
 * new level targets take effect in the next frame.
 */
#include "effects/delay_reverb/CFx094Dsp.h"

#include "effects/delay_reverb/DelayLineParts.h"
#include "effects/framework/FxOwnParams.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace zorv::vortan::effect
{

namespace
{

// Twice the original 32768, so that the longest read (570 ms, the 10 ms of the largest
// depth, the added sample and the interpolation partner: 55682 samples at 96 kHz) keeps
// its time up to 96 kHz; at higher rates a read is held at the ring's end, never wraps.
constexpr std::size_t kRingLength = 65536;
constexpr float kLevelSmoothing = 0.99609375f; // 1 - 2^-8
// 65534 leaves room for the interpolation partner one sample further on.
constexpr float kLongestDelay = static_cast<float>(kRingLength - 2);

// clang-format off
constexpr FxParamRange kRanges[] = {
    {1.0f, 63.0f, 42.0f},                                             // 32 "LFO Frequency [Hz]"
    {0.0f, 127.0f, 110.0f}, {0.0f, 30.0f, 0.0f}, {0.0f, 3.0f, 3.0f},  // 33..35 "Tap1 (000) [msec]", depth, status
    {0.0f, 127.0f, 100.0f}, {0.0f, 30.0f, 0.0f}, {0.0f, 3.0f, 3.0f},  // 36..38 Tap2 (180)
    {0.0f, 127.0f, 30.0f}, {0.0f, 30.0f, 15.0f}, {0.0f, 3.0f, 0.0f},  // 39..41 Tap3 (060)
    {0.0f, 127.0f, 30.0f}, {0.0f, 30.0f, 15.0f}, {0.0f, 3.0f, 0.0f},  // 42..44 Tap4 (240)
    {0.0f, 127.0f, 20.0f}, {0.0f, 30.0f, 10.0f}, {0.0f, 3.0f, 0.0f},  // 45..47 Tap5 (120)
    {0.0f, 127.0f, 20.0f}, {0.0f, 30.0f, 10.0f}, {0.0f, 3.0f, 0.0f},  // 48..50 Tap6 (300)
    {0.0f, 3.0f, 3.0f},                                               // 51 "Panning Preset"
    {-100.0f, 100.0f, 0.0f},                                          // 52 "Tap1 Feedback"
};

/** {a, b} of "Always On", "Always Off", "On->Off(dm)", "Off->On(dm)". */
constexpr float kStatus[4][2] = {{1.0f, 0.0f}, {0.0f, 0.0f}, {1.0f, -1.0f}, {0.0f, 1.0f}};

/** {left, right} of taps 1..6 per panning preset, n / 32768. */
constexpr int16_t kPanGains[4][kMultitapChorusTaps][2] = {
    {{32767, 0}, {26214, 6553}, {19660, 13107}, {13107, 19660}, {6553, 26214}, {0, 32767}},
    {{32767, 0}, {0, 32767}, {32767, 0}, {0, 32767}, {32767, 0}, {0, 32767}},
    {{32767, 0}, {13107, 19660}, {26214, 6553}, {6553, 26214}, {19660, 13107}, {0, 32767}},
    {{32767, 0}, {0, 32767}, {6553, 26214}, {26214, 6553}, {19660, 13107}, {13107, 19660}},
};

/** Each tap follows the one before it by a sixth of the LFO cycle. */
constexpr float kPhaseOffset[kMultitapChorusTaps] = {
    0.0f, 10922.0f / 32768.0f, 21845.0f / 32768.0f, -1.0f, -21846.0f / 32768.0f, -10923.0f / 32768.0f};
// clang-format on

constexpr FxOwnParams kParams = ownParams(kRanges, {0.0f, 100.0f, 50.0f});

/** Milliseconds of a tap time 0..127: 0..570 ms. */
float tapTimeCurve(float v)
{
    // The segments meet at 50 and 300 ms and rise by 1, 5 and 10 ms per step: 51 gives 55 ms, the
    // default 110 gives 400 ms and 127 gives 570 ms.
    if (v <= 50.0f) return v;
    if (v <= 100.0f) return 5.0f * v - 200.0f;
    return 10.0f * v - 700.0f;
}

} // namespace

// Caches every tap's native default up front, because changing one tap's time or status rewrites
// all six taps from these arrays.
CFx094Dsp::CFx094Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), work(std::make_shared<SFx094DspRamFx>())
{
    *work = SFx094DspRamFx{};
    work->ring.attach(slotDelayMemory, 0, kRingLength);
    setParamCount(kLastParam + 1);
    setOwnParams(kRanges, std::size(kRanges));
    lfoHz = curveRate3Seg(kParams.nativeDefault(kParamFrequency));
    feedback = kParams.nativeDefault(kParamFeedback) * 0.01f;
    preset = static_cast<int>(kParams.nativeDefault(kParamPreset));
    for (std::size_t t = 0; t < kMultitapChorusTaps; ++t)
    {
        // Each tap owns three consecutive parameters: time, depth and status. For t = 2 the time
        // is parameter 39 and the status 41.
        timeMs[t] = tapTimeCurve(kParams.nativeDefault(kParamTap1Time + 3 * t));
        status[t] = static_cast<int>(kParams.nativeDefault(kParamTap1Time + 3 * t + 2));
    }
    setMixLaw(true);
}

CFx094Dsp::~CFx094Dsp()
{
    work.reset();
}

// Parameters 16 and 18 are written twice, first to 4 or 6 and then under their own index, whose
// result is returned. A direct write to 4 or 6 lasts until the next write to 16 or 18.
float CFx094Dsp::setCommonParam(std::size_t index, float x, std::size_t sampleOffset)
{
    // The Wet/Dry modulation follows route 0's source.
    if (index == 16) CFxDsp::setCommonParam(4, x, sampleOffset);
    if (index == 18) CFxDsp::setCommonParam(6, x, sampleOffset);
    return CFxDsp::setCommonParam(index, x, sampleOffset);
}

// x is the normalized value and v the native one. Stepped parameters are rebuilt from x as
// integers, while depth and feedback use v directly. x is returned in every case.
float CFx094Dsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    const FxParamRange& r = kParams.range(index);
    SFx094DspRamFx& w = *work;
    if (index == kParamFrequency)
    {
        lfoHz = curveRate3Seg(static_cast<float>(denormalizeToInt(x, r.minimum, r.maximum)));
        pushParamWrite(sampleOffset, &w.increment, lfoHz * 4.0f / sampleRate);
        return x;
    }
    if (index == kParamPreset)
    {
        // The clamp protects the index into the pan table.
        preset = std::clamp(denormalizeToInt(x, r.minimum, r.maximum), 0, 3);
        updateTaps(sampleOffset);
        return x;
    }
    if (index == kParamFeedback)
    {
        feedback = v * 0.01f;
        resetRouteValue(0);
        updateFeedback(sampleOffset);
        return x;
    }
    // Index 40 gives 7 / 3, so t = 2 with remainder 1: the depth of Tap3. The three cases above
    // must return first, since the preset and the feedback would give t = 6, past the last tap.
    const std::size_t t = (index - kParamTap1Time) / 3;
    switch ((index - kParamTap1Time) % 3)
    {
    case 0:
        timeMs[t] = tapTimeCurve(static_cast<float>(denormalizeToInt(x, r.minimum, r.maximum)));
        updateBaseDelays(sampleOffset);
        break;
    case 1:
        // The range 0..30 is rescaled to percent, so the default 15 of the later taps enters the
        // curve as 50.
        pushParamWrite(sampleOffset, &w.depth[t], curveDepth12(v / 30.0f * 100.0f, sampleRate));
        break;
    default:
        status[t] = std::clamp(denormalizeToInt(x, r.minimum, r.maximum), 0, 3);
        updateTaps(sampleOffset);
        break;
    }
    return x;
}

float CFx094Dsp::getDefaultParam(std::size_t index)
{
    return kParams.defaultParam(index, CFxDsp::getDefaultParam(index));
}

void CFx094Dsp::updateTaps(std::size_t sampleOffset)
{
    SFx094DspRamFx& w = *work;
    for (int t = 0; t < kMultitapChorusTaps; ++t)
    {
        // process forms each level as base + slope * m, so "On->Off(dm)" at m = 0.25 aims at 1 -
        // 0.25 = 0.75.
        pushParamWrite(sampleOffset, &w.base[t], kStatus[status[t]][0]);
        pushParamWrite(sampleOffset, &w.slope[t], kStatus[status[t]][1]);
        // In every preset a tap's two gains add up to 32767, so panning moves a tap without
        // changing their sum.
        pushParamWrite(sampleOffset, &w.left[t], static_cast<float>(kPanGains[preset][t][0]) / 32768.0f);
        pushParamWrite(sampleOffset, &w.right[t], static_cast<float>(kPanGains[preset][t][1]) / 32768.0f);
    }
}

// The second target carries the raw route value, which process uses as m for the tap levels. One
// call therefore refreshes both the feedback and the status modulation.
void CFx094Dsp::updateFeedback(std::size_t sampleOffset)
{
    pushAuxTarget(sampleOffset, 0, modulatedFeedback(feedback, getRouteAmount(0), getRouteModValue(0)));
    pushAuxTarget(sampleOffset, 1, getRouteModValue(0));
}

void CFx094Dsp::updateBaseDelays(std::size_t sampleOffset)
{
    // The extra sample keeps the delay at 1 or more when the time is 0. At 48 kHz, 400 ms becomes
    // 19201 samples.
    for (int t = 0; t < kMultitapChorusTaps; ++t)
        pushParamWrite(sampleOffset, &work->baseDelay[t], timeMs[t] * sampleRate * 0.001f + 1.0f);
}

void CFx094Dsp::setSampleRate(float fs)
{
    // The base call comes first because updateBaseDelays reads the sampleRate member rather than
    // fs.
    CFxDsp::setSampleRate(fs);
    pushParamWrite(0, &work->increment, lfoHz * 4.0f / fs);
    updateFeedback(0);
    updateBaseDelays(0);
}

void CFx094Dsp::clearState()
{
    work->ring.clear();
    work->phase = 0.0f;
    work->feedbackSample = 0.0f;
    // Levels jump to their targets, so the taps do not glide in from old values after a reset.
    std::copy(std::begin(levelTarget), std::end(levelTarget), std::begin(level));
}

void CFx094Dsp::reset()
{
    CFxDsp::reset();
    clearState();
}

void CFx094Dsp::updateMix()
{
    CFxDsp::updateMix();
    CFxDsp::reset();
    clearState();
}

void CFx094Dsp::onRouteValueChanged(std::size_t route, std::size_t sampleOffset)
{
    if (route == 0) updateFeedback(sampleOffset);
}

void CFx094Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SFx094DspRamFx& w = *work;
    // Without delay memory there is no line to read, so both outputs are filled with silence, the
    // dry signal included.
    if (w.ring.data == nullptr)
    {
        std::fill(out[0], out[0] + n, 0.0f);
        std::fill(out[1], out[1] + n, 0.0f);
        return;
    }
    constexpr FrameConstants kFrame{1.0f, 1.0f, false, false, FrameCrossFade::WithInput};
    runFrame(in, out, n, kFrame,
             [this, &w](const FrameInput& f, float wet[2])
             {
                 // The tap levels glide toward targets this algorithm sets each frame, so
                 // they are stepped here rather than by the frame.
                 for (std::size_t t = 0; t < kMultitapChorusTaps; ++t)
                     stepSmoother(levelTarget[t], level[t], kLevelSmoothing);
                 const float gain = stepAuxValue(0);
                 const float m = stepAuxValue(1);
                 // feedbackSample is the first tap as read in the previous frame, because this
                 // frame's input must be in the ring before the taps are read. Clipping the sum
                 // bounds what circulates in the loop.
                 const float u = clip(0.5f * (f.effectInput[0] + f.effectInput[1]) + gain * w.feedbackSample);
                 w.phase += w.increment;
                 // The phase covers a span of 2, from -1 to 1, so wrapping subtracts 2.
                 if (w.phase > 1.0f) w.phase -= 2.0f;
                 w.ring.write(u);
                 float l = 0.0f, r = 0.0f;
                 for (int t = 0; t < kMultitapChorusTaps; ++t)
                 {
                     // The absolute value of the wrapped angle is a triangle from 0 to 1. At phase
                     // 0 the first tap sits at 0 and the fourth, offset by -1, at 1: one is at its
                     // shortest delay while the other is at its longest.
                     float theta = w.phase - kPhaseOffset[t];
                     while (theta > 1.0f) theta -= 2.0f;
                     while (theta < -1.0f) theta += 2.0f;
                     const float d =
                         std::clamp(std::fabs(theta) * w.depth[t] + w.baseDelay[t], 1.0f, kLongestDelay);
                     const float y = w.ring.read(d);
                     // Taken before level and pan, so the feedback keeps running even when the
                     // first tap's status silences it in the mix.
                     if (t == 0) w.feedbackSample = y;
                     float target = w.base[t] + w.slope[t] * m;
                     // A law of 1 - m reaches 2 at m = -1; such a target becomes silence instead
                     // of a doubled tap.
                     if (target > 1.99f) target = 0.0f;
                     // The smoother has already run in this frame, so the new target starts to act
                     // in the next one.
                     levelTarget[t] = target;
                     l += y * level[t] * w.left[t];
                     r += y * level[t] * w.right[t];
                 }
                 wet[0] = l;
                 wet[1] = r;
             });
}

} // namespace zorv::vortan::effect
