/*
 * Runs a mono signal through one delay line and mixes four modulated reads of it into a stereo
 * pair. Setters keep the musical values in members; the update helpers turn them into samples and
 * gains and queue them with pushParamWrite at a sample offset, so that process works with finished
 * numbers. The feedback gain takes another path, through aux slot 0. A sample rate change
 * recomputes what is measured in samples. clearState touches the running signal and the LFO phase,
 * not the settings.
 */
#include "effects/dynamics_mod/CFx018Dsp.h"

#include "effects/framework/FxOwnParams.h"

#include <algorithm>
#include <cmath>

namespace zorv::vortan::effect
{

namespace
{

// Per tap: time, depth, level, pan, from index 33 in steps of 4.
constexpr FxParamRange kRanges[] = {
    {1.0f, 63.0f, 42.0f},     // 32 "LFO Frequency [Hz]"
    {0.0f, 127.0f, 100.0f},   // 33 "Tap1 (000) [msec]"
    {0.0f, 30.0f, 5.0f},      // 34 "Tap1: Depth"
    {0.0f, 30.0f, 10.0f},     // 35 "Tap1: Level"
    {-6.0f, 6.0f, -6.0f},     // 36 "Tap1: Pan"
    {0.0f, 127.0f, 80.0f},    // 37 "Tap2 (180) [msec]"
    {0.0f, 30.0f, 5.0f},      // 38 "Tap2: Depth"
    {0.0f, 30.0f, 10.0f},     // 39 "Tap2: Level"
    {-6.0f, 6.0f, 6.0f},      // 40 "Tap2: Pan"
    {0.0f, 127.0f, 20.0f},    // 41 "Tap3 (090) [msec]"
    {0.0f, 30.0f, 15.0f},     // 42 "Tap3: Depth"
    {0.0f, 30.0f, 30.0f},     // 43 "Tap3: Level"
    {-6.0f, 6.0f, -3.0f},     // 44 "Tap3: Pan"
    {0.0f, 127.0f, 20.0f},    // 45 "Tap4 (270) [msec]"
    {0.0f, 30.0f, 15.0f},     // 46 "Tap4: Depth"
    {0.0f, 30.0f, 30.0f},     // 47 "Tap4: Level"
    {-6.0f, 6.0f, 3.0f},      // 48 "Tap4: Pan"
    {-100.0f, 100.0f, 20.0f}, // 49 "Tap1 Feedback"
};
constexpr FxOwnParams kParams = ownParams(kRanges, {0.0f, 100.0f, 50.0f});
constexpr float kHeadroom = 3.2f;
// The first two factors are reciprocals, so their product is 1.
constexpr FrameConstants kFrame{kHeadroom, 1.0f / kHeadroom, false, true, FrameCrossFade::WithInput};
// In samples, about 2.7 seconds at 48 kHz.
constexpr std::size_t kRingLength = 131072;
// The taps read the LFO half a cycle (1), a quarter (0.5) and three quarters (1.5) on.
constexpr float kTapPhase[kMultitapTaps] = {0.0f, 1.0f, 0.5f, 1.5f};

} // namespace

CFx018Dsp::CFx018Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), work(std::make_unique<SFx018DspRamFx>())
{
    *work = {};
    setParamCount(kLastParam + 1);
    setOwnParams(kRanges, std::size(kRanges));
    setMixLaw(true);
    ring.attach(slotDelayMemory, 0, kRingLength);
    rateHz = curveRate3Seg(kParams.nativeDefault(32));
    for (int t = 0; t < kMultitapTaps; ++t)
    {
        const std::size_t first = 33 + 4 * static_cast<std::size_t>(t);
        timeMs[t] = curveTime3Seg(kParams.nativeDefault(first));
        depthValue[t] = kParams.nativeDefault(first + 1);
        level[t] = kParams.nativeDefault(first + 2) / 30.0f;
        pan[t] = kParams.nativeDefault(first + 3) / 6.0f;
        // The gains depend on level and pan alone and setSampleRate does not compute them, so they
        // are queued here. Delays and depths are measured in samples and wait for setSampleRate.
        updateTapGains(t, 0);
    }
}

CFx018Dsp::~CFx018Dsp()
{
    work.reset();
}

float CFx018Dsp::getDefaultParam(std::size_t index)
{
    return kParams.defaultParam(index, CFxDsp::getDefaultParam(index));
}

void CFx018Dsp::updateFeedback(std::size_t sampleOffset)
{
    const float a = denormalize(getRouteAmount(0), -100.0f, 100.0f);
    // The route amount is in percent, hence the 0.01: a feedback of 0.2 with amount 50 and a route
    // value of 1 gives 0.7. The clamp comes before the loop scale, so modulation cannot push the
    // gain past kLoopGainScale.
    const float e = std::clamp(feedback + a * 0.01f * getRouteModValue(0), -1.0f, 1.0f);
    pushAuxTarget(sampleOffset, 0, e * kLoopGainScale);
}

void CFx018Dsp::updateTapGains(int tap, std::size_t sampleOffset)
{
    // Linear pan in which both sides add up to 0.75 times the level. At full level, pan -1 gives
    // 0.75 left and 0 right, and the centre gives 0.375 on both.
    const float l = level[tap] * 0.5f * 0.75f;
    pushParamWrite(sampleOffset, &gain[tap][0], (1.0f - pan[tap]) * l);
    pushParamWrite(sampleOffset, &gain[tap][1], (1.0f + pan[tap]) * l);
}

