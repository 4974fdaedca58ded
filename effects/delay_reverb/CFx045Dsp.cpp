/*
 * Runs two delay lines side by side and builds each output from a full-level Tap 2 and a scaled
 * Tap 1. Native parameter values stay in the object so that lengths, gains and damping can be
 * derived again when the sample rate or a modulation route changes; the results reach the audio
 * loop through queued writes and two auxiliary values. Route 0 modulates the feedback, route 1 the
 * input level and route 2 the spread. The Tap 2 values are carried from one frame to the next,
 * which closes the feedback loop.
 */
#include "effects/delay_reverb/CFx045Dsp.h"

#include "effects/framework/FxOwnParams.h"

#include <algorithm>

namespace zorv::vortan::effect
{

namespace
{

constexpr std::size_t kRingLength = 32768;

// The entries follow the parameter index from 32 upwards, and kParams.range(index) relies on that
// order.
constexpr FxParamRange kRanges[] = {
    {0.0f, 3.0f, 0.0f},        // 32 "Mode"
    {0.0f, 680.0f, 350.0f},    // 33 "Tap1 Time [msec]"
    {0.0f, 680.0f, 500.0f},    // 34 "Tap2 Time [msec]"
    {-100.0f, 100.0f, 20.0f},  // 35 "Feedback (Tap2)"
    {0.0f, 100.0f, 30.0f},     // 36 "Tap1 Level"
    {0.0f, 100.0f, 0.0f},      // 37 "High Damp [%]"
    {0.0f, 100.0f, 0.0f},      // 38 "Low Damp [%]"
    {-100.0f, 100.0f, 0.0f},   // 39 "Input Level Dmod [%]"
    {-100.0f, 100.0f, 100.0f}, // 40 "Spread"
};
constexpr FxOwnParams kParams = ownParams(kRanges, {0.0f, 100.0f, 50.0f});

/** A time in whole tenths of a millisecond, as the catalogue counts them. */
float tenthsOfMs(float x, const FxParamRange& r)
{
    // Scaling by ten before rounding to an integer gives 0.1 ms steps: x = 0.5 on a range of 0 to
    // 680 becomes 3400, hence 340.0 ms.
    return static_cast<float>(denormalizeToInt(x, r.minimum * 10.0f, r.maximum * 10.0f)) / 10.0f;
}

} // namespace

CFx045Dsp::CFx045Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), work(std::make_unique<SFx045DspRamFx>())
{
    writeImage();
    setParamCount(kLastParam + 1);
    setOwnParams(kRanges, std::size(kRanges));
    // These members have no initialisers, and setSampleRate() derives values from them, so they
    // must hold the defaults before any parameter arrives.
    feedback = kParams.nativeDefault(kParamFeedback) / 100.0f;
    inputDepth = kParams.nativeDefault(kParamInputDepth) / 100.0f;
    highDamp = kParams.nativeDefault(kParamHighDamp);
    lowDamp = kParams.nativeDefault(kParamLowDamp);
    spreadBase = (kParams.nativeDefault(kParamSpread) + 100.0f) * 0.005f;
    tap1Ms = kParams.nativeDefault(kParamTap1Time);
    tap2Ms = kParams.nativeDefault(kParamTap2Time);
    setMixLaw(true);
}

CFx045Dsp::~CFx045Dsp()
{
    work.reset();
}

void CFx045Dsp::writeImage()
{
    // Positions survive the image: they are never reset.
    const uint32_t position[2] = {work->ring[0].position, work->ring[1].position};
    *work = SFx045DspRamFx{};
    for (int c = 0; c < 2; ++c)
    {
        work->inputOwn[c] = work->tap1Own[c] = -1;
        work->ring[c].attach(delayMemory, static_cast<std::size_t>(c) * kRingLength, kRingLength);
        work->ring[c].position = position[c];
    }
}

