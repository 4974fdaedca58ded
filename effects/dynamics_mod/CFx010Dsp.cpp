/*
 * Filters each channel with a two-integrator resonant filter and outputs its band-pass signal,
 * with a cutoff that moves in steps. A step clock decides when new oscillator or random values are
 * taken, and their smoothed form, scaled by depth and offset by manual, becomes the filter
 * coefficient. Parameter, tempo and route changes pass through writeRates and writeDepth, which
 * queue new block values. The two rates are always written together because they share the sync
 * switch, the tempo and the value of route 0.
 */
#include "effects/dynamics_mod/CFx010Dsp.h"

#include "effects/framework/CoefficientWrites.h"
#include "effects/framework/FxOwnParams.h"

#include <algorithm>
#include <cmath>

namespace zorv::vortan::effect
{

namespace
{

// Row i describes parameter 32 + i; the third number is the default.
constexpr FxParamRange kRanges[] = {
    {0.0f, 1.0f, 0.0f},       // 32 "LFO Waveform"
    {-180.0f, 180.0f, 180.0f}, // 33 "LFO Phase [degree]"
    {1.0f, 230.0f, 25.0f},    // 34 "LFO Frequency [Hz]"
    {1.0f, 200.0f, 10.0f},    // 35 "LFO Step Freq [Hz]"
    {0.0f, 1.0f, 0.0f},       // 36 "BPM/MIDI Sync"
    {39.0f, 240.0f, 39.0f},   // 37 "BPM"
    {2.0f, 9.0f, 6.0f},       // 38 "Base Note"
    {1.0f, 16.0f, 1.0f},      // 39 "Base Note: Times"
    {0.0f, 9.0f, 2.0f},       // 40 "Step Base Note"
    {1.0f, 32.0f, 1.0f},      // 41 "Step Base Note: Times"
    {0.0f, 100.0f, 10.0f},    // 42 "Manual"
    {0.0f, 100.0f, 20.0f},    // 43 "Depth"
    {0.0f, 100.0f, 90.0f},    // 44 "Resonance"
};

constexpr FxOwnParams kOwn = ownParams(kRanges);

constexpr float kHeadroom = 3.2768f;
constexpr FrameConstants kFrame{kHeadroom, 1.0f / kHeadroom, true, false, FrameCrossFade::WithInput};

constexpr float kGlide = 0.9765625f;

} // namespace

CFx010Dsp::CFx010Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), work(std::make_unique<SFx010DspRamFx>())
{
    setParamCount(kLastParam + 1);
    setOwnParams(kRanges, std::size(kRanges));
    setBipolarMix(true);
    setMixLaw(true);
    // Matches the default of parameter 40, so the step rate is right before that parameter is set.
    stepSync.note = 2;
}

CFx010Dsp::~CFx010Dsp()
{
    work.reset();
}

float CFx010Dsp::getDefaultParam(std::size_t index)
{
    return kOwn.defaultParam(index, CFxDsp::getDefaultParam(index));
}

void CFx010Dsp::writeRates(std::size_t sampleOffset)
{
    // Route 0's value modulates both rates, but each has its own depth: the amount of route 0 for
    // the oscillator and of route 1 for the steps. With sync on, neither is used.
    const float mod = getRouteModValue(0);
    const float lfoHz = sync.on ? sync.hz(tempo)
                                : curveLfoHzModulated(lfoValue, mod, denormalize(getRouteAmount(0), -115.0f, 115.0f));
    const float stepHz = sync.on ? stepSync.hz(tempo)
                                 : curveLfoHzModulatedB(stepValue, mod, denormalize(getRouteAmount(1), -100.0f, 100.0f));
    pushParamWriteInt(sampleOffset, &work->oscillatorIncrement, toPhaseIncrement(frequencyToPhaseIncrement(lfoHz)));
    pushParamWriteInt(sampleOffset, &work->stepIncrement, toPhaseIncrement(frequencyToPhaseIncrement(stepHz)));
}

void CFx010Dsp::writeDepth(std::size_t sampleOffset)
{
    pushParamWrite(sampleOffset, &work->depth,
                   curveDepthModulated(depthBase, getRouteModValue(2), denormalize(getRouteAmount(2), 0.0f, 100.0f)));
}

