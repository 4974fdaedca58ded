/*
 * Follows the level of each input channel and uses it to scale one shared sine-like oscillator, so
 * the wet signal holds only the oscillator and not the input. Setters and route changes turn
 * parameters into an oscillator increment and envelope coefficients in the work block; process
 * applies them per frame as two damped stages, a peak follower, shaping and a final smoother. The
 * increment comes from the fixed frequency or from the played note, depending on fixedMode.
 */
#include "effects/dynamics_mod/CFx012Dsp.h"

#include "effects/framework/DampedStage.h"
#include "effects/framework/FxOwnParams.h"
#include "effects/framework/ModulationBlocks.h"

#include <algorithm>
#include <cmath>

namespace zorv::vortan::effect
{

namespace
{

constexpr FxParamRange kRanges[] = {
    {0.0f, 1.0f, 0.0f},       // 32 "OSC Mode"
    {-48.0f, 0.0f, -24.0f},   // 33 "Note Interval"
    {-100.0f, 100.0f, 0.0f},  // 34 "Note Fine"
    {10.0f, 80.0f, 60.0f},    // 35 "Fixed Frequency [Hz]"
    {1.0f, 100.0f, 15.0f},    // 36 "Envelope Pre LPF"
    {0.0f, 100.0f, 50.0f},    // 37 "Envelope Sens"
    {-100.0f, 100.0f, -50.0f}, // 38 "Envelope Shape"
};

constexpr FxOwnParams kOwn = ownParams(kRanges, {0.0f, 100.0f, 100.0f});

constexpr float kHeadroom = 3.2768f;
constexpr FrameConstants kFrame{kHeadroom, 1.0f / kHeadroom, true, false, FrameCrossFade::WithInput};

} // namespace

CFx012Dsp::CFx012Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), work(std::make_unique<SFx012DspRamFx>())
{
    setParamCount(kLastParam + 1);
    setOwnParams(kRanges, std::size(kRanges));
    setMixLaw(true);
    // Route 1 carries the played note; the catalogue has no parameter for it.
    setParam(20, indexToNormalized(kSourceNoteNumber, 32, 0), 0);
}

CFx012Dsp::~CFx012Dsp()
{
    work.reset();
}

float CFx012Dsp::getDefaultParam(std::size_t index)
{
    return kOwn.defaultParam(index, CFxDsp::getDefaultParam(index));
}

void CFx012Dsp::writeFrequency(std::size_t sampleOffset)
{
    float hz;
    if (fixedMode())
        hz = std::clamp(fixedHz + denormalize(getRouteAmount(0), -80.0f, 80.0f) * getRouteModValue(0), 10.0f, 80.0f);
    else
    {
        // Modulation values 0 to 1 map to notes 1 to 127. Note 69 with interval -24 and fine 0
        // gives 45, so 440 * 2^-2 = 110 Hz; the floor at 0 stops low notes from going below about
        // 8.2 Hz.
        const float note = std::max(getRouteModValue(1) * 126.0f + 1.0f + interval + fine, 0.0f);
        hz = 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
    }
    pushParamWriteInt(sampleOffset, &work->increment, toPhaseIncrement(frequencyToPhaseIncrement(hz)));
}

float CFx012Dsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    SFx012DspRamFx& w = *work;
    switch (index)
    {
    case kParamMode:
    case kParamFixedFrequency:
        if (index == kParamFixedFrequency) fixedHz = v;
        // The note mode's frequency follows with the next note.
        if (fixedMode())
        {
            resetRouteValue(0);
            writeFrequency(sampleOffset);
        }
        break;
    case kParamInterval:
        interval = v;
        break;
    case kParamFine:
        fine = v / 100.0f;
        break;
    case kParamPreLpf:
        // The cubic curve runs from nearly 1 down to 0: 15 gives 0.996625, 50 gives 0.875 and 100
        // gives 0.
        pushParamWrite(sampleOffset, &w.lowPass, 1.0f - v * v * v / 1000000.0f);
        break;
    case kParamSensitivity:
        pushParamWrite(sampleOffset, &w.envelopeGain, 16.0f * v / 100.0f);
        break;
    default:
        pushParamWrite(sampleOffset, &w.shape, v / 100.0f);
        break;
    }
    return x;
}

void CFx012Dsp::onRouteValueChanged(std::size_t route, std::size_t sampleOffset)
{
    // Route 0 matters only in fixed mode and route 1 only in note mode; a change on the idle one
    // leaves the increment alone.
    if ((route == 0 && fixedMode()) || (route == 1 && !fixedMode())) writeFrequency(sampleOffset);
}

void CFx012Dsp::setSampleRate(float fs)
{
    CFxDsp::setSampleRate(fs);
    writeFrequency(0);
    // The exponent keeps the fall per second equal at other rates: at 96 kHz it is 0.5, so two
    // steps equal one at 48 kHz.
    work->decay = std::pow(0.999908447265625f, 48000.0f / fs);
    work->smoothing = std::pow(0.998046875f, 48000.0f / fs);
}

void CFx012Dsp::clearStates()
{
    for (Channel& c : channels) c = {};
    work->phase = 0;
    // The zeroed work block would leave this gain at 0 and the envelope without input.
    work->inputGain = 1.0f;
}

void CFx012Dsp::reset()
{
    CFxDsp::reset();
    clearStates();
}

void CFx012Dsp::updateMix()
{
    CFxDsp::updateMix();
    *work = SFx012DspRamFx{};
    CFxDsp::reset();
    clearStates();
}

void CFx012Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SFx012DspRamFx& w = *work;
    runFrame(in, out, n, kFrame,
             [this, &w](const FrameInput& frame, float wet[2])
             {
                 w.phase += static_cast<uint32_t>(w.increment);
                 const float o = lfoBipolarSine(w.phase);
                 for (int c = 0; c < 2; ++c)
                 {
                     Channel& s = channels[c];
                     dampedStage(s.a, w.inputGain * frame.effectInput[c], w.lowPass);
                     dampedStage(s.b, s.a, w.lowPass);
                     // Rises at once with a louder sample and otherwise falls by the decay factor.
                     s.peak = std::max(std::fabs(s.b * w.envelopeGain), w.decay * s.peak);
                     // Peaks of 0 and 1 pass unchanged; shape -0.5 turns 0.5 into 0.5 * (1 - 0.25)
                     // = 0.375.
                     const float shaped = s.peak * (1.0f + w.shape * (1.0f - s.peak));
                     s.smoothed = shaped + (s.smoothed - shaped) * w.smoothing;
                     wet[c] = s.smoothed * o;
                 }
             });
}

} // namespace zorv::vortan::effect
