/*
 * Delays each channel by a time that an oscillator sweeps, after a trim and two shelving filters
 * in series. Setters keep native values in members and queue derived ones, so a change lands at
 * its sample offset. Route 0 modulates the oscillator rate and route 1 the depth, whose target
 * reaches process through a registered smoother. Both channels share one oscillator phase, with a
 * fixed offset added for the right. setSampleRate has to run before the shelves are meaningful,
 * because it supplies their corner coefficients.
 */
#include "effects/dynamics_mod/CFx016Dsp.h"

#include "effects/framework/FxOwnParams.h"

#include <algorithm>

namespace zorv::vortan::effect
{

namespace
{

// Each row holds minimum, maximum and default, in index order from 32. setOwnParam uses the bare
// index numbers, so moving a row means changing its cases too.
constexpr FxParamRange kRanges[] = {
    {0.0f, 1.0f, 0.0f},       // 32 "LFO Waveform"
    {-180.0f, 180.0f, 180.0f}, // 33 "LFO Phase [degree]"
    {1.0f, 230.0f, 50.0f},    // 34 "LFO Frequency [Hz]"
    {0.0f, 1.0f, 0.0f},       // 35 "BPM/MIDI Sync"
    {39.0f, 240.0f, 39.0f},   // 36 "BPM"
    {2.0f, 9.0f, 6.0f},       // 37 "Base Note"
    {1.0f, 16.0f, 4.0f},      // 38 "Base Note: Times"
    {0.0f, 140.0f, 25.0f},    // 39 "L Pre Delay [msec]"
    {0.0f, 140.0f, 20.0f},    // 40 "R Pre Delay [msec]"
    {0.0f, 100.0f, 40.0f},    // 41 "Depth"
    {0.0f, 100.0f, 100.0f},   // 42 "EQ Trim"
    {-15.0f, 15.0f, 0.0f},    // 43 "Pre LEQ Gain [dB]"
    {-15.0f, 15.0f, 0.0f},    // 44 "Pre HEQ Gain [dB]"
};
constexpr FxOwnParams kParams = ownParams(kRanges, {-100.0f, 100.0f, 70.0f});
constexpr FrameConstants kFrame{1.0f, 1.0f, false, false, FrameCrossFade::WithInput};
constexpr std::size_t kRingLength = 32768;
// Equals 1 - 1/4096.
constexpr float kDepthSmoothing = 0.999755859375f;

} // namespace

CFx016Dsp::CFx016Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), work(std::make_unique<SFx016DspRamFx>())
{
    *work = {};
    setParamCount(kLastParam + 1);
    setOwnParams(kRanges, std::size(kRanges));
    setBipolarMix(true);
    setMixLaw(true);
    rate.sync.times = 4;
    depth = 0.4f; // as the class starts; the first write of "Depth" sets the native value
    // The two rings occupy adjacent halves of the slot memory, which therefore has to hold at
    // least 65536 floats.
    for (int c = 0; c < 2; ++c) ring[c].attach(slotDelayMemory, c * kRingLength, kRingLength);
    // Links the value updateDepth writes to the one process reads; both are members and live as
    // long as the object.
    registerSmoother(&depthTarget, &depthCurrent, kDepthSmoothing);
}

CFx016Dsp::~CFx016Dsp()
{
    work.reset();
}

float CFx016Dsp::getDefaultParam(std::size_t index)
{
    return kParams.defaultParam(index, CFxDsp::getDefaultParam(index));
}

void CFx016Dsp::updateLfoRate(std::size_t sampleOffset)
{
    const float hz = rate.hz(tempo, getRouteModValue(0), denormalize(getRouteAmount(0), -115.0f, 115.0f));
    pushParamWriteInt(sampleOffset, &increment, toPhaseIncrement(frequencyToPhaseIncrement(hz)));
}

// The sum is floored at 0 but has no upper limit here: depth 40 with amount -100 and route value
// 0.5 gives -10, which becomes 0.
void CFx016Dsp::updateDepth(std::size_t sampleOffset)
{
    const float a = denormalize(getRouteAmount(1), -100.0f, 100.0f);
    pushParamWrite(sampleOffset, &depthTarget,
                   curveDelaySamples(std::max(0.0f, depth + a * getRouteModValue(1)), sampleRate));
}

// A curve result of 25 ms at 48000 Hz gives 25 * 48 + 1 = 1201 samples. The added sample keeps the
// delay at 1 when the time is 0.
void CFx016Dsp::updatePreDelay(std::size_t sampleOffset)
{
    for (int c = 0; c < 2; ++c)
        pushParamWrite(sampleOffset, &work->preDelay[c],
                       curveTenthsBelow100(preDelayMs[c]) * sampleRate * 0.001f + 1.0f);
}

