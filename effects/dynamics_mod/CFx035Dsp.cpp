/*
 * Runs each channel through a phaser and then a tremolo, both read from one phase accumulator at
 * different offsets. updateOffsets turns the type and phase parameters into those offsets, while
 * the phaser and tremolo depths travel through aux values 0 and 1. Modulation routes 0, 1 and 2
 * belong to the rate, the phaser depth and the tremolo depth, and each has an update method that
 * combines the route with the stored parameter.
 */
#include "effects/dynamics_mod/CFx035Dsp.h"

#include "effects/framework/FxOwnParams.h"

#include <algorithm>
#include <cmath>

namespace zorv::vortan::effect
{

namespace
{

// Rows are minimum, maximum and default, starting at parameter 32. setOwnParam relies on the five
// rate rows, 34 to 38, staying together and in this order.
constexpr FxParamRange kRanges[] = {
    {0.0f, 5.0f, 1.0f},        // 32 "Type"
    {-180.0f, 180.0f, 90.0f},  // 33 "LFO Phase [degree]"
    {1.0f, 230.0f, 35.0f},     // 34 "LFO Frequency [Hz]"
    {0.0f, 1.0f, 0.0f},        // 35 "BPM/MIDI Sync"
    {39.0f, 240.0f, 39.0f},    // 36 "BPM"
    {2.0f, 9.0f, 6.0f},        // 37 "Base Note"
    {1.0f, 16.0f, 1.0f},       // 38 "Base Note: Times"
    {0.0f, 100.0f, 90.0f},     // 39 "Phaser Manual"
    {0.0f, 100.0f, 30.0f},     // 40 "Phaser Depth"
    {-100.0f, 100.0f, -50.0f}, // 41 "Resonance"
    {-100.0f, 100.0f, -50.0f}, // 42 "Phaser Wet/Dry"
    {-100.0f, 100.0f, -50.0f}, // 43 "Tremolo Shape"
    {0.0f, 100.0f, 100.0f},    // 44 "Tremolo Depth"
};
constexpr FxOwnParams kParams = ownParams(kRanges, {0.0f, 100.0f, 100.0f});
constexpr FrameConstants kFrame{1.0f, 1.0f, true, false, FrameCrossFade::WithInput};

} // namespace

CFx035Dsp::CFx035Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), work(std::make_unique<SFx035DspRamFx>())
{
    *work = {};
    setParamCount(kLastParam + 1);
    setOwnParams(kRanges, std::size(kRanges));
}

CFx035Dsp::~CFx035Dsp()
{
    work.reset();
}

float CFx035Dsp::getDefaultParam(std::size_t index)
{
    return kParams.defaultParam(index, CFxDsp::getDefaultParam(index));
}

void CFx035Dsp::updateRate(std::size_t sampleOffset)
{
    const float f = rate.hzModulated(tempo, getRouteModValue(0), denormalize(getRouteAmount(0), -115.0f, 115.0f));
    pushParamWriteInt(sampleOffset, &work->increment, toPhaseIncrement(frequencyToPhaseIncrement(f)));
}

void CFx035Dsp::updateOffsets(std::size_t sampleOffset)
{
    // Types 0..2 keep the phaser mono, 3..5 put its right channel half a cycle away; the
    // tremolo runs a quarter (or an eighth, "Spin") of a cycle ahead of the phase and its
    // right channel 0, a quarter or half a cycle away.
    const int spin = type % 3;
    // Offsets are fractions of the 32-bit phase range, so 0x80000000 is half a cycle and
    // 0x40000000 a quarter. This makes them independent of the sample rate, which is why
    // setSampleRate does not recompute them.
    const uint32_t phaserRight = type >= 3 ? 0x80000000u : 0u;
    // For type 1 at 90 degrees this is (90 + 45) / 180 = 0.75 half cycles, or 135 degrees. process
    // subtracts the result from the running phase.
    const uint32_t tremolo = phaseFromHalfCycles((phaseDegrees + (spin == 1 ? 45.0f : 90.0f)) / 180.0f);
    const uint32_t tremoloRight = spin == 0 ? 0u : (spin == 1 ? 0x40000000u : 0x80000000u);
    SFx035DspRamFx& w = *work;
    pushParamWriteInt(sampleOffset, &w.phaserRightOffset, static_cast<int32_t>(phaserRight));
    pushParamWriteInt(sampleOffset, &w.tremoloOffset, static_cast<int32_t>(tremolo));
    pushParamWriteInt(sampleOffset, &w.tremoloRightOffset, static_cast<int32_t>(tremoloRight));
}

void CFx035Dsp::updatePhaserDepth(std::size_t sampleOffset)
{
    const float a = denormalize(getRouteAmount(1), -100.0f, 100.0f);
    // The sum is clamped in percent, before the curve is applied, so curveDepth only receives 0 to
    // 100: a depth of 30 with an amount of 50 and a route value of 0.5 passes in 55.
    pushAuxTarget(sampleOffset, 0, curveDepth(std::clamp(a * getRouteModValue(1) + phaserDepth, 0.0f, 100.0f)));
}

