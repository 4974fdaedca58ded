/*
 * An envelope, taken from the input or from a gate, decides with hysteresis whether new sound
 * enters the ring or the old content circulates. A count of recorded frames, scaled by the
 * controller, becomes a smoothed position, and that position plus the time since recording stopped
 * gives the read offset. A second, faster smoothing of the controller detects movement and fades
 * the ring's output in. The setters queue coefficients and weights for process(), whose steps
 * depend on values from earlier frames, so their order matters.
 */
#include "effects/dynamics_mod/CFx031Dsp.h"

#include "effects/framework/FxOwnParams.h"

#include <algorithm>
#include <cmath>

namespace zorv::vortan::effect
{

namespace
{

constexpr FxParamRange kRanges[] = {
    {0.0f, 100.0f, 50.0f}, // 32 "Scratch Response"
    {0.0f, 1.0f, 1.0f},    // 33 "Envelope Select"
    {0.0f, 100.0f, 50.0f}, // 34 "Threshold"
    {0.0f, 100.0f, 10.0f}, // 35 "Response"
    {0.0f, 2.0f, 0.0f},    // 36 "Direct Mix"
};
constexpr FxOwnParams kParams = ownParams(kRanges, {0.0f, 100.0f, 100.0f});
constexpr float kHeadroom = 3.2768f;
constexpr FrameConstants kFrame{kHeadroom, 1.0f / kHeadroom, true, true, FrameCrossFade::WithInput};
constexpr std::size_t kRingLength = 65536;
constexpr int64_t kFullScale23 = 8388607;

} // namespace

CFx031Dsp::CFx031Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), work(std::make_unique<SFx031DspRamFx>())
{
    *work = {};
    setParamCount(kLastParam + 1);
    setOwnParams(kRanges, std::size(kRanges));
    setMixLaw(true);
    ring.attach(slotDelayMemory, 0, kRingLength);
}

CFx031Dsp::~CFx031Dsp()
{
    work.reset();
}

float CFx031Dsp::getDefaultParam(std::size_t index)
{
    return kParams.defaultParam(index, CFxDsp::getDefaultParam(index));
}

void CFx031Dsp::updateResponse(std::size_t sampleOffset)
{
    const float scale = 48000.0f / sampleRate, v = scratchResponse;
    // At 48 kHz the default 50 gives 17/32768 for the position and 129/32768 for the control, so
    // movement is detected well before the position arrives. Higher values make both faster.
    pushParamWrite(sampleOffset, &work->positionSmoothing,
                   1.0f - std::pow((32767.0f - v * 16.0f / 50.0f) / 32768.0f, scale));
    pushParamWrite(sampleOffset, &work->controlSmoothing,
                   1.0f - std::pow((32767.0f - v * 128.0f / 50.0f) / 32768.0f, scale));
}

void CFx031Dsp::updateDecay(std::size_t sampleOffset)
{
    const float v = response;
    // A higher response means a smaller factor and a quicker release, with triple the slope from
    // 40 on. The default 10 gives 32749/32768, a time constant of about 1725 samples at 48 kHz.
    const float base = (v < 40.0f ? 32759.0f : 32719.0f) - (v < 40.0f ? v : 3.0f * v);
    pushParamWrite(sampleOffset, &work->decay, std::pow(base / 32768.0f, 48000.0f / sampleRate));
}

float CFx031Dsp::setCommonParam(std::size_t index, float x, std::size_t sampleOffset)
{
    SFx031DspRamFx& w = *work;
    // The gate's value counts only while the envelope follows the gate.
    if (index == 22 && fromInput) return x;
    const float result = CFxDsp::setCommonParam(index, x, sampleOffset);
    // With no controller the value rests at 1, so the position follows the full recorded length. A
    // connected controller is inverted: its 0 gives 1 and its 1 gives 0.
    if (index == 16 && getRouteSource(0) == kSourceOff) pushParamWrite(sampleOffset, &w.control, 1.0f);
    if (index == 18) pushParamWrite(sampleOffset, &w.control, 1.0f - CFxDsp::getParam(18));
    // Removing the source closes the gate; otherwise its last value would keep the ring recording.
    if (index == 20 && getRouteSource(1) == kSourceOff) pushParamWrite(sampleOffset, &w.gate, 0.0f);
    if (index == 22) pushParamWrite(sampleOffset, &w.gate, getRouteModValue(1) > 0.5f ? 1.0f : 0.0f);
    return result;
}

float CFx031Dsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    SFx031DspRamFx& w = *work;
    switch (index)
    {
    case 32:
        scratchResponse = v;
        updateResponse(sampleOffset);
        break;
    case 33:
        fromInput = normalizedToBool(x);
        pushParamWriteInt(sampleOffset, &w.fromInput, fromInput ? -1 : 0);
        break;
    case 34:
        // The threshold setting scales the detector's gain and leaves the trigger level alone: 0
        // gives 1, 50 about 0.51 and 100 about 0.02.
        pushParamWrite(sampleOffset, &w.sensitivity, 1.0f - v * 0.0097964415f);
        break;
    case 35:
        response = v;
        updateDecay(sampleOffset);
        break;
    default:
    {
        const int mode = kParams.nativeInt(index, x); // 0 "Always On", 1 "Always Off", 2 "Cross Fade"
        // "Always Off" leaves both weights at 0, so no direct signal is added.
        pushParamWrite(sampleOffset, &w.constantWeight, mode == 0 ? 1.0f : 0.0f);
        pushParamWrite(sampleOffset, &w.crossFadeWeight, mode == 2 ? 1.0f : 0.0f);
        break;
    }
    }
    return x;
}