float CFx045Dsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    const FxParamRange& r = kParams.range(index);
    SFx045DspRamFx& w = *work;
    switch (index)
    {
    case kParamMode:
    {
        // "Normal", "CrossFeedBack", "CrossPan1", "CrossPan2".
        const int mode = denormalizeToInt(x, r.minimum, r.maximum);
        // Mode 0 crosses nothing, 1 the line inputs, 2 the Tap 1 outputs and 3 both.
        const int32_t inputOwn = mode == 0 || mode == 2 ? -1 : 0;
        const int32_t tap1Own = mode <= 1 ? -1 : 0;
        for (int c = 0; c < 2; ++c)
        {
            pushParamWriteInt(sampleOffset, &w.inputOwn[c], inputOwn);
            pushParamWriteInt(sampleOffset, &w.tap1Own[c], tap1Own);
        }
        break;
    }
    case kParamTap1Time:
        tap1Ms = tenthsOfMs(x, r);
        updateLengths(sampleOffset);
        break;
    case kParamTap2Time:
        tap2Ms = tenthsOfMs(x, r);
        updateLengths(sampleOffset);
        break;
    case kParamFeedback:
        feedback = v * 0.01f;
        // updateFeedback() reads the value of route 0, so the reset has to come first. The input
        // level and the spread keep the same order with routes 1 and 2.
        resetRouteValue(0);
        updateFeedback(sampleOffset);
        break;
    case kParamTap1Level:
        // The normalized x already is the gain wanted here: a level of 30 arrives as 0.3.
        pushParamWrite(sampleOffset, &w.tap1Level[0], x);
        pushParamWrite(sampleOffset, &w.tap1Level[1], x);
        break;
    case kParamHighDamp:
        highDamp = v;
        pushParamWrite(sampleOffset, &w.highDamp, highDampCoefficient(v));
        break;
    case kParamLowDamp:
        lowDamp = v;
        pushParamWrite(sampleOffset, &w.lowDamp, lowDampCoefficient(v));
        break;
    case kParamInputDepth:
        inputDepth = v * 0.01f;
        resetRouteValue(1);
        updateInputLevel(sampleOffset);
        break;
    default: // kParamSpread
        spreadBase = (v + 100.0f) * 0.005f;
        resetRouteValue(2);
        updateSpread(sampleOffset);
        break;
    }
    return x;
}

float CFx045Dsp::getDefaultParam(std::size_t index)
{
    return kParams.defaultParam(index, CFxDsp::getDefaultParam(index));
}

void CFx045Dsp::updateLengths(std::size_t sampleOffset)
{
    const int32_t longest = static_cast<int32_t>(kRingLength - 1);
    const int32_t t1 = msDelayLength(tap1Ms, sampleRate, longest);
    const int32_t t2 = msDelayLength(tap2Ms, sampleRate, longest);
    for (int c = 0; c < 2; ++c)
    {
        pushParamWriteInt(sampleOffset, &work->tap1[c], t1);
        pushParamWriteInt(sampleOffset, &work->tap2[c], t2);
    }
}

void CFx045Dsp::updateFeedback(std::size_t sampleOffset)
{
    pushAuxTarget(sampleOffset, 1, modulatedFeedback(feedback, getRouteAmount(0), getRouteModValue(0)));
}

void CFx045Dsp::updateInputLevel(std::size_t sampleOffset)
{
    // Without a source the input passes at full level whatever the depth; otherwise the depth
    // would act on a route that nothing drives.
    const float level = getRouteSource(1) == kSourceOff ? 1.0f : applyModDepth(getRouteModValue(1), inputDepth);
    pushAuxTarget(sampleOffset, 0, level);
}

void CFx045Dsp::updateSpread(std::size_t sampleOffset)
{
    // The route amount becomes -1 to +1 and moves the base. With Spread at 100 the base is 1, so
    // an amount of -50 and a route value of 1 give 0.5, while a positive shift is clamped away.
    const float s = std::clamp(denormalize(getRouteAmount(2), -100.0f, 100.0f) * 0.01f * getRouteModValue(2) + spreadBase,
                               0.0f, 1.0f);
    pushParamWrite(sampleOffset, &work->spread[0], s);
    pushParamWrite(sampleOffset, &work->spread[1], s);
}

