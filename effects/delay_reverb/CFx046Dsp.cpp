/*
 * Delays each channel through its own line, with a read point moved by an LFO or by a smoothed
 * modulation value, and feeds each line back into itself. The setters store native values and
 * queue the derived ones; several parameters share one update method, so that values which depend
 * on each other are sent with the same sample offset. The audio loop advances one phase
 * accumulator for both channels and separates them only by phase offset, depth, delay and
 * feedback. Route 0 supplies the modulation value and route 1 restarts the LFO.
 */
#include "effects/delay_reverb/CFx046Dsp.h"

#include "effects/framework/FxOwnParams.h"

#include <algorithm>
#include <cmath>

namespace zorv::vortan::effect
{

namespace
{

constexpr std::size_t kRingLength = 32768;
// The interpolated read takes one sample beyond the delay: keep both in the ring.
constexpr float kLongestDelay = static_cast<float>(kRingLength - 2);
constexpr float kLfoSmoothing = 0.999542236328125f; // 1 - 15/32768 at 48 kHz

constexpr FxParamRange kRanges[] = {
    {0.0f, 1.0f, 0.0f},        // 32 "Modulation Mode": "LFO", "Dmod"
    {0.0f, 1.0f, 1.0f},        // 33 "D-mod Modulation": "L/R = +/+", "L/R = +/-"
    {0.0f, 30.0f, 5.0f},       // 34 "Response"
    {0.0f, 1.0f, 1.0f},        // 35 "LFO Waveform": "Triangle", "Sine"
    {-100.0f, 100.0f, -100.0f}, // 36 "LFO Shape"
    {1.0f, 230.0f, 16.0f},     // 37 "LFO Frequency [Hz]"
    {0.0f, 1.0f, 0.0f},        // 38 "LFO Sync": "Off", "On"
    {-180.0f, 180.0f, 90.0f},  // 39 "L LFO Phase [degree]"
    {-180.0f, 180.0f, -90.0f}, // 40 "R LFO Phase [degree]"
    {0.0f, 200.0f, 70.0f},     // 41 "L Depth"
    {0.0f, 200.0f, 70.0f},     // 42 "R Depth"
    {0.0f, 500.0f, 333.3f},    // 43 "L Delay Time [msec]"
    {0.0f, 500.0f, 333.3f},    // 44 "R Delay Time [msec]"
    {-100.0f, 100.0f, 30.0f},  // 45 "L Feedback"
    {-100.0f, 100.0f, 30.0f},  // 46 "R Feedback"
};
constexpr FxOwnParams kParams = ownParams(kRanges, {-100.0f, 100.0f, 50.0f});

/** The phase offset of an "LFO Phase [degree]" value. The triangle's is shifted by a
    quarter cycle so that both waves turn at the same accumulator values. */
uint32_t lfoPhaseOffset(float degrees, bool sine)
{
    if (sine) return phaseFromHalfCycles(degrees / 180.0f);
    // The triangle's extra 90 degrees can pass the upper end, so it is wrapped: 90 becomes 180,
    // while 180 becomes 270 and then -90.
    int r = static_cast<int>(degrees + 90.0f);
    if (r > 180) r -= 360;
    return phaseFromHalfCycles(static_cast<float>(r) / 180.0f);
}

} // namespace

CFx046Dsp::CFx046Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), work(std::make_unique<SFx046DspRamFx>())
{
    writeImage();
    setParamCount(kLastParam + 1);
    setOwnParams(kRanges, std::size(kRanges));
    dmodMode = kParams.nativeDefault(kParamModulationMode) != 0.0f;
    sineWave = kParams.nativeDefault(kParamWaveform) != 0.0f;
    syncOn = kParams.nativeDefault(kParamSync) != 0.0f;
    response = kParams.nativeDefault(kParamResponse);
    frequency = kParams.nativeDefault(kParamFrequency);
    for (std::size_t c = 0; c < 2; ++c)
    {
        // The left and right parameters have adjacent indices, so adding c to the left one reaches
        // the right one.
        phase[c] = kParams.nativeDefault(kParamPhaseL + c);
        depth[c] = kParams.nativeDefault(kParamDepthL + c);
        delayMs[c] = kParams.nativeDefault(kParamDelayL + c);
        feedback[c] = kParams.nativeDefault(kParamFeedbackL + c);
    }
    setBipolarMix(true);
    setMixLaw(true);
}

CFx046Dsp::~CFx046Dsp()
{
    work.reset();
}

void CFx046Dsp::writeImage()
{
    const uint32_t position[2] = {work->ring[0].position, work->ring[1].position};
    *work = SFx046DspRamFx{};
    // Zero would switch the LFO smoothing off, so the 48 kHz value stands here until
    // writeRateDependent() sends the one for the actual rate.
    work->lfoSmoothing = kLfoSmoothing;
    for (int c = 0; c < 2; ++c)
    {
        work->ring[c].attach(delayMemory, static_cast<std::size_t>(c) * kRingLength, kRingLength);
        work->ring[c].position = position[c];
    }
}

