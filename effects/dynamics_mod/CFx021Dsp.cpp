/*
 * Flanges both channels with a modulation that is sampled at a step rate and then smoothed, so the
 * read points move in stages. Two clocks run side by side: the LFO phase, and a step clock whose
 * tick is handed to the hold stage along with the current LFO or random value. The two rates share
 * the sync switch, the tempo and the value of route 0, so changes to these recompute both. Each
 * channel has its own ring and damped feedback, and the sample just read is the wet output and the
 * next feedback source.
 */
#include "effects/dynamics_mod/CFx021Dsp.h"

#include "effects/framework/FxOwnParams.h"

#include <algorithm>

namespace zorv::vortan::effect
{

namespace
{

constexpr FxParamRange kRanges[] = {
    {0.0f, 140.0f, 0.0f},      // 32 "Delay Time [msec]"
    {0.0f, 1.0f, 0.0f},        // 33 "LFO Waveform"
    {-180.0f, 180.0f, 180.0f}, // 34 "LFO Phase [degree]"
    {1.0f, 230.0f, 25.0f},     // 35 "LFO Frequency [Hz]"
    {1.0f, 200.0f, 10.0f},     // 36 "LFO Step Freq [Hz]"
    {0.0f, 1.0f, 0.0f},        // 37 "BPM/MIDI Sync"
    {39.0f, 240.0f, 39.0f},    // 38 "BPM"
    {2.0f, 9.0f, 6.0f},        // 39 "Base Note"
    {1.0f, 16.0f, 1.0f},       // 40 "Base Note: Times"
    {0.0f, 9.0f, 2.0f},        // 41 "Step Base Note"
    {1.0f, 32.0f, 1.0f},       // 42 "Step Base Note: Times"
    {0.0f, 100.0f, 50.0f},     // 43 "Depth"
    {-100.0f, 100.0f, -50.0f}, // 44 "Feedback"
    {0.0f, 100.0f, 58.0f},     // 45 "High Damp [%]"
};
constexpr FxOwnParams kParams = ownParams(kRanges, {-100.0f, 100.0f, -50.0f});
constexpr FrameConstants kFrame{1.0f, 1.0f, true, false, FrameCrossFade::WithInput};
constexpr std::size_t kRingLength = 32768;
// Equal to 1 - 1 / 256.
constexpr float kGlide = 0.99609375f;

} // namespace

CFx021Dsp::CFx021Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), work(std::make_unique<SFx021DspRamFx>())
{
    *work = {};
    setParamCount(kLastParam + 1);
    setOwnParams(kRanges, std::size(kRanges));
    setBipolarMix(true);
    setMixLaw(true);
    // The right ring starts where the left one ends, so the slot memory must hold 65536 floats.
    for (int c = 0; c < 2; ++c) ring[c].attach(slotDelayMemory, c * kRingLength, kRingLength);
}

CFx021Dsp::~CFx021Dsp()
{
    work.reset();
}

float CFx021Dsp::getDefaultParam(std::size_t index)
{
    return kParams.defaultParam(index, CFxDsp::getDefaultParam(index));
}

void CFx021Dsp::updateDelayTime(std::size_t sampleOffset)
{
    // The added sample keeps the unmodulated read behind the write even at 0 ms.
    pushParamWrite(sampleOffset, &work->delay, curveTenthsBelow100(delayMs) * sampleRate * 0.001f + 1.0f);
}

void CFx021Dsp::updateLfoRate(std::size_t sampleOffset)
{
    const float hz = rate.hzModulated(tempo, getRouteModValue(0), denormalize(getRouteAmount(0), -115.0f, 115.0f));
    pushParamWriteInt(sampleOffset, &work->increment, toPhaseIncrement(frequencyToPhaseIncrement(hz)));
}

void CFx021Dsp::updateStepRate(std::size_t sampleOffset)
{
    // Takes its value from route 0 like the LFO rate, but its amount from route 1, so one source
    // moves both rates by different amounts.
    const float hz =
        stepRate.hz(rate.sync, tempo, getRouteModValue(0), denormalize(getRouteAmount(1), -100.0f, 100.0f));
    pushParamWriteInt(sampleOffset, &work->stepIncrement, toPhaseIncrement(frequencyToPhaseIncrement(hz)));
}

void CFx021Dsp::updateDepth(std::size_t sampleOffset)
{
    // The curve result counts in units of 10 ms: 1 means 480 samples at 48 kHz.
    pushParamWrite(sampleOffset, &work->depth, sweepDepthCurve(depth) * 0.01f * sampleRate);
}