void CFx045Dsp::setTempo(float bpm, std::size_t sampleOffset)
{
    CFxDsp::setTempo(bpm, sampleOffset);
    updateLengths(sampleOffset);
}

void CFx045Dsp::setSampleRate(float fs)
{
    CFxDsp::setSampleRate(fs);
    // The base class has to take the new rate first, because the lengths are computed from
    // sampleRate. The spread is a plain ratio and needs no update.
    updateLengths(0);
    updateFeedback(0);
    updateInputLevel(0);
    pushParamWrite(0, &work->highDamp, highDampCoefficient(highDamp));
    pushParamWrite(0, &work->lowDamp, lowDampCoefficient(lowDamp));
}

void CFx045Dsp::clearLines()
{
    SFx045DspRamFx& w = *work;
    for (int c = 0; c < 2; ++c)
    {
        w.damping[c].clear();
        // A Tap 2 value left here would enter the emptied line on the next frame as a stray echo.
        w.feedback[c] = 0.0f;
        w.ring[c].clear();
    }
}

void CFx045Dsp::reset()
{
    CFxDsp::reset();
    clearLines();
}

void CFx045Dsp::updateMix()
{
    CFxDsp::updateMix();
    writeImage();
    CFxDsp::reset();
    clearLines();
}

void CFx045Dsp::onRouteSourceChanged(std::size_t route, std::size_t sampleOffset)
{
    // Only the input level depends on whether a source is selected; the feedback and the spread
    // follow the route's value alone.
    if (route == 1) updateInputLevel(sampleOffset);
}

void CFx045Dsp::onRouteValueChanged(std::size_t route, std::size_t sampleOffset)
{
    if (route == 0) updateFeedback(sampleOffset);
    if (route == 1) updateInputLevel(sampleOffset);
    if (route == 2) updateSpread(sampleOffset);
}

void CFx045Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SFx045DspRamFx& w = *work;
    if (w.ring[0].data == nullptr)
    {
        std::fill(out[0], out[0] + n, 0.0f);
        std::fill(out[1], out[1] + n, 0.0f);
        return;
    }
    constexpr FrameConstants kFrame{1.0f, 1.0f, false, false, FrameCrossFade::WithInput};
    runFrame(in, out, n, kFrame,
             [this, &w](const FrameInput& f, float wet[2])
             {
                 const float inputLevel = stepAuxValue(0);
                 const float gain = stepAuxValue(1);
                 stepAuxValue(2);
                 const float own[2] = {gain * w.feedback[0] + inputLevel * f.effectInput[0],
                                       gain * w.feedback[1] + inputLevel * f.effectInput[1]};
                 float t1[2];
                 for (int c = 0; c < 2; ++c)
                 {
                     const float x = w.inputOwn[c] != 0 ? own[c] : own[1 - c];
                     w.ring[c].write(w.damping[c].run(x, w.highDamp, w.lowDamp));
                     w.feedback[c] = w.ring[c].at(static_cast<uint32_t>(w.tap2[c]));
                     t1[c] = w.ring[c].at(static_cast<uint32_t>(w.tap1[c])) * w.tap1Level[c];
                 }
                 const float p[2] = {w.feedback[0] + (w.tap1Own[0] != 0 ? t1[0] : t1[1]),
                                     w.feedback[1] + (w.tap1Own[1] != 0 ? t1[1] : t1[0])};
                 // A spread of 1 keeps each side, 0.5 gives both outputs the same average, and 0
                 // swaps the sides.
                 wet[0] = p[1] + (p[0] - p[1]) * w.spread[0];
                 wet[1] = p[0] + (p[1] - p[0]) * w.spread[1];
             });
}

} // namespace zorv::vortan::effect