float CFx046Dsp::setCommonParam(std::size_t index, float x, std::size_t sampleOffset)
{
    SFx046DspRamFx& w = *work;
    // The base class runs first, because the route values read below must already include this
    // change.
    const float result = CFxDsp::setCommonParam(index, x, sampleOffset);
    // The clamp keeps the target within 0 to 1, which process() needs when it forms 1 -
    // dmodSmoothed for the right channel.
    if (index >= 16 && index <= 18)
        pushParamWrite(sampleOffset, &w.dmodTarget, std::clamp(getRouteModValue(0), 0.0f, 1.0f));
    if (index >= 20 && index <= 22) updateSyncValue(sampleOffset);
    return result;
}

float CFx046Dsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    SFx046DspRamFx& w = *work;
    const FxParamRange& r = kParams.range(index);
    // Maps the left phase index to 0 and the right one to 1. For other indices the result has no
    // meaning, and those cases do not use it.
    const std::size_t c = (index - kParamPhaseL) & 1;
    switch (index)
    {
    case kParamModulationMode:
        dmodMode = normalizedToBool(x);
        updateDepth(sampleOffset);
        break;
    case kParamDmodPolarity:
        pushParamWrite(sampleOffset, &w.dmodInverted, normalizedToBool(x) ? 1.0f : 0.0f);
        break;
    case kParamResponse:
        response = static_cast<float>(denormalizeToInt(x, r.minimum, r.maximum));
        writeRateDependent(sampleOffset);
        break;
    case kParamWaveform:
        sineWave = normalizedToBool(x);
        updateLfoPhase(sampleOffset);
        break;
    case kParamShape:
        pushParamWrite(sampleOffset, &w.shape, v * 0.01f);
        break;
    case kParamFrequency:
        frequency = static_cast<float>(denormalizeToInt(x, r.minimum, r.maximum));
        writeRateDependent(sampleOffset);
        break;
    case kParamSync:
        syncOn = normalizedToBool(x);
        updateSyncValue(sampleOffset);
        break;
    case kParamPhaseL:
    case kParamPhaseL + 1:
        // The catalogue counts the phase in tens of degrees.
        phase[c] = static_cast<float>(denormalizeToInt(x, -18.0f, 18.0f) * 10);
        updateLfoPhase(sampleOffset);
        break;
    case kParamDepthL:
    case kParamDepthL + 1:
        depth[index - kParamDepthL] = static_cast<float>(denormalizeToInt(x, r.minimum, r.maximum));
        updateDepth(sampleOffset);
        break;
    case kParamDelayL:
    case kParamDelayL + 1:
        delayMs[index - kParamDelayL] = static_cast<float>(denormalizeToInt(x, 0.0f, 5000.0f)) / 10.0f;
        writeRateDependent(sampleOffset);
        break;
    default: // the two feedbacks
        feedback[index - kParamFeedbackL] = v;
        writeRateDependent(sampleOffset);
        break;
    }
    return x;
}

float CFx046Dsp::getDefaultParam(std::size_t index)
{
    return kParams.defaultParam(index, CFxDsp::getDefaultParam(index));
}

void CFx046Dsp::updateDepth(std::size_t sampleOffset)
{
    for (int c = 0; c < 2; ++c)
    {
        // One of the two depths gets the value and the other gets 0. The audio loop adds both
        // terms, so the mode switches without a branch there.
        const float d = curveDelaySamples(depth[c], sampleRate);
        pushParamWrite(sampleOffset, &work->lfoDepth[c], dmodMode ? 0.0f : d);
        pushParamWrite(sampleOffset, &work->dmodDepth[c], dmodMode ? d : 0.0f);
    }
}

void CFx046Dsp::updateLfoPhase(std::size_t sampleOffset)
{
    // The waveform and the offsets go out together, since the triangle's offsets include a quarter
    // cycle; changing the flag alone would make the LFO jump.
    pushParamWriteInt(sampleOffset, &work->sine, sineWave ? 1 : 0);
    for (int c = 0; c < 2; ++c)
        pushParamWriteInt(sampleOffset, &work->phaseOffset[c], static_cast<int32_t>(lfoPhaseOffset(phase[c], sineWave)));
}

void CFx046Dsp::updateSyncValue(std::size_t sampleOffset)
{
    // The level becomes a plain 0 or 1 here, so that process() can find a restart by comparing it
    // with the previous frame.
    pushParamWrite(sampleOffset, &work->sync, syncOn && getRouteModValue(1) >= 0.5f ? 1.0f : 0.0f);
}

