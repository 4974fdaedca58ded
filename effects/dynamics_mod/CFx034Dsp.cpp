/*
 * Pans the two input channels between the outputs with one phase accumulator read at two
 * positions. Rate and depth each combine a parameter with a modulation route, so updateRate and
 * updateDepth are called both from setOwnParam and from onRouteValueChanged. The rate reaches
 * process as a queued phase increment, while the depth goes through aux value 0, which process
 * steps once per frame.
 */
#include "effects/dynamics_mod/CFx034Dsp.h"

#include "effects/framework/FxOwnParams.h"

#include <algorithm>
#include <cmath>

namespace zorv::vortan::effect
{

namespace
{

constexpr FxParamRange kRanges[] = {
    {0.0f, 1.0f, 1.0f},       // 32 "LFO Waveform"
    {-100.0f, 100.0f, 0.0f},  // 33 "LFO Shape"
    {-180.0f, 180.0f, 90.0f}, // 34 "LFO Phase [degree]"
    {1.0f, 230.0f, 49.0f},    // 35 "LFO Frequency [Hz]"
    {0.0f, 1.0f, 0.0f},       // 36 "BPM/MIDI Sync"
    {39.0f, 240.0f, 39.0f},   // 37 "BPM"
    {2.0f, 9.0f, 6.0f},       // 38 "Base Note"
    {1.0f, 16.0f, 1.0f},      // 39 "Base Note: Times"
    {0.0f, 100.0f, 100.0f},   // 40 "Depth"
};
constexpr FxOwnParams kParams = ownParams(kRanges, {-100.0f, 100.0f, 100.0f});
constexpr FrameConstants kFrame{1.0f, 1.0f, true, false, FrameCrossFade::WithInput};

/** The right LFO's offset: (trunc(v 32767 / 180) - 32768) x 65536 in 64 bits, as a
    wrapping phase (0 degrees puts the right LFO half a cycle away). */
uint32_t autoPanOffset(float degrees)
{
    // At 90 degrees this gives 16383 - 32768 = -16385 steps, which wraps to 49151 of 65536, about
    // three quarters of a cycle. The product needs 64 bits since steps can reach -65535, and the
    // unsigned casts make the wrap well defined.
    const int64_t steps = static_cast<int64_t>(std::trunc(degrees * 32767.0f / 180.0f)) - 32768;
    return static_cast<uint32_t>(static_cast<uint64_t>(steps * 65536));
}

} // namespace

CFx034Dsp::CFx034Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), work(std::make_unique<SFx034DspRamFx>())
{
    *work = {};
    setParamCount(kLastParam + 1);
    setOwnParams(kRanges, std::size(kRanges));
}

CFx034Dsp::~CFx034Dsp()
{
    work.reset();
}

float CFx034Dsp::getDefaultParam(std::size_t index)
{
    return kParams.defaultParam(index, CFxDsp::getDefaultParam(index));
}

void CFx034Dsp::updateRate(std::size_t sampleOffset)
{
    const float f = rate.hzModulated(tempo, getRouteModValue(0), denormalize(getRouteAmount(0), -115.0f, 115.0f));
    pushParamWriteInt(sampleOffset, &work->increment, toPhaseIncrement(frequencyToPhaseIncrement(f)));
}

void CFx034Dsp::updateDepth(std::size_t sampleOffset)
{
    const float a = denormalize(getRouteAmount(1), -100.0f, 100.0f);
    // The clamp comes after the modulation is added, so a route cannot push the depth out of
    // range: 0.6 with an amount of 50 and a route value of 1 gives 1.1, held at 1.
    pushAuxTarget(sampleOffset, 0, std::clamp(depth + a * 0.01f * getRouteModValue(1), 0.0f, 1.0f));
}

float CFx034Dsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    SFx034DspRamFx& w = *work;
    switch (index)
    {
    case 32:
        // The stored value is inverted: the upper setting, sine, stores 0, and process tests for
        // 0.
        pushParamWriteInt(sampleOffset, &w.triangle, normalizedToBool(x) ? 0 : -1);
        break;
    case 33:
        pushParamWrite(sampleOffset, &w.shape, v * 0.01f);
        break;
    case 34:
        pushParamWriteInt(sampleOffset, &w.rightOffset, static_cast<int32_t>(autoPanOffset(v)));
        break;
    case 40:
        // Takes the normalised x and not v, since updateDepth works in 0 to 1. The route value is
        // reset before updateDepth reads it, so the new setting starts without the old modulation.
        depth = x;
        resetRouteValue(1);
        updateDepth(sampleOffset);
        break;
    default:
        // Parameters 35 to 39 become 0 to 4 for the rate object. Switching sync on or off leaves
        // the route value alone; the other rate changes reset it.
        if (rate.apply(index - 35, x, v) != LfoRateParams::Change::Sync) resetRouteValue(0);
        updateRate(sampleOffset);
        break;
    }
    return x;
}

void CFx034Dsp::onRouteValueChanged(std::size_t route, std::size_t sampleOffset)
{
    if (route == 0) updateRate(sampleOffset);
    if (route == 1) updateDepth(sampleOffset);
}

void CFx034Dsp::setTempo(float bpm, std::size_t sampleOffset)
{
    CFxDsp::setTempo(bpm, sampleOffset);
    updateRate(sampleOffset);
}

void CFx034Dsp::setSampleRate(float fs)
{
    CFxDsp::setSampleRate(fs);
    updateRate(0);
    updateDepth(0);
}

void CFx034Dsp::reset()
{
    CFxDsp::reset();
    work->phase = 0;
}

void CFx034Dsp::updateMix()
{
    CFxDsp::updateMix();
    *work = {};
    CFxDsp::reset();
    work->phase = 0;
}

void CFx034Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SFx034DspRamFx& w = *work;
    const SFxDspRam& r = getRam();
    runFrame(in, out, n, kFrame,
             [&](const FrameInput& frame, float wet[2])
             {
                 w.phase += static_cast<uint32_t>(w.increment);
                 const uint32_t phases[2] = {w.phase, w.phase + static_cast<uint32_t>(w.rightOffset)};
                 float p[2];
                 for (int c = 0; c < 2; ++c) p[c] = lfoWave(w.triangle == 0, phases[c]);
                 const float b = w.shape;
                 // Bends the pan curve but keeps its ends at 0 and 1: at shape 1 the middle value
                 // 0.5 becomes 0.25, at shape -1 it becomes 0.75.
                 auto shaped = [b](float q) { return q - (q - q * q) * b; };
                 // Has to be read before stepAuxValue moves the depth on; the gains below use both
                 // the earlier and the stepped value.
                 const float c0 = r.auxValue[0];
                 const float c1 = stepAuxValue(0);
                 const float xl = frame.effectInput[0], xr = frame.effectInput[1];
                 // Each output keeps part of its own channel and receives what the other gives up.
                 // With shape 0, a settled depth of 1 and p[0] = 0.25, the left input goes 0.75 to
                 // the left output and 0.25 to the right.
                 wet[0] = xl * (1.0f - c0 * shaped(p[0])) + xr * (c1 - c0 * shaped(1.0f - p[1]));
                 wet[1] = xr * (1.0f - c0 * shaped(p[1])) + xl * (c1 - c0 * shaped(1.0f - p[0]));
             });
}

} // namespace zorv::vortan::effect
