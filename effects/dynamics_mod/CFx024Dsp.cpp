/*
 * Moves a two-channel phaser with a held LFO value that is refreshed only when a step clock ticks.
 * Two rates are kept, one for the LFO and one for the step clock; they share the tempo, the sync
 * switch and route 0's value, so a change to any of these has to update both. Setters push
 * increments and levels with a sample offset, and process advances clock, generator and phase
 * before it samples, glides and filters.
 */
#include "effects/dynamics_mod/CFx024Dsp.h"

#include "effects/framework/FxOwnParams.h"

#include <cmath>

namespace zorv::vortan::effect
{

namespace
{

constexpr FxParamRange kRanges[] = {
    {0.0f, 2.0f, 0.0f},        // 32 "LFO Waveform"
    {-180.0f, 180.0f, 180.0f}, // 33 "LFO Phase [degree]"
    {1.0f, 230.0f, 25.0f},     // 34 "LFO Frequency [Hz]"
    {1.0f, 200.0f, 10.0f},     // 35 "LFO Step Freq [Hz]"
    {0.0f, 1.0f, 0.0f},        // 36 "BPM/MIDI Sync"
    {39.0f, 240.0f, 39.0f},    // 37 "BPM"
    {2.0f, 9.0f, 6.0f},        // 38 "Base Note"
    {1.0f, 16.0f, 1.0f},       // 39 "Base Note: Times"
    {0.0f, 9.0f, 2.0f},        // 40 "Step Base Note"
    {1.0f, 32.0f, 1.0f},       // 41 "Step Base Note: Times"
    {0.0f, 100.0f, 90.0f},     // 42 "Manual"
    {0.0f, 100.0f, 30.0f},     // 43 "Depth"
    {-100.0f, 100.0f, 40.0f},  // 44 "Resonance"
    {0.0f, 100.0f, 100.0f},    // 45 "High Damp [%]"
};
constexpr FxOwnParams kParams = ownParams(kRanges, {-100.0f, 100.0f, 50.0f});
constexpr FrameConstants kFrame{1.0f, 1.0f, true, false, FrameCrossFade::WithInput};
// This equals 125/128 and is handed to the hold stage as its glide value on every frame.
constexpr float kGlide = 0.9765625f;

} // namespace

CFx024Dsp::CFx024Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), work(std::make_unique<SFx024DspRamFx>())
{
    *work = {};
    setParamCount(kLastParam + 1);
    setOwnParams(kRanges, std::size(kRanges));
    setBipolarMix(true);
    setMixLaw(true);
}

CFx024Dsp::~CFx024Dsp()
{
    work.reset();
}

float CFx024Dsp::getDefaultParam(std::size_t index)
{
    return kParams.defaultParam(index, CFxDsp::getDefaultParam(index));
}

// Route 0 supplies both the value and the amount here, while the step rate below takes the same
// value with another amount.
void CFx024Dsp::updateLfoRate(std::size_t sampleOffset)
{
    const float hz = rate.hz(tempo, getRouteModValue(0), denormalize(getRouteAmount(0), -115.0f, 115.0f));
    pushParamWriteInt(sampleOffset, &work->increment, toPhaseIncrement(frequencyToPhaseIncrement(hz)));
}

void CFx024Dsp::updateStepRate(std::size_t sampleOffset)
{
    const float hz =
        stepRate.hz(rate.sync, tempo, getRouteModValue(0), denormalize(getRouteAmount(1), -100.0f, 100.0f));
    pushParamWriteInt(sampleOffset, &work->stepIncrement, toPhaseIncrement(frequencyToPhaseIncrement(hz)));
}

