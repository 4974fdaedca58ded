/*
 * Runs each channel through a damped feedback line while an envelope follower on the input sum
 * steers either the output level or the feedback. The parameter setters queue coefficients into
 * the work image, and process reads them there as it advances envelope, detector and control once
 * per frame. Values that setSampleRate has to work out or send again are also kept as members.
 * updateMix wipes the image, so its coefficients stay zero until the setters and setSampleRate
 * have written them again.
 */
#include "effects/delay_reverb/CFx047Dsp.h"

#include "effects/framework/FxOwnParams.h"

#include <algorithm>
#include <cmath>

namespace zorv::vortan::effect
{

namespace
{

constexpr float kHeadroom = 3.2768f;
// The main rings are twice the 32768 samples of the original design, so that 680 ms (65280 samples at
// 96 kHz) keeps its time up to 96 kHz; above that a longer delay is held at the ring's
// end, never wraps. The input rings hold their 2 ms up to 127 kHz.
constexpr std::size_t kMainLength = 65536;
constexpr std::size_t kInputLength = 256;
constexpr float kEnvelopeDecay = 0.999725341796875f; // 32759 / 32768 at 48 kHz
// Shifts the envelope before the test against kOnThreshold. While off, the detector needs an
// envelope of about 0.15 to turn on (0.15 - 0.05 = 0.1); while on, it holds until the envelope
// falls below about 0.05.
constexpr float kHysteresis = 0.04998779296875f;
constexpr float kOnThreshold = 0.0999755859375f;

// Row k belongs to parameter 32 + k, in the order of the kParam constants, so rows and constants
// have to change together.
constexpr FxParamRange kRanges[] = {
    {0.0f, 2.0f, 1.0f},        // 32 "Control Target": "None", "Out", "FB"
    {0.0f, 1.0f, 1.0f},        // 33 "Polarity": "+", "-"
    {0.0f, 100.0f, 50.0f},     // 34 "Threshold"
    {0.0f, 100.0f, 20.0f},     // 35 "Offset"
    {1.0f, 100.0f, 20.0f},     // 36 "Attack"
    {1.0f, 100.0f, 80.0f},     // 37 "Release"
    {0.0f, 680.0f, 450.0f},    // 38 "L Delay Time [msec]"
    {0.0f, 680.0f, 400.0f},    // 39 "R Delay Time [msec]"
    {-100.0f, 100.0f, 40.0f},  // 40 "Feedback"
    {0.0f, 100.0f, 100.0f},    // 41 "High Damp [%]"
    {0.0f, 100.0f, 0.0f},      // 42 "Low Damp [%]"
    {-100.0f, 100.0f, 100.0f}, // 43 "Spread"
};
constexpr FxOwnParams kParams = ownParams(kRanges, {0.0f, 100.0f, 50.0f});

/** The attack step of "Attack" 1..100 (whole steps, so that the ladder is monotonic). */
float attackCoefficient(int attack)
{
    // A higher "Attack" gives a smaller step: 1 gives x = 100 and keeps 32767, 20 gives x = 81 and
    // 128 * 81 - 9216 = 1152 (about 0.035), 100 gives x = 1 and 3 / 32768.
    const int x = 101 - attack;
    int a = 32767;
    if (x <= 46) a = x + 2;
    else if (x <= 66) a = 4 * x - 136;
    else if (x <= 74) a = 16 * x - 928;
    else if (x <= 88) a = 128 * x - 9216;
    else if (x <= 96) a = 256 * x - 20480;
    else if (x <= 99) a = 4096 * x - 389120;
    return static_cast<float>(a) / 32768.0f;
}

// Reversed like the attack, but the factor 0.25 limits the step to 4096 * 0.25 / 32768 = 0.03125.
// "Release" 80 gives x = 21 and r = 21, about 0.00016 per sample.
float releaseCoefficient(int release)
{
    const int x = 101 - release;
    int r = 4096;
    if (x <= 80) r = x;
    else if (x <= 91) r = 16 * x - 1200;
    else if (x <= 98) r = 256 * x - 23040;
    else if (x == 99) r = 3072;
    return static_cast<float>(r) * 0.25f / 32768.0f;
}

} // namespace

CFx047Dsp::CFx047Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), work(std::make_unique<SFx047DspRamFx>())
{
    writeImage();
    setParamCount(kLastParam + 1);
    setOwnParams(kRanges, std::size(kRanges));
    attack = static_cast<int>(kParams.nativeDefault(kParamAttack));
    release = static_cast<int>(kParams.nativeDefault(kParamRelease));
    highDamp = kParams.nativeDefault(kParamHighDamp);
    lowDamp = kParams.nativeDefault(kParamLowDamp);
    delayMs[0] = kParams.nativeDefault(kParamDelayL);
    delayMs[1] = kParams.nativeDefault(kParamDelayL + 1);
    setMixLaw(true);
}