void CFx035Dsp::updateTremoloDepth(std::size_t sampleOffset)
{
    const float a = denormalize(getRouteAmount(2), -100.0f, 100.0f);
    pushAuxTarget(sampleOffset, 1, std::clamp((a * getRouteModValue(2) + tremoloDepth) / 100.0f, 0.0f, 1.0f));
}

float CFx035Dsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    switch (index)
    {
    case 32:
        // The type selects all three offsets, so updateOffsets has to run after it is stored, just
        // as after a phase change.
        type = kParams.nativeInt(index, x);
        updateOffsets(sampleOffset);
        break;
    case 33:
        phaseDegrees = v;
        updateOffsets(sampleOffset);
        break;
    case 39:
        // manual, like the resonance and the two phaser gains, is a member outside the work block,
        // so clearing that block in updateMix leaves it intact.
        pushParamWrite(sampleOffset, &manual, x);
        break;
    case 40:
        phaserDepth = v;
        resetRouteValue(1);
        updatePhaserDepth(sampleOffset);
        break;
    case 41:
        pushParamWrite(sampleOffset, &resonance, feedbackGain(v));
        break;
    case 42:
        // Dry and wet gain come from the same value and are queued at the same sample offset, so
        // the balance changes as a pair.
        pushParamWrite(sampleOffset, &phaserDry, dryGainLaw(v * 0.01f));
        pushParamWrite(sampleOffset, &phaserWet, wetGainLaw(v * 0.01f));
        break;
    case 43:
        pushParamWrite(sampleOffset, &work->tremoloShape, v * 0.01f);
        break;
    case 44:
        tremoloDepth = v;
        resetRouteValue(2);
        updateTremoloDepth(sampleOffset);
        break;
    default:
        // Shifts parameters 34 to 38 to the 0 to 4 that the rate object expects. Only a sync
        // change keeps the current route value.
        if (rate.apply(index - 34, x, v) != LfoRateParams::Change::Sync) resetRouteValue(0);
        updateRate(sampleOffset);
        break;
    }
    return x;
}

void CFx035Dsp::onRouteValueChanged(std::size_t route, std::size_t sampleOffset)
{
    if (route == 0) updateRate(sampleOffset);
    if (route == 1) updatePhaserDepth(sampleOffset);
    if (route == 2) updateTremoloDepth(sampleOffset);
}

void CFx035Dsp::setTempo(float bpm, std::size_t sampleOffset)
{
    CFxDsp::setTempo(bpm, sampleOffset);
    updateRate(sampleOffset);
}

void CFx035Dsp::setSampleRate(float fs)
{
    CFxDsp::setSampleRate(fs);
    updateRate(0);
    updatePhaserDepth(0);
    updateTremoloDepth(0);
}

void CFx035Dsp::reset()
{
    CFxDsp::reset();
    // The phaser channels carry their own signal state, so they are cleared along with the phase.
    for (PhaserChannel& p : phaser) p.clear();
    work->phase = 0;
}

void CFx035Dsp::updateMix()
{
    CFxDsp::updateMix();
    *work = {};
    CFxDsp::reset();
    for (PhaserChannel& p : phaser) p.clear();
}

void CFx035Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SFx035DspRamFx& w = *work;
    runFrame(in, out, n, kFrame,
             [&](const FrameInput& frame, float wet[2])
             {
                 // Both depths are stepped once per frame, ahead of the channel loop. Stepping
                 // inside it would move them twice per frame and give the channels different
                 // depths.
                 const float dp = stepAuxValue(0);
                 const float dt = stepAuxValue(1);
                 w.phase += static_cast<uint32_t>(w.increment);
                 const uint32_t phaserPhase[2] = {w.phase, w.phase - static_cast<uint32_t>(w.phaserRightOffset)};
                 const uint32_t tremoloBase = w.phase - static_cast<uint32_t>(w.tremoloOffset);
                 const uint32_t tremoloPhase[2] = {tremoloBase, tremoloBase - static_cast<uint32_t>(w.tremoloRightOffset)};
                 for (int c = 0; c < 2; ++c)
                 {
                     const float x = frame.effectInput[c];
                     // The LFO pulls the phaser position away from manual by up to twice the
                     // depth: manual 0.9, depth 0.2 and a triangle value of 1 give 0.5.
                     const float q = manual - 2.0f * dp * lfoTriangle(phaserPhase[c]);
                     const float s4 = phaser[c].run(x, q, resonance, 0.0f);
                     const float wave = lfoSine(tremoloPhase[c]);
                     // Shapes the sine with its ends 0 and 1 fixed. At shape -0.5 a wave of 0.5
                     // becomes 0.5 x (1 + 0.25) = 0.625; at shape 1 it becomes 0.25.
                     const float a = wave * (1.0f - (1.0f - wave) * w.tremoloShape);
                     // The tremolo gain covers the sum of dry and phased signal, so it is heard
                     // even when the phaser balance is fully dry.
                     wet[c] = (1.0f - a * dt) * (phaserDry * x + phaserWet * s4);
                 }
             });
}

} // namespace zorv::vortan::effect
