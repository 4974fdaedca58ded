/*
 * Drives the coefficients of a two-channel phaser from one envelope sweep. Bottom and top
 * positions are kept in their 0 to 100 form and converted to a base and a span per channel, which
 * are pushed into the sweep values. For each frame, process steps the envelope once, then passes
 * each channel's position straight to its phaser. Resonance and damping are held on the object,
 * apart from the sweep values.
 */
#include "effects/dynamics_mod/CFx025Dsp.h"

#include "effects/framework/FxOwnParams.h"

#include <cmath>

namespace zorv::vortan::effect
{

namespace
{

// Rows are minimum, maximum and default in index order from 32; the constructor relies on bottom
// and top alternating, left channel first.
constexpr FxParamRange kRanges[] = {
    {0.0f, 100.0f, 95.0f},     // 32 "L Manu Bottom"
    {0.0f, 100.0f, 50.0f},     // 33 "L Manu Top"
    {0.0f, 100.0f, 92.0f},     // 34 "R Manu Bottom"
    {0.0f, 100.0f, 48.0f},     // 35 "R Manu Top"
    {0.0f, 1.0f, 0.0f},        // 36 "Sweep Mode"
    {1.0f, 100.0f, 90.0f},     // 37 "EG Attack (slow->fast)"
    {1.0f, 100.0f, 20.0f},     // 38 "EG Decay (slow->fast)"
    {-100.0f, 100.0f, -30.0f}, // 39 "Resonance"
    {0.0f, 100.0f, 100.0f},    // 40 "High Damp [%]"
};
constexpr FxOwnParams kParams = ownParams(kRanges, {-100.0f, 100.0f, -50.0f});
constexpr FrameConstants kFrame{1.0f, 1.0f, true, false, FrameCrossFade::WithInput};
// These limits use the 0 to 100 scale of bottom and top, not the coefficient scale that
// updateSweepRange produces.
constexpr float kPositionLimitLow[2] = {0.0f, 0.0f};
constexpr float kPositionLimitHigh[2] = {100.0f, 100.0f};

} // namespace

CFx025Dsp::CFx025Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), work(std::make_unique<SFx025DspRamFx>())
{
    *work = {};
    setParamCount(kLastParam + 1);
    setOwnParams(kRanges, std::size(kRanges));
    setBipolarMix(true);
    setMixLaw(true);
    for (int c = 0; c < 2; ++c)
    {
        bottom[c] = kParams.nativeDefault(32 + 2 * c);
        top[c] = kParams.nativeDefault(33 + 2 * c);
    }
}

CFx025Dsp::~CFx025Dsp()
{
    work.reset();
}

float CFx025Dsp::getDefaultParam(std::size_t index)
{
    return kParams.defaultParam(index, CFxDsp::getDefaultParam(index));
}

void CFx025Dsp::updateSweepRange(std::size_t sampleOffset)
{
    float span[2], base[2];
    for (int c = 0; c < 2; ++c)
    {
        // The span has half the slope of the base mapping.
        span[c] = (top[c] - bottom[c]) * 0.01f;
        // The last factor is 1/32768. Together with 32765 and the -1 it keeps the base just inside
        // -1 to 1: bottom 0 gives -32766/32768, bottom 100 gives 32764/32768, and the default 95
        // gives about 0.9.
        base[c] = ((2.0f * bottom[c] - 100.0f) * 0.01f * 32765.0f - 1.0f) * 0.000030517578125f;
    }
    // The span is signed, so the defaults 95 and 50 give -0.45.
    settings.writeRange(*this, work->sweep, span, base, sampleOffset);
}

void CFx025Dsp::updateEnvelopeSweep(std::size_t sampleOffset)
{
    SweepEnvelopeSettings::writeSweep(*this, work->sweep, bottom, top, kPositionLimitLow, kPositionLimitHigh,
                                      sampleOffset);
}

float CFx025Dsp::setCommonParam(std::size_t index, float x, std::size_t sampleOffset)
{
    const float result = CFxDsp::setCommonParam(index, x, sampleOffset);
    // The base class handles the change first, because writeSweep is given this object and should
    // find the new value in place.
    if (index >= 16 && index <= 18) updateEnvelopeSweep(sampleOffset);
    return result;
}

float CFx025Dsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    SFx025DspRamFx& w = *work;
    switch (index)
    {
    case 32:
    case 33:
    case 34:
    case 35:
    {
        // Index 34 gives channel 1 and an even distance from 32, so it sets the right bottom; 33
        // gives channel 0 and the top.
        const int c = static_cast<int>(index - 32) / 2;
        ((index - 32) % 2 == 0 ? bottom : top)[c] = v;
        updateSweepRange(sampleOffset);
        break;
    }
    case 36:
    case 37:
    case 38:
        // A true result means the base and span have to be written again for the new setting.
        if (settings.apply(*this, w.sweep, index, kParams.nativeInt(index, x), v, sampleOffset))
            updateSweepRange(sampleOffset);
        break;
    case 39:
        pushParamWrite(sampleOffset, &resonance, feedbackGain(v));
        break;
    default:
        // The percentage is stored so that setSampleRate can push the damping again; 58 becomes
        // 0.58.
        highDamp = v;
        pushParamWrite(sampleOffset, &damping, v / 100.0f);
        break;
    }
    return x;
}

void CFx025Dsp::setSampleRate(float fs)
{
    CFxDsp::setSampleRate(fs);
    SFx025DspRamFx& w = *work;
    settings.writeRateDependent(*this, w.sweep);
    updateSweepRange(0);
    pushParamWrite(0, &damping, highDamp / 100.0f);
    updateEnvelopeSweep(0);
}

// Clears only running state, the envelope and the phaser memories; the bottom, top and sweep
// settings stay.
void CFx025Dsp::clearState()
{
    envelope.clear();
    for (PhaserChannel& p : phaser) p.clear();
}

void CFx025Dsp::reset()
{
    CFxDsp::reset();
    clearState();
}

// Only the sweep values live in the struct, so the assignment leaves resonance and damping as they
// were. It clears in place, which keeps the addresses given to pending writes valid.
void CFx025Dsp::updateMix()
{
    CFxDsp::updateMix();
    *work = {};
    CFxDsp::reset();
    clearState();
}

void CFx025Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SFx025DspRamFx& w = *work;
    runFrame(in, out, n, kFrame,
             [&](const FrameInput& frame, float wet[2])
             {
                 // Stepped once before the channel loop; stepping inside it would run the envelope
                 // at twice the speed and put the channels out of step.
                 envelope.step(w.sweep);
                 for (int c = 0; c < 2; ++c)
                     wet[c] = phaser[c].run(frame.effectInput[c], envelope.position(w.sweep, c), resonance, damping);
             });
}

} // namespace zorv::vortan::effect