CFx047Dsp::~CFx047Dsp()
{
    work.reset();
}

void CFx047Dsp::writeImage()
{
    SFx047DspRamFx& w = *work;
    // The assignment below wipes the rings too, so their write positions are saved first and put
    // back after attaching.
    const uint32_t positions[4] = {w.main[0].position, w.main[1].position, w.input[0].position, w.input[1].position};
    w = SFx047DspRamFx{};
    for (std::size_t c = 0; c < 2; ++c)
    {
        // The four rings lie end to end from 0, 65536, 131072 and 131328, so the slot memory has
        // to hold 131584 floats.
        w.main[c].attach(delayMemory, c * kMainLength, kMainLength);
        w.input[c].attach(delayMemory, 2 * kMainLength + c * kInputLength, kInputLength);
        w.main[c].position = positions[c];
        w.input[c].position = positions[2 + c];
    }
}

float CFx047Dsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    const FxParamRange& r = kParams.range(index);
    SFx047DspRamFx& w = *work;
    switch (index)
    {
    case kParamTarget:
    {
        // "None" clears both flags, which leaves both gains in process at 1. The two writes share
        // one sample offset, so a switch of target takes effect as a whole.
        const int target = denormalizeToInt(x, r.minimum, r.maximum);
        pushParamWriteInt(sampleOffset, &w.toOutput, target == 1 ? 1 : 0);
        pushParamWriteInt(sampleOffset, &w.toFeedback, target == 2 ? 1 : 0);
        break;
    }
    case kParamPolarity:
        pushParamWriteInt(sampleOffset, &w.inverted, denormalizeToInt(x, r.minimum, r.maximum) != 0 ? 1 : 0);
        break;
    case kParamThreshold:
        // Runs from 1 at threshold 0 to about 0.02 at 100 and never reaches zero. With the factor
        // 8 in process, the channel average that turns the detector on is about 0.037 at 50 and
        // 0.92 at 100.
        pushParamWrite(sampleOffset, &w.detectorGain, 1.0f - v * 0.009796142578125f);
        break;
    case kParamOffset:
        pushParamWrite(sampleOffset, &w.offset, v * 0.01f);
        break;
    case kParamAttack:
        attack = denormalizeToInt(x, r.minimum, r.maximum);
        updateAttack(sampleOffset);
        break;
    case kParamRelease:
        release = denormalizeToInt(x, r.minimum, r.maximum);
        updateRelease(sampleOffset);
        break;
    case kParamDelayL:
    case kParamDelayL + 1:
        // Whole tenths of a millisecond, as the catalogue counts them.
        delayMs[index - kParamDelayL] = static_cast<float>(denormalizeToInt(x, 0.0f, 6800.0f)) / 10.0f;
        updateDelays(sampleOffset);
        break;
    case kParamFeedback:
        pushParamWrite(sampleOffset, &w.feedback[0], v * 0.01f);
        pushParamWrite(sampleOffset, &w.feedback[1], v * 0.01f);
        break;
    case kParamHighDamp:
        highDamp = v;
        pushParamWrite(sampleOffset, &w.highDamp, highDampCoefficient(v));
        break;
    case kParamLowDamp:
        lowDamp = v;
        pushParamWrite(sampleOffset, &w.lowDamp, lowDampCoefficient(v));
        break;
    default: // kParamSpread
        // 100 gives 1 (each side keeps its own line), 0 gives 0.5 (both sides get the mean) and
        // -100 gives 0 (the sides are swapped).
        pushParamWrite(sampleOffset, &w.spread[0], (v + 100.0f) * 0.005f);
        pushParamWrite(sampleOffset, &w.spread[1], (v + 100.0f) * 0.005f);
        break;
    }
    return x;
}

float CFx047Dsp::getDefaultParam(std::size_t index)
{
    return kParams.defaultParam(index, CFxDsp::getDefaultParam(index));
}

void CFx047Dsp::updateAttack(std::size_t sampleOffset)
{
    pushParamWrite(sampleOffset, &work->attack, attackCoefficient(std::clamp(attack, 1, 100)));
}

void CFx047Dsp::updateRelease(std::size_t sampleOffset)
{
    pushParamWrite(sampleOffset, &work->release, releaseCoefficient(std::clamp(release, 1, 100)));
}

void CFx047Dsp::updateDelays(std::size_t sampleOffset)
{
    // The limit is the last index of the ring: at 192 kHz, 680 ms would be 130560 samples and is
    // held at 65535, about 341 ms.
    for (int c = 0; c < 2; ++c)
        pushParamWriteInt(sampleOffset, &work->delay[c],
                          msDelayLength(delayMs[c], sampleRate, static_cast<int32_t>(kMainLength - 1)));
}