float CFx024Dsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    SFx024DspRamFx& w = *work;
    switch (index)
    {
    case 32:
    {
        const int wave = kParams.nativeInt(index, x);
        // The three waveforms become two flags: 0 clears both, 1 sets the sine flag, and 2 sets
        // the random flag. They are written together so that the previous choice is cleared.
        pushParamWriteInt(sampleOffset, &w.sineWave, wave == 1 ? -1 : 0);
        pushParamWriteInt(sampleOffset, &w.randomWave, wave >= 2 ? -1 : 0);
        break;
    }
    case 33:
        pushParamWriteInt(sampleOffset, &w.rightOffset, static_cast<int32_t>(phaseOffsetFromDegrees(v)));
        break;
    case 34:
        // Index 35 is the step frequency in this layout, so the LFO frequency is stored directly
        // instead of going through apply.
        rate.frequency = v;
        // Reset before the update, because updateLfoRate reads the route value.
        resetRouteValue(0);
        updateLfoRate(sampleOffset);
        break;
    case 35:
        stepRate.frequency = v;
        resetRouteValue(0);
        updateStepRate(sampleOffset);
        break;
    case 36:
    case 37:
        if (index == 36) resetRouteValue(0);
        // Subtracting 35 makes indices 36 to 39 the fields 1 to 4 of the shared rate object. Sync
        // and tempo also feed the step clock, so both rates are recomputed.
        rate.apply(index - 35, x, v);
        updateLfoRate(sampleOffset);
        updateStepRate(sampleOffset);
        break;
    case 38:
    case 39:
        rate.apply(index - 35, x, v);
        // The base note and its multiplier belong to the LFO alone; the step clock has its own
        // pair at 40 and 41.
        updateLfoRate(sampleOffset);
        break;
    case 40:
        stepRate.setNote(x);
        updateStepRate(sampleOffset);
        break;
    case 41:
        stepRate.setTimes(x);
        updateStepRate(sampleOffset);
        break;
    case 42:
        pushParamWrite(sampleOffset, &w.manual, x);
        break;
    case 43:
        // The normalised depth is kept so that setSampleRate can push the curve result again.
        depth = x;
        pushParamWrite(sampleOffset, &w.depth, 2.0f * sweepDepthCurve(x));
        break;
    case 44:
        pushParamWrite(sampleOffset, &resonance, feedbackGain(v));
        break;
    default:
        highDamp = v;
        pushParamWrite(sampleOffset, &damping, v / 100.0f);
        break;
    }
    return x;
}

void CFx024Dsp::onRouteValueChanged(std::size_t route, std::size_t sampleOffset)
{
    // Both rates read only route 0's value, so a change on another route has nothing to update.
    if (route != 0) return;
    updateLfoRate(sampleOffset);
    updateStepRate(sampleOffset);
}

void CFx024Dsp::setTempo(float bpm, std::size_t sampleOffset)
{
    CFxDsp::setTempo(bpm, sampleOffset);
    updateLfoRate(sampleOffset);
    updateStepRate(sampleOffset);
}

void CFx024Dsp::setSampleRate(float fs)
{
    CFxDsp::setSampleRate(fs);
    updateLfoRate(0);
    updateStepRate(0);
    pushParamWrite(0, &work->depth, 2.0f * sweepDepthCurve(depth));
    pushParamWrite(0, &damping, highDamp / 100.0f);
}

// The glide value lives in the struct and is lost when updateMix clears it, so this must run after
// that assignment. The step clock, the generator and the held level are not touched here and carry
// on through a plain reset.
void CFx024Dsp::clearState()
{
    work->phase = 0;
    work->glide = kGlide;
    for (PhaserChannel& p : phaser) p.clear();
}

void CFx024Dsp::reset()
{
    CFxDsp::reset();
    clearState();
}

void CFx024Dsp::updateMix()
{
    CFxDsp::updateMix();
    *work = {};
    CFxDsp::reset();
    clearState();
}

void CFx024Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SFx024DspRamFx& w = *work;
    runFrame(in, out, n, kFrame,
             [&](const FrameInput& frame, float wet[2])
             {
                 const bool tick = w.step.advance(w.stepIncrement);
                 // A number is drawn every frame, whichever waveform is chosen, so the generator's
                 // sequence does not depend on the tick or the waveform.
                 const uint32_t r = w.random.next();
                 w.phase += static_cast<uint32_t>(w.increment);
                 const uint32_t offset = static_cast<uint32_t>(w.rightOffset);
                 float value[2];
                 if (w.randomWave != 0)
                 {
                     value[0] = phaseToUnit(r);
                     // The right channel shifts the same random number instead of drawing another,
                     // so a zero offset gives both channels equal values.
                     value[1] = phaseToUnit(r - offset);
                 }
                 else
                 {
                     value[0] = lfoWave(w.sineWave != 0, w.phase);
                     value[1] = lfoWave(w.sineWave != 0, w.phase + offset);
                 }
                 // Fresh values are offered every frame, with the tick telling the hold stage when
                 // a new step begins. The phaser uses the smoothed result: manual 0.9, depth 0.4
                 // and a smoothed 0.5 give 0.7.
                 w.held.step(tick, value[0], value[1], w.glide);
                 for (int c = 0; c < 2; ++c)
                     wet[c] = phaser[c].run(frame.effectInput[c], w.manual - w.depth * w.held.smoothed[c], resonance,
                                            damping);
             });
}

} // namespace zorv::vortan::effect
