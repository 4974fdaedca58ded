/*
 * Runs each channel through a phaser whose coefficient is recomputed every frame from one shared
 * LFO phase. Setters and route changes push new values with a sample offset, and depth goes
 * through an auxiliary target that process steps frame by frame. Rate and depth are rebuilt from
 * stored settings whenever a parameter, a route, the tempo or the sample rate changes, so those
 * settings have to be stored before the update methods run.
 */
#include "effects/dynamics_mod/CFx023Dsp.h"

#include "effects/framework/FxOwnParams.h"

#include <algorithm>

namespace zorv::vortan::effect
{

namespace
{

constexpr FxParamRange kRanges[] = {
    {0.0f, 1.0f, 0.0f},        // 32 "LFO Waveform"
    {-100.0f, 100.0f, -50.0f}, // 33 "LFO Shape"
    {-180.0f, 180.0f, 90.0f},  // 34 "LFO Phase [degree]"
    {1.0f, 230.0f, 35.0f},     // 35 "LFO Frequency [Hz]"
    {0.0f, 1.0f, 0.0f},        // 36 "BPM/MIDI Sync"
    {39.0f, 240.0f, 39.0f},    // 37 "BPM"
    {2.0f, 9.0f, 6.0f},        // 38 "Base Note"
    {1.0f, 16.0f, 1.0f},       // 39 "Base Note: Times"
    {0.0f, 100.0f, 90.0f},     // 40 "Manual"
    {0.0f, 100.0f, 30.0f},     // 41 "Depth"
    {-100.0f, 100.0f, 40.0f},  // 42 "Resonance"
    {0.0f, 100.0f, 100.0f},    // 43 "High Damp [%]"
};
constexpr FxOwnParams kParams = ownParams(kRanges, {-100.0f, 100.0f, 50.0f});
constexpr float kHeadroom = 3.12f;
// The second factor is the reciprocal of the first, so their product stays 1 if the headroom
// constant is changed.
constexpr FrameConstants kFrame{kHeadroom, 1.0f / kHeadroom, true, false, FrameCrossFade::None};

} // namespace

CFx023Dsp::CFx023Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), work(std::make_unique<SFx023DspRamFx>())
{
    *work = {};
    setParamCount(kLastParam + 1);
    setOwnParams(kRanges, std::size(kRanges));
    setBipolarMix(true);
    setMixLaw(true);
}

CFx023Dsp::~CFx023Dsp()
{
    work.reset();
}

float CFx023Dsp::getDefaultParam(std::size_t index)
{
    return kParams.defaultParam(index, CFxDsp::getDefaultParam(index));
}

// Route 0's value and its amount, mapped onto -115 to 115, bend the frequency before it becomes a
// phase step. It must run again after a change to any of these inputs.
void CFx023Dsp::updateLfoRate(std::size_t sampleOffset)
{
    const float hz = rate.hzModulated(tempo, getRouteModValue(0), denormalize(getRouteAmount(0), -115.0f, 115.0f));
    pushParamWriteInt(sampleOffset, &increment, toPhaseIncrement(frequencyToPhaseIncrement(hz)));
}

void CFx023Dsp::updateDepth(std::size_t sampleOffset)
{
    const float a = denormalize(getRouteAmount(1), -100.0f, 100.0f);
    // Modulation adds to the stored depth and is clamped before the curve: depth 0.3 with amount
    // 50 and route value 1 gives 0.8, while amount 100 would give 1.3 and is held at 1.
    const float p = std::clamp(depth + a * 0.01f * getRouteModValue(1), 0.0f, 1.0f);
    pushAuxTarget(sampleOffset, 0, 2.0f * sweepDepthCurve(p));
}

float CFx023Dsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    SFx023DspRamFx& w = *work;
    switch (index)
    {
    case 32:
        pushParamWriteInt(sampleOffset, &sineWave, normalizedToBool(x) ? 1 : 0);
        break;
    case 33:
        // One parameter drives both channels, so the two shape slots are written together to stay
        // equal.
        pushParamWrite(sampleOffset, &w.shape[0], v * 0.01f);
        pushParamWrite(sampleOffset, &w.shape[1], v * 0.01f);
        break;
    case 34:
        pushParamWriteInt(sampleOffset, &w.rightOffset, static_cast<int32_t>(phaseOffsetFromDegrees(v)));
        break;
    case 35:
    case 36:
    case 37:
    case 38:
    case 39:
        // The shared rate object numbers its fields from 0, so index 35 is field 0 and 39 is field
        // 4. The route value is reset before the update below, which reads it.
        if (rate.apply(index - 35, x, v) != LfoRateParams::Change::Sync) resetRouteValue(0);
        updateLfoRate(sampleOffset);
        break;
    case 40:
        // The normalised value is already in the 0 to 1 range that process expects, so no division
        // by 100 is needed.
        pushParamWrite(sampleOffset, &w.manual, x);
        break;
    case 41:
        depth = x;
        // The old route value has to go before updateDepth, or it would be added to the new depth.
        resetRouteValue(1);
        updateDepth(sampleOffset);
        break;
    case 42:
        pushParamWrite(sampleOffset, &resonance, feedbackGain(v));
        break;
    default:
        highDamp = v;
        pushParamWrite(sampleOffset, &damping, v / 100.0f);
        break;
    }
    return x;
}

void CFx023Dsp::onRouteValueChanged(std::size_t route, std::size_t sampleOffset)
{
    if (route == 0) updateLfoRate(sampleOffset);
    if (route == 1) updateDepth(sampleOffset);
}

void CFx023Dsp::setTempo(float bpm, std::size_t sampleOffset)
{
    CFxDsp::setTempo(bpm, sampleOffset);
    updateLfoRate(sampleOffset);
}

// The new rate goes to the base class first, then the values derived from settings are pushed
// again at offset 0.
void CFx023Dsp::setSampleRate(float fs)
{
    CFxDsp::setSampleRate(fs);
    updateLfoRate(0);
    updateDepth(0);
    pushParamWrite(0, &damping, highDamp / 100.0f);
}

void CFx023Dsp::clearState()
{
    phase = 0;
    for (PhaserChannel& p : phaser) p.clear();
}

void CFx023Dsp::reset()
{
    CFxDsp::reset();
    clearState();
}

// Clearing the struct zeroes shape, manual and the right offset. Increment, waveform, resonance
// and damping are held on the object, so this assignment leaves them alone.
void CFx023Dsp::updateMix()
{
    CFxDsp::updateMix();
    *work = {};
    CFxDsp::reset();
    clearState();
}

void CFx023Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SFx023DspRamFx& w = *work;
    runFrame(in, out, n, kFrame,
             [&](const FrameInput& frame, float wet[2])
             {
                 const float d = stepAuxValue(0);
                 // Unsigned arithmetic wraps at 2^32, which closes the LFO cycle without a test.
                 phase += static_cast<uint32_t>(increment);
                 // A negative offset also works through the wrap: -1 becomes 4294967295, and
                 // adding it gives phase - 1.
                 const uint32_t phases[2] = {phase, phase + static_cast<uint32_t>(w.rightOffset)};
                 for (int c = 0; c < 2; ++c)
                 {
                     const float bent = shapeBend(lfoWave(sineWave != 0, phases[c]), w.shape[c]);
                     // The LFO is subtracted from the manual position: manual 0.9, bent 0.5 and d
                     // 0.4 give 0.7.
                     wet[c] = phaser[c].run(frame.effectInput[c], w.manual - bent * d, resonance, damping);
                 }
             });
}

} // namespace zorv::vortan::effect