void CFx018Dsp::updateTapDelay(int tap, std::size_t sampleOffset)
{
    // The extra sample keeps a time of 0 ms one sample behind the write; 10 ms at 48 kHz becomes
    // 481.
    pushParamWrite(sampleOffset, &work->delay[tap], timeMs[tap] * sampleRate * 0.001f + 1.0f);
}

void CFx018Dsp::updateTapDepth(int tap, std::size_t sampleOffset)
{
    // The factor stretches the parameter's 0 to 30 range to 0 to 100 for the curve.
    pushParamWrite(sampleOffset, &work->depth[tap], curveDepth12(depthValue[tap] * 3.3333333f, sampleRate));
}

float CFx018Dsp::setCommonParam(std::size_t index, float x, std::size_t sampleOffset)
{
    // The feedback route's source and value also drive Wet/Dry.
    if (index == 16) CFxDsp::setCommonParam(4, x, sampleOffset);
    if (index == 18) CFxDsp::setCommonParam(6, x, sampleOffset);
    return CFxDsp::setCommonParam(index, x, sampleOffset);
}

float CFx018Dsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    if (index == 32)
    {
        rateHz = curveRate3Seg(v);
        // A cycle spans 2 phase units, so 1 Hz at 48 kHz adds 2 / 48000 per sample.
        pushParamWrite(sampleOffset, &work->increment, 2.0f * rateHz / sampleRate);
    }
    else if (index == 49)
    {
        feedback = v * 0.01f;
        // Must come before updateFeedback, which reads the value of route 0.
        resetRouteValue(0);
        updateFeedback(sampleOffset);
    }
    else
    {
        // Four parameters per tap: index 41 gives tap 2 and remainder 0, the time of the third
        // tap. Index 49 must be caught above, since it would give tap 4, past the end of the
        // arrays.
        const int tap = static_cast<int>((index - 33) / 4);
        switch ((index - 33) % 4)
        {
        case 0:
            timeMs[tap] = curveTime3Seg(v);
            updateTapDelay(tap, sampleOffset);
            break;
        case 1:
            depthValue[tap] = v;
            updateTapDepth(tap, sampleOffset);
            break;
        case 2:
            level[tap] = v / 30.0f;
            updateTapGains(tap, sampleOffset);
            break;
        default:
            pan[tap] = v / 6.0f;
            updateTapGains(tap, sampleOffset);
            break;
        }
    }
    return x;
}

void CFx018Dsp::onRouteValueChanged(std::size_t route, std::size_t sampleOffset)
{
    if (route == 0) updateFeedback(sampleOffset);
}

void CFx018Dsp::setSampleRate(float fs)
{
    // Goes first because the tap helpers read the stored sampleRate.
    CFxDsp::setSampleRate(fs);
    pushParamWrite(0, &work->increment, 2.0f * rateHz / fs);
    updateFeedback(0);
    for (int t = 0; t < kMultitapTaps; ++t)
    {
        updateTapDelay(t, 0);
        updateTapDepth(t, 0);
    }
}

void CFx018Dsp::clearState()
{
    work->phase = 0.0f;
    // Goes with the ring: a value left here would feed the old signal back into the emptied line.
    work->lastTap1 = 0.0f;
    ring.clear();
}

void CFx018Dsp::reset()
{
    CFxDsp::reset();
    clearState();
}

void CFx018Dsp::updateMix()
{
    // Clearing the work block below also zeroes the LFO increment, tap delays and depths, which
    // stay zero until parameter writes set them again.
    CFxDsp::updateMix();
    *work = {};
    CFxDsp::reset();
    clearState();
}

void CFx018Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SFx018DspRamFx& w = *work;
    runFrame(in, out, n, kFrame,
             [&](const FrameInput& frame, float wet[2])
             {
                 const float b = stepAuxValue(0);
                 w.phase += w.increment;
                 // Adds tap 1 as read on the previous sample. The clamp bounds what enters the
                 // ring, so the loop cannot grow without limit.
                 const float s = std::clamp(frame.effectInput[0] + b * w.lastTap1, -1.0f, 1.0f);
                 if (w.phase > 1.0f) w.phase -= 2.0f;
                 ring.write(s);
                 wet[0] = wet[1] = 0.0f;
                 for (int t = 0; t < kMultitapTaps; ++t)
                 {
                     float q = w.phase + kTapPhase[t];
                     // One subtraction is enough: the phase is at most 1 and the largest offset
                     // 1.5, so q reaches at most 2.5. A phase of 0.8 on the last tap gives 2.3,
                     // then 0.3.
                     if (q > 1.0f) q -= 2.0f;
                     // The absolute value folds the -1 to 1 ramp into a triangle from 0 to 1, so
                     // the sweep runs from the set delay up to delay plus depth and does not go
                     // below it.
                     const float tapValue = ring.read(std::fabs(q) * w.depth[t] + w.delay[t]);
                     // Taken before the gains, so the level and pan of tap 1 leave the feedback
                     // unchanged.
                     if (t == 0) w.lastTap1 = tapValue;
                     wet[0] += tapValue * gain[t][0];
                     wet[1] += tapValue * gain[t][1];
                 }
             });
}

} // namespace zorv::vortan::effect