void CFx047Dsp::setSampleRate(float fs)
{
    // The base class comes first because updateDelays reads sampleRate.
    CFxDsp::setSampleRate(fs);
    SFx047DspRamFx& w = *work;
    updateDelays(0);
    // Above 127 kHz the 2 ms input delay is held at the input ring's end.
    const int32_t inputDelay = std::min(static_cast<int32_t>(fs * 0.002f), static_cast<int32_t>(kInputLength - 1));
    w.inputDelay[0] = w.inputDelay[1] = inputDelay;
    // The exponent keeps the fall time of the envelope the same in seconds: at 96 kHz it is 0.5
    // and the factor about 0.99986. This and the input delay go straight into the image, not
    // through the queue.
    w.decay = static_cast<float>(std::pow(static_cast<double>(kEnvelopeDecay), 48000.0 / fs));
    pushParamWrite(0, &w.highDamp, highDampCoefficient(highDamp));
    pushParamWrite(0, &w.lowDamp, lowDampCoefficient(lowDamp));
    updateAttack(0);
    updateRelease(0);
}

void CFx047Dsp::clearState()
{
    SFx047DspRamFx& w = *work;
    for (int c = 0; c < 2; ++c)
    {
        w.damping[c].clear();
        w.inputRead[c] = 0.0f;
        w.main[c].clear();
        w.input[c].clear();
    }
    // A detector of 0 lies under the threshold, so the follower starts in the off state.
    w.envelope = w.detector = w.control = 0.0f;
}

void CFx047Dsp::reset()
{
    CFxDsp::reset();
    clearState();
}

void CFx047Dsp::updateMix()
{
    CFxDsp::updateMix();
    // Has to run before clearState, which clears the rings through the memory attached here.
    writeImage();
    CFxDsp::reset();
    clearState();
}

void CFx047Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SFx047DspRamFx& w = *work;
    if (w.main[0].data == nullptr)
    {
        std::fill(out[0], out[0] + n, 0.0f);
        std::fill(out[1], out[1] + n, 0.0f);
        return;
    }
    constexpr FrameConstants kFrame{kHeadroom, 1.0f / kHeadroom, true, false, FrameCrossFade::WithInput};
    runFrame(in, out, n, kFrame,
             [&w](const FrameInput& f, float wet[2])
             {
                 const float q = clip((f.effectInput[0] + f.effectInput[1]) * 0.5f * (w.detectorGain * 8.0f));
                 // Rises at once to a new peak and falls exponentially between peaks.
                 w.envelope = std::max(std::fabs(q), w.decay * w.envelope);
                 // Tests the detector of the previous frame; the shift chosen below then decides
                 // the next one.
                 const bool on = w.detector - kOnThreshold >= 0.0f;
                 w.detector = on ? w.envelope + kHysteresis : w.envelope - kHysteresis;
                 const float d = (on ? 1.0f : 0.0f) - w.control;
                 // Only one of the two differences is above zero, so the control moves by a
                 // fraction of the distance left. With an attack of 0.035 it goes from 0 to 0.035,
                 // then to about 0.069.
                 w.control = std::min(1.0f, std::max(0.0f, d) * w.attack - std::max(0.0f, -d) * w.release + w.control);
                 // The offset is added after the polarity and so sets a floor: with 0.2 and "-", a
                 // control of 1 still leaves a gain of 0.2.
                 const float c = clip((w.inverted != 0 ? 1.0f - w.control : w.control) + w.offset);
                 const float outputGain = w.toOutput != 0 ? c : 1.0f;
                 const float feedbackGain = w.toFeedback != 0 ? c : 1.0f;
                 float h[2];
                 for (int k = 0; k < 2; ++k)
                 {
                     w.input[k].write(f.effectInput[k]);
                     // Both highPass and inputRead are from the previous frame, as they are
                     // renewed further down. The input reaches the line about 2 ms after the
                     // detector has seen it.
                     const float lineInput =
                         clip(feedbackGain * w.damping[k].highPass * w.feedback[k] + w.inputRead[k]);
                     w.inputRead[k] = w.input[k].at(static_cast<uint32_t>(w.inputDelay[k]));
                     w.main[k].write(lineInput);
                     // The output gain is applied outside the loop: a ducked echo keeps
                     // recirculating at full level and can return later.
                     h[k] = outputGain * w.damping[k].run(w.main[k].at(static_cast<uint32_t>(w.delay[k])), w.highDamp,
                                                          w.lowDamp);
                 }
                 wet[0] = (h[0] - h[1]) * w.spread[0] + h[1];
                 wet[1] = (h[1] - h[0]) * w.spread[1] + h[0];
             });
}

} // namespace zorv::vortan::effect