void CFx031Dsp::setSampleRate(float fs)
{
    // The base class goes first because updateDecay() and updateResponse() read sampleRate.
    CFxDsp::setSampleRate(fs);
    const float scale = 48000.0f / fs;
    SFx031DspRamFx& w = *work;
    w.threshold = std::pow(0.0999755859375f, scale);
    w.hysteresis = std::pow(0.04998779296875f, scale);
    // At 48 kHz this is 1/512 per frame, so the scratched sound fades in and out over roughly 10
    // ms.
    w.motionSmoothing = 1.0f - std::pow(0.998046875f, scale);
    updateDecay(0);
    updateResponse(0);
}

void CFx031Dsp::clearState()
{
    SFx031DspRamFx& w = *work;
    ring.clear();
    w.envelope = w.triggerState = w.position = w.smoothedControl = w.motion = 0.0f;
    w.offCounter = 0;
    w.onCounter = w.onCounterBefore = w.wasOn = 0;
}

void CFx031Dsp::reset()
{
    CFxDsp::reset();
    clearState();
}

void CFx031Dsp::updateMix()
{
    CFxDsp::updateMix();
    *work = {};
    CFxDsp::reset();
    clearState();
}

void CFx031Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SFx031DspRamFx& w = *work;
    runFrame(in, out, n, kFrame,
             [&](const FrameInput& frame, float wet[2])
             {
                 const float m = frame.effectInput[0];
                 const float e = w.fromInput != 0 ? m * w.sensitivity * 8.0f : w.gate;
                 // The envelope rises at once, is capped at 1 and falls by the decay factor.
                 w.envelope = std::max(w.envelope * w.decay, std::min(std::fabs(e), 1.0f));
                 // The decision uses the state stored by the previous frame. At 48 kHz recording
                 // starts when the envelope reaches about 0.15 and stops when it drops below about
                 // 0.05, because the hysteresis is added while on and subtracted while off.
                 const bool on = w.triggerState - w.threshold >= 0.0f;
                 w.triggerState = on ? w.envelope + w.hysteresis : w.envelope - w.hysteresis;
                 int32_t counter = w.onCounter;
                 // A new recording restarts the count, which then stops at 32767; while off it
                 // keeps its value, so the recorded length stays available.
                 if (on && w.wasOn == 0)
                     counter = 0;
                 else if (on)
                     counter = std::min(counter + 1, 32767);
                 // This is the count from two frames back; reading it after the two assignments
                 // below would shorten that lag.
                 const int32_t o = w.onCounterBefore;
                 w.onCounterBefore = w.onCounter;
                 w.onCounter = counter;
                 w.wasOn = on ? 1 : 0;
                 // The read offset uses the position from before this frame's update.
                 const float p = w.position;
                 w.position += (static_cast<float>(o) / 32767.0f * w.control - w.position) * w.positionSmoothing;
                 const float s = w.smoothedControl + (w.control - w.smoothedControl) * w.controlSmoothing;
                 // A step below about 1/8388607 counts as standing still. With the default factor
                 // 129/32768, motion therefore ends once the smoothed value is within about
                 // 0.00003 of the control. The comparison needs the old smoothedControl, so it is
                 // stored afterwards.
                 const bool moving = static_cast<int64_t>(std::fabs(s - w.smoothedControl) * 8388607.0f) != 0;
                 w.motion += ((moving ? 1.0f : 0.0f) - w.motion) * w.motionSmoothing;
                 w.smoothedControl = s;
                 w.offCounter = on ? 0u : (w.offCounter + 1u) & 0x7FFFFFu;
                 // The read offset in 64 bits: off-counter and position in 23-bit steps.
                 const int64_t steps = static_cast<int64_t>(w.offCounter) * kFullScale23 +
                                       2 * static_cast<int64_t>(p * 32767.0f * 8388607.0f);
                 const uint32_t offset = static_cast<uint32_t>((steps >> 23) & 65535);
                 // The head moves backwards, so larger offsets reach older samples. The read comes
                 // before the store below, while the slot under the head still holds its old
                 // content.
                 --ring.position;
                 const float y = ring.at(offset);
                 // While off the ring repeats its content with a period of 65535 samples.
                 ring.data[ring.position & ring.mask] = on ? m : ring.at(65535);
                 // With motion at 0.25, "Cross Fade" gives 0.75 m + 0.25 y, "Always On" m + 0.25 y
                 // and "Always Off" 0.25 y.
                 const float scratched = (1.0f - w.motion) * m * w.crossFadeWeight + w.motion * y + m * w.constantWeight;
                 wet[0] = wet[1] = scratched;
             });
}

} // namespace zorv::vortan::effect