// Section 0 is the low shelf and 1 the high one, and the number also selects the shelf type in the
// design call. Both channels receive equal coefficients but keep separate copies.
void CFx016Dsp::updatePreEq(int section, std::size_t sampleOffset)
{
    SFilterCoefficients q;
    designShelfFromTanDb(signedDbToGain(shelfDb[section]), shelfCorner[section], section, q);
    for (int c = 0; c < 2; ++c)
    {
        Shelf& s = shelf[section][c];
        pushParamWrite(sampleOffset, &s.b0, q.b0);
        pushParamWrite(sampleOffset, &s.b1, q.b1);
        pushParamWrite(sampleOffset, &s.c, q.a1);
    }
}

float CFx016Dsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    switch (index)
    {
    case 32:
        pushParamWriteInt(sampleOffset, &sineWave, normalizedToBool(x) ? 1 : 0);
        break;
    case 33:
        pushParamWriteInt(sampleOffset, &work->rightOffset,
                          static_cast<int32_t>(phaseOffsetFromDegrees(v)));
        break;
    case 34:
    case 35:
    case 36:
    case 37:
    case 38:
        // Indices 34 to 38 become 0 to 4 for the rate object. Every change except one reported as
        // Sync resets the route value, and this happens before the rate is computed so that the
        // new rate uses it.
        if (rate.apply(index - 34, x, v) != LfoRateParams::Change::Sync) resetRouteValue(0);
        updateLfoRate(sampleOffset);
        break;
    case 39:
    case 40:
        preDelayMs[index - 39] = v;
        updatePreDelay(sampleOffset);
        break;
    case 41:
        depth = v;
        resetRouteValue(1);
        updateDepth(sampleOffset);
        break;
    case 42:
        pushParamWrite(sampleOffset, &work->trim[0], v * 0.01f);
        pushParamWrite(sampleOffset, &work->trim[1], v * 0.01f);
        break;
    case 43:
    case 44:
        shelfDb[index - 43] = v;
        updatePreEq(static_cast<int>(index - 43), sampleOffset);
        break;
    default:
        break;
    }
    return x;
}

void CFx016Dsp::onRouteValueChanged(std::size_t route, std::size_t sampleOffset)
{
    if (route == 0) updateLfoRate(sampleOffset);
    if (route == 1) updateDepth(sampleOffset);
}

// The base call goes first so that the recomputed rate sees the new tempo.
void CFx016Dsp::setTempo(float bpm, std::size_t sampleOffset)
{
    CFxDsp::setTempo(bpm, sampleOffset);
    updateLfoRate(sampleOffset);
}

void CFx016Dsp::setSampleRate(float fs)
{
    CFxDsp::setSampleRate(fs);
    // Both corners must be set before updatePreEq, which reads them; until then they are 0.
    shelfCorner[0] = onePoleAllpassCoeff(500.0f, fs);
    shelfCorner[1] = onePoleAllpassCoeff(1500.0f, fs);
    updatePreEq(0, 0);
    updatePreEq(1, 0);
    updatePreDelay(0);
    updateLfoRate(0);
    updateDepth(0);
}

// Leaves parameter values and the smoothed depth alone and clears only phase, filter history and
// rings.
void CFx016Dsp::clearState()
{
    phase = 0;
    eq[0] = eq[1] = EqState{};
    for (DelayRing& r : ring) r.clear();
}

void CFx016Dsp::reset()
{
    CFxDsp::reset();
    clearState();
}

// Trims, pre-delays and the right offset drop to 0, so the delay input is silent until the trim is
// written again. The oscillator increment, waveform and shelves lie outside the work block and
// survive the assignment.
void CFx016Dsp::updateMix()
{
    CFxDsp::updateMix();
    *work = {};
    CFxDsp::reset();
    clearState();
}

void CFx016Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SFx016DspRamFx& w = *work;
    runFrame(in, out, n, kFrame,
             [&](const FrameInput& frame, float wet[2])
             {
                 phase += static_cast<uint32_t>(increment);
                 // Unsigned addition wraps at a full turn, so a negative offset works as well.
                 const uint32_t phases[2] = {phase, phase + static_cast<uint32_t>(w.rightOffset)};
                 for (int c = 0; c < 2; ++c)
                 {
                     const float e = frame.effectInput[c] * w.trim[c];
                     EqState& s = eq[c];
                     const Shelf& lo = shelf[0][c];
                     const Shelf& hi = shelf[1][c];
                     // The previous low-shelf output is also the previous input of the high shelf.
                     // Saving it before the overwrite lets three stored values serve both
                     // sections.
                     const float lowBefore = s.low;
                     s.low = lo.b0 * e + lo.b1 * s.in1 + lo.c * lowBefore;
                     s.in1 = e;
                     s.high = hi.b0 * s.low + hi.b1 * lowBefore + hi.c * s.high;
                     // The ring is written before it is read, so the read distance is counted with
                     // the current sample already stored.
                     ring[c].write(s.high);
                     wet[c] = ring[c].read(lfoWave(sineWave != 0, phases[c]) * depthCurrent + w.preDelay[c]);
                 }
             });
}

} // namespace zorv::vortan::effect