float CFx010Dsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    SFx010DspRamFx& w = *work;
    float result = x;
    switch (index)
    {
    case kParamWaveform:
        // Stored as -1 or 0; process tests only for nonzero.
        pushParamWriteInt(sampleOffset, &w.random, kOwn.nativeInt(index, x) != 0 ? -1 : 0);
        return x;
    case kParamPhase:
        // +-180 degrees is half a cycle either way; the offset wraps in 32 bits.
        pushParamWriteInt(sampleOffset, reinterpret_cast<int32_t*>(&w.rightOffset),
                          static_cast<int32_t>(phaseOffsetFromDegrees(v)));
        return x;
    case kParamLfoFrequency:
        lfoValue = v;
        // The route value is reset before writeRates below reads it. Cases that break reach that
        // call, and cases that return do not affect the rates.
        resetRouteValue(0);
        break;
    case kParamStepFrequency:
        stepValue = v;
        resetRouteValue(0);
        break;
    case kParamSync:
        // This one switch governs both clocks, as writeRates tests sync.on for the step rate too.
        sync.setSwitch(x);
        result = sync.on ? 1.0f : 0.0f;
        break;
    case kParamBpm:
        sync.setBpm(v);
        // Both clocks hold a tempo of their own, so the shared setting is written to each.
        stepSync.setBpm(v);
        break;
    case kParamNote:
        result = sync.setNote(x);
        break;
    case kParamTimes:
        sync.setTimes(x);
        break;
    case kParamStepNote:
        stepSync.note = kOwn.nativeInt(index, x);
        result = normalize(static_cast<float>(stepSync.note), 0.0f, 9.0f);
        break;
    case kParamStepTimes:
        // Steps allow counts up to 32, and the returned value is normalised over that wider range.
        stepSync.setTimes(x, 32);
        result = normalize(static_cast<float>(stepSync.times), 1.0f, 32.0f);
        break;
    case kParamManual:
        pushParamWrite(sampleOffset, &w.manual, x);
        return x;
    case kParamDepth:
        depthBase = 100.0f * x;
        resetRouteValue(2);
        writeDepth(sampleOffset);
        return x;
    default:
        // More resonance means less damping: 90 gives about 0.102. Even 100 leaves about 0.002, so
        // the damping stays positive.
        pushToAll(*this, sampleOffset, w.damping,
                  (32767.0f - 327.0f * static_cast<float>(kOwn.nativeInt(index, x))) / 32768.0f);
        return x;
    }
    writeRates(sampleOffset);
    return result;
}

void CFx010Dsp::onRouteValueChanged(std::size_t route, std::size_t sampleOffset)
{
    // Route 1 needs no case: its amount is read in writeRates, but its value is not used.
    if (route == 0) writeRates(sampleOffset);
    if (route == 2) writeDepth(sampleOffset);
}

void CFx010Dsp::setTempo(float bpm, std::size_t sampleOffset)
{
    // The base class stores the tempo before the rates are derived from it.
    CFxDsp::setTempo(bpm, sampleOffset);
    writeRates(sampleOffset);
}

void CFx010Dsp::setSampleRate(float fs)
{
    CFxDsp::setSampleRate(fs);
    writeRates(0);
    writeDepth(0);
}

void CFx010Dsp::clearStates()
{
    SFx010DspRamFx& w = *work;
    w.oscillatorPhase = 0;
    w.held = {};
    // Glide and input gain are constants that live in the block, so they must be set again
    // whenever it is replaced. The step clock and the generator are left running by a plain reset.
    w.glide = kGlide;
    w.inputGain[0] = w.inputGain[1] = 0.25f;
    for (Channel& c : channels) c = {};
}

void CFx010Dsp::reset()
{
    CFxDsp::reset();
    clearStates();
}

void CFx010Dsp::updateMix()
{
    CFxDsp::updateMix();
    *work = SFx010DspRamFx{};
    // clearStates runs after the block is replaced; the other way round, its glide and input gain
    // would be overwritten.
    CFxDsp::reset();
    clearStates();
}

void CFx010Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SFx010DspRamFx& w = *work;
    runFrame(in, out, n, kFrame,
             [this, &w](const FrameInput& frame, float wet[2])
             {
                 const bool tick = w.stepClock.advance(w.stepIncrement);
                 // The generator advances every frame, even when the oscillator is selected, so
                 // its state does not depend on how long random mode was on.
                 w.generator.next();
                 w.oscillatorPhase += static_cast<uint32_t>(w.oscillatorIncrement);
                 const uint32_t left = w.random != 0 ? w.generator.state : w.oscillatorPhase;
                 // The right channel reads the same source at an offset. The unsigned subtraction
                 // wraps, so an offset beyond the current phase lands in the previous cycle. In
                 // random mode it shifts the random state instead.
                 w.held.step(tick, lfoTriangle(left), lfoTriangle(left - w.rightOffset), w.glide);
                 for (int c = 0; c < 2; ++c)
                 {
                     Channel& s = channels[c];
                     const float f = w.depth * w.held.smoothed[c] + w.manual;
                     // The band state is updated from the old low state, and low then uses the new
                     // band value. Swapping the two lines would change the filter's response and
                     // its stability.
                     s.band = clip((w.inputGain[c] * frame.effectInput[c] - s.low - w.damping[c] * s.band) * f + s.band);
                     s.low = clip(f * s.band + s.low);
                     // The factor 4 restores the level taken away by the input gain of 0.25.
                     wet[c] = 4.0f * s.band;
                 }
             });
}

} // namespace zorv::vortan::effect