float CFx021Dsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    SFx021DspRamFx& w = *work;
    switch (index)
    {
    case 32:
        delayMs = v;
        updateDelayTime(sampleOffset);
        break;
    case 33:
        // Used as a flag: process tests it against zero.
        pushParamWriteInt(sampleOffset, &w.randomWave, normalizedToBool(x) ? -1 : 0);
        break;
    case 34:
        pushParamWriteInt(sampleOffset, &w.rightOffset, static_cast<int32_t>(phaseOffsetFromDegrees(v)));
        break;
    case 35:
        // Set directly, not through rate.apply, because the index - 36 mapping used below does not
        // reach 35.
        rate.frequency = v;
        resetRouteValue(0);
        updateLfoRate(sampleOffset);
        break;
    case 36:
        stepRate.frequency = v;
        resetRouteValue(0);
        updateStepRate(sampleOffset);
        break;
    case 37:
    case 38:
        // The sync switch resets the route value, a BPM change does not. Both then recompute the
        // two rates, since sync and tempo belong to both.
        if (index == 37) resetRouteValue(0);
        rate.apply(index - 36, x, v);
        updateLfoRate(sampleOffset);
        updateStepRate(sampleOffset);
        break;
    case 39:
    case 40:
        // The base note and its multiplier affect the LFO alone; the step clock has its own pair
        // in 41 and 42.
        rate.apply(index - 36, x, v);
        updateLfoRate(sampleOffset);
        break;
    case 41:
        // Expects the normalized x, not the scaled v.
        stepRate.setNote(x);
        updateStepRate(sampleOffset);
        break;
    case 42:
        stepRate.setTimes(x);
        updateStepRate(sampleOffset);
        break;
    case 43:
        depth = v * 0.01f;
        updateDepth(sampleOffset);
        break;
    case 44:
        pushParamWrite(sampleOffset, &w.feedback, feedbackGain(v));
        break;
    default:
        highDamp = v;
        pushParamWrite(sampleOffset, &w.damping, v / 100.0f);
        break;
    }
    return x;
}

void CFx021Dsp::onRouteValueChanged(std::size_t route, std::size_t sampleOffset)
{
    // Other routes are ignored, because both rates read their value from route 0.
    if (route != 0) return;
    updateLfoRate(sampleOffset);
    updateStepRate(sampleOffset);
}

void CFx021Dsp::setTempo(float bpm, std::size_t sampleOffset)
{
    // Stores the tempo that both helpers read, so it has to come first.
    CFxDsp::setTempo(bpm, sampleOffset);
    updateLfoRate(sampleOffset);
    updateStepRate(sampleOffset);
}

void CFx021Dsp::setSampleRate(float fs)
{
    CFxDsp::setSampleRate(fs);
    // The helpers use the stored sampleRate, which the base class call has just set.
    updateDelayTime(0);
    updateLfoRate(0);
    updateStepRate(0);
    updateDepth(0);
    pushParamWrite(0, &work->damping, highDamp / 100.0f);
}

void CFx021Dsp::clearState()
{
    SFx021DspRamFx& w = *work;
    for (int c = 0; c < 2; ++c) w.lastRead[c] = w.damped[c] = 0.0f;
    w.phase = 0;
    // Restored here because updateMix zeroes the whole work block; clearState must therefore run
    // after that. The random generator, step clock and held values are not touched, so a plain
    // reset lets them carry on.
    w.glide = kGlide;
    for (DelayRing& r : ring) r.clear();
}

void CFx021Dsp::reset()
{
    CFxDsp::reset();
    clearState();
}

void CFx021Dsp::updateMix()
{
    CFxDsp::updateMix();
    *work = {};
    CFxDsp::reset();
    clearState();
}

void CFx021Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SFx021DspRamFx& w = *work;
    runFrame(in, out, n, kFrame,
             [&](const FrameInput& frame, float wet[2])
             {
                 float ringIn[2];
                 for (int c = 0; c < 2; ++c)
                 {
                     dampedStage(w.damped[c], w.lastRead[c], w.damping);
                     // The limit bounds what feedback can build up in the ring.
                     ringIn[c] = std::min(kRingInputCeiling, std::max(-1.0f, w.feedback * w.damped[c] + frame.effectInput[c]));
                 }
                 const bool tick = w.step.advance(w.stepIncrement);
                 // Drawn for each sample whichever waveform is chosen, so the random sequence
                 // moves on while the triangle is in use.
                 const uint32_t r = w.random.next();
                 w.phase += static_cast<uint32_t>(w.increment);
                 const uint32_t offset = static_cast<uint32_t>(w.rightOffset);
                 // The random waveform is signed, so the read moves on both sides of the delay.
                 const float left = w.randomWave != 0 ? phaseToUnit(r) : lfoTriangle(w.phase);
                 // Both channels share one random number; the right one shifts it by the phase
                 // offset, with unsigned wraparound, so at 180 degrees they lie half the range
                 // apart.
                 const float right = w.randomWave != 0 ? phaseToUnit(r - offset) : lfoTriangle(w.phase + offset);
                 // The read position sees just the smoothed output of this stage, not the raw
                 // waveform.
                 w.held.step(tick, left, right, w.glide);
                 for (int c = 0; c < 2; ++c)
                 {
                     // A negative swing can exceed the delay: with a delay of 1, a depth of 480
                     // and a value of -0.5 the sum is -239, and the read stays at 1 sample.
                     const float d = std::max(1.0f, w.depth * w.held.smoothed[c] + w.delay);
                     ring[c].write(ringIn[c]);
                     // The sample is read after the write and kept in lastRead, where dampedStage
                     // picks it up on the next sample.
                     wet[c] = w.lastRead[c] = ring[c].read(d);
                 }
             });
}

} // namespace zorv::vortan::effect