void CFx046Dsp::writeRateDependent(std::size_t sampleOffset)
{
    // Each call queues seven writes, even when a single parameter has changed, which matters for
    // the capacity of the write queue.
    SFx046DspRamFx& w = *work;
    const float rateRatio = 48000.0f / sampleRate;
    for (int c = 0; c < 2; ++c)
    {
        // The delay stays fractional: 333.3 ms at 48 kHz is 15998.4 samples. At 96 kHz, 500 ms
        // would be 48000 samples, more than the ring holds, and process() limits it.
        pushParamWrite(sampleOffset, &w.baseDelay[c], delayMs[c] * sampleRate * 0.001f);
        pushParamWrite(sampleOffset, &w.feedbackGain[c], feedbackGain(feedback[c]));
    }
    // A larger Response follows faster. At 48 kHz, 5 leaves 32762/32768 of the distance after each
    // frame, a time constant near 114 ms, and 30 shortens it to about 22 ms.
    pushParamWrite(sampleOffset, &w.response,
                   static_cast<float>(std::pow((32767.0 - response) / 32768.0, static_cast<double>(rateRatio))));
    pushParamWrite(sampleOffset, &w.lfoSmoothing,
                   static_cast<float>(std::pow(static_cast<double>(kLfoSmoothing), static_cast<double>(rateRatio))));
    pushParamWriteInt(sampleOffset, &w.increment,
                      toPhaseIncrement(frequencyToPhaseIncrement(std::clamp(curveRate4Seg(frequency), 0.02f, 20.0f))));
}

void CFx046Dsp::setSampleRate(float fs)
{
    CFxDsp::setSampleRate(fs);
    writeRateDependent(0);
    updateDepth(0);
}

void CFx046Dsp::clearState()
{
    SFx046DspRamFx& w = *work;
    w.lfoSmoothed[0] = w.lfoSmoothed[1] = 0.0f;
    w.feedbackSample[0] = w.feedbackSample[1] = 0.0f;
    // The LFO starts again from phase 0. A sync level still held at 1 then counts as a new edge,
    // but setting the accumulator to one increment gives the same phase as adding it to 0.
    w.accumulator = 0;
    w.previousSync = 0.0f;
    w.dmodSmoothed = 0.0f;
    w.ring[0].clear();
    w.ring[1].clear();
}

void CFx046Dsp::reset()
{
    CFxDsp::reset();
    clearState();
}

void CFx046Dsp::updateMix()
{
    CFxDsp::updateMix();
    // Rebuilding the block attaches the rings, so it has to come before clearState() clears them.
    writeImage();
    CFxDsp::reset();
    clearState();
}

void CFx046Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SFx046DspRamFx& w = *work;
    if (w.ring[0].data == nullptr)
    {
        std::fill(out[0], out[0] + n, 0.0f);
        std::fill(out[1], out[1] + n, 0.0f);
        return;
    }
    constexpr FrameConstants kFrame{1.0f, 1.0f, false, false, FrameCrossFade::WithInput};
    runFrame(in, out, n, kFrame,
             [&w](const FrameInput& f, float wet[2])
             {
                 // Only the rising edge restarts the LFO; a level that stays at 1 lets it run on.
                 // Otherwise the 32-bit accumulator wraps by itself at the end of a cycle.
                 if (w.sync > w.previousSync)
                     w.accumulator = static_cast<uint32_t>(w.increment);
                 else
                     w.accumulator += static_cast<uint32_t>(w.increment);
                 w.previousSync = w.sync;
                 w.dmodSmoothed = w.dmodTarget + (w.dmodSmoothed - w.dmodTarget) * w.response;
                 // With the polarity inverted, a smoothed value of 0.3 gives 0.3 on the left and
                 // 0.7 on the right, so the two delays move in opposite directions.
                 const float dmod[2] = {w.dmodSmoothed, w.dmodInverted != 0.0f ? 1.0f - w.dmodSmoothed : w.dmodSmoothed};
                 for (int c = 0; c < 2; ++c)
                 {
                     const float shaped =
                         shapeBend(lfoWave(w.sine != 0, w.accumulator - static_cast<uint32_t>(w.phaseOffset[c])), w.shape);
                     // Smoothing after the shape rounds off the jump that a sync restart causes,
                     // which would otherwise shift the read point abruptly.
                     w.lfoSmoothed[c] = shaped + (w.lfoSmoothed[c] - shaped) * w.lfoSmoothing;
                     const float d = std::min(
                         w.lfoSmoothed[c] * w.lfoDepth[c] + dmod[c] * w.dmodDepth[c] + w.baseDelay[c], kLongestDelay);
                     // The clip bounds what enters the line, so strong feedback cannot build up
                     // without limit. The read below follows the write and becomes the feedback of
                     // the next frame.
                     w.ring[c].write(clip(w.feedbackGain[c] * w.feedbackSample[c] + f.effectInput[c]));
                     w.feedbackSample[c] = w.ring[c].read(d);
                     wet[c] = w.feedbackSample[c];
                 }
             });
}

} // namespace zorv::vortan::effect
