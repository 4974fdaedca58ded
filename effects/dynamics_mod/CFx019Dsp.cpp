/*
 * Thickens a mono sum of the input by reading one short delay line at three moving points. Two
 * free-running phase counters, one slow and one fast, are advanced once per sample, and the three
 * taps look at both with the same quarter-cycle shifts. Speed and depth can be modulated by routes
 * 0 and 1, and their setters and the route callback share the same update helpers. Depth reaches
 * the audio through a registered smoother, the other values straight from the write queue.
 */
#include "effects/dynamics_mod/CFx019Dsp.h"

#include "effects/framework/FxOwnParams.h"

#include <algorithm>
#include <cmath>

namespace zorv::vortan::effect
{

namespace
{

constexpr FxParamRange kRanges[] = {
    {1.0f, 100.0f, 50.0f}, // 32 "Speed"
    {0.0f, 100.0f, 50.0f}, // 33 "Depth"
    {0.0f, 100.0f, 50.0f}, // 34 "Shimmer"
};
constexpr FxOwnParams kParams = ownParams(kRanges, {0.0f, 100.0f, 50.0f});
constexpr FrameConstants kFrame{1.0f, 1.0f, true, false, FrameCrossFade::WithInput};
// The base delay is 20 ms, 960 samples at 48 kHz and 3840 at 192 kHz, which leaves the rest for
// the sweep.
constexpr std::size_t kRingLength = 8192;
// Equal to 1 - 1 / 4096.
constexpr float kDepthSmoothing = 0.999755859375f;
// The full 32-bit range is one LFO cycle, so phase sums wrap by themselves.
constexpr uint32_t kQuarterCycle = 0x40000000u;

} // namespace

CFx019Dsp::CFx019Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), work(std::make_unique<SFx019DspRamFx>())
{
    setParamCount(kLastParam + 1);
    setOwnParams(kRanges, std::size(kRanges));
    setMixLaw(true);
    ring.attach(slotDelayMemory, 0, kRingLength);
    // Depth writes go to depthTarget, while process reads depthCurrent.
    registerSmoother(&depthTarget, &depthCurrent, kDepthSmoothing);
}

CFx019Dsp::~CFx019Dsp()
{
    work.reset();
}

float CFx019Dsp::getDefaultParam(std::size_t index)
{
    return kParams.defaultParam(index, CFxDsp::getDefaultParam(index));
}

void CFx019Dsp::updateSpeed(std::size_t sampleOffset)
{
    const float a = denormalize(getRouteAmount(0), -115.0f, 115.0f);
    // The lower limit of 1 keeps h at 0.5 or above, so the divisions below do not meet zero.
    const float h = std::clamp(speed + a * getRouteModValue(0), 1.0f, 100.0f) * 0.5f;
    // Increments that do not depend on the sample rate: h / 100 Hz at 48 kHz, and the
    // shimmer 70 / 3 times faster.
    const float slowHz = 1.0f / ((2.0f / (h / 9375.0f * 0.00390625f)) / sampleRate);
    // Speed 50 without modulation gives h = 25: 0.25 Hz for the slow LFO and about 5.83 Hz for the
    // shimmer at 48 kHz. Both double at 96 kHz.
    const float fastHz = 1.0f / ((2.0f / (h * 70.0f / 3.0f / 9375.0f * 0.00390625f)) / sampleRate);
    pushParamWriteInt(sampleOffset, &slowIncrement, toPhaseIncrement(frequencyToPhaseIncrement(slowHz)));
    pushParamWriteInt(sampleOffset, &fastIncrement, toPhaseIncrement(frequencyToPhaseIncrement(fastHz)));
}

void CFx019Dsp::updateDepth(std::size_t sampleOffset)
{
    const float a = denormalize(getRouteAmount(1), -100.0f, 100.0f);
    // Modulation that would take the depth negative stops at 0: 50 with an offset of -80 gives 0.
    pushParamWrite(sampleOffset, &depthTarget, curveDepth30(std::max(0.0f, depth + a * getRouteModValue(1)), sampleRate));
}

float CFx019Dsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    switch (index)
    {
    case 32:
        speed = v;
        resetRouteValue(0);
        updateSpeed(sampleOffset);
        break;
    case 33:
        depth = v;
        resetRouteValue(1);
        updateDepth(sampleOffset);
        break;
    default:
        // Zero switches the shimmer off outright, because the formula has an offset and would
        // leave about 0.0047. A setting of 50 gives 645 / 32767, about 0.02, and 100 about 0.035,
        // small beside the slow LFO's weight of 0.5.
        pushParamWrite(sampleOffset, &shimmerWeight,
                       v != 0.0f ? std::trunc((v * 98301.0f + 1540049.0f) / 10000.0f) / 32767.0f : 0.0f);
        break;
    }
    return x;
}

void CFx019Dsp::onRouteValueChanged(std::size_t route, std::size_t sampleOffset)
{
    if (route == 0) updateSpeed(sampleOffset);
    if (route == 1) updateDepth(sampleOffset);
}

void CFx019Dsp::setSampleRate(float fs)
{
    CFxDsp::setSampleRate(fs);
    pushParamWrite(0, &baseDelay, fs * 960.0f / 48000.0f);
    // Both helpers read the stored sampleRate, so the base class call has to precede them.
    updateSpeed(0);
    updateDepth(0);
}

void CFx019Dsp::clearState()
{
    ring.clear();
    slowPhase = fastPhase = 0;
}

void CFx019Dsp::reset()
{
    CFxDsp::reset();
    clearState();
}

void CFx019Dsp::updateMix()
{
    // There is no work block to wipe here, so increments, base delay and shimmer weight keep their
    // values.
    CFxDsp::updateMix();
    CFxDsp::reset();
    clearState();
}

void CFx019Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    runFrame(in, out, n, kFrame,
             [&](const FrameInput& frame, float wet[2])
             {
                 slowPhase += static_cast<uint32_t>(slowIncrement);
                 fastPhase += static_cast<uint32_t>(fastIncrement);
                 ring.write((frame.effectInput[0] + frame.effectInput[1]) * 0.5f);
                 float tap[3];
                 for (int t = 0; t < 3; ++t)
                 {
                     // For the first tap, -1 converts to the largest uint32_t and the product
                     // wraps to 0xC0000000, three quarters forward, which is the same as -90
                     // degrees.
                     const uint32_t o = static_cast<uint32_t>(t - 1) * kQuarterCycle; // -90, 0, +90 degrees
                     const float d = (lfoTriangle(fastPhase + o) * shimmerWeight + lfoTriangle(slowPhase + o) * 0.5f) *
                                         depthCurrent +
                                     baseDelay;
                     tap[t] = ring.read(d);
                 }
                 // The middle tap goes to both sides and the outer taps to one side, which makes
                 // the stereo difference.
                 wet[0] = (tap[0] + tap[1]) * 0.7f;
                 wet[1] = (tap[2] + tap[1]) * 0.7f;
             });
}

} // namespace zorv::vortan::effect
