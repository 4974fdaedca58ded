/*
 * Sweeps two first-order all-pass stages inside a feedback loop and outputs the loop signal or a
 * low-passed tap of it. Parameters, tempo and routes are turned into work block values by the
 * write methods, which queue them with a sample offset. For each frame, process follows the input
 * peak, derives a smoothed position, adds the oscillator and uses the result as the coefficient of
 * both channels. The mode sends the sweep range to one of three sources and gives the other two 0,
 * so process needs no mode test.
 */
#include "effects/dynamics_mod/CFx009Dsp.h"

#include "effects/framework/DampedStage.h"
#include "effects/framework/FxOwnParams.h"

#include <algorithm>
#include <cmath>

namespace zorv::vortan::effect
{

namespace
{

// The third number of a row is the default, and row i belongs to parameter 32 + i.
constexpr FxParamRange kRanges[] = {
    {0.0f, 2.0f, 0.0f},      // 32 "Sweep Mode"
    {0.0f, 100.0f, 5.0f},    // 33 "Frequency Top"
    {0.0f, 100.0f, 35.0f},   // 34 "Frequency Bottom"
    {0.0f, 1.0f, 0.0f},      // 35 "Low Pass Filter"
    {0.0f, 100.0f, 35.0f},   // 36 "Response"
    {-100.0f, 100.0f, 0.0f}, // 37 "Envelope Shape"
    {1.0f, 230.0f, 35.0f},   // 38 "LFO Frequency [Hz]"
    {0.0f, 100.0f, 70.0f},   // 39 "Resonance"
    {0.0f, 100.0f, 100.0f},  // 40 "Envelope Sens"
    {0.0f, 1.0f, 0.0f},      // 41 "BPM/MIDI Sync"
    {39.0f, 240.0f, 39.0f},  // 42 "BPM"
    {2.0f, 9.0f, 6.0f},      // 43 "BPMBaseNote"
    {1.0f, 16.0f, 1.0f},     // 44 "BPMTimes"
};

constexpr FxOwnParams kOwn = ownParams(kRanges);

constexpr float kHeadroom = 3.2768f;
constexpr FrameConstants kFrame{kHeadroom, 1.0f / kHeadroom, true, false, FrameCrossFade::WithInput};

constexpr float kAlmostOne = 0.9999695f;

} // namespace

CFx009Dsp::CFx009Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), work(std::make_unique<SFx009DspRamFx>())
{
    setParamCount(kLastParam + 1);
    setOwnParams(kRanges, std::size(kRanges));
    setMixLaw(true);
}

CFx009Dsp::~CFx009Dsp()
{
    work.reset();
}

float CFx009Dsp::getDefaultParam(std::size_t index)
{
    return kOwn.defaultParam(index, CFxDsp::getDefaultParam(index));
}

void CFx009Dsp::writeRanges(std::size_t sampleOffset)
{
    // The range is signed: the defaults 0.05 and 0.35 give -0.30. process subtracts it from 1 -
    // bottom, so a full sweep runs from 0.65 to 0.95, which is 1 - top.
    const float r = std::clamp(top - bottom, -1.0f, 1.0f);
    modulationRange = mode == 1 ? r : 0.0f;
    pushParamWrite(sampleOffset, &work->envelopeRange, mode == 0 ? r : 0.0f);
    pushParamWrite(sampleOffset, &work->oscillatorRange, mode == 2 ? r : 0.0f);
    writeSmoothing(sampleOffset);
    // This has to follow the assignment of modulationRange, which it multiplies by.
    writeModulationTerm(sampleOffset);
}

void CFx009Dsp::writeSmoothing(std::size_t sampleOffset)
{
    float c;
    // A value nearer 1 moves the position more slowly. In envelope mode response 100 gives about
    // 0.9985, and the cap keeps response 0 below 1, where the position would stand still.
    if (mode == 0)
        c = std::min(kAlmostOne, (32767.0f - 0.5f * response) / 32767.0f);
    else
    {
        // The two pieces meet at 50, where both give 50. Above that the slope is five times
        // steeper, so response 100 gives 300 and a coefficient of about 0.9908.
        const float q = std::trunc(response) < 50.0f ? response : 5.0f * (response - 40.0f);
        c = (32767.0f - q) / 32767.0f;
    }
    pushParamWrite(sampleOffset, &work->smoothing, c);
}

void CFx009Dsp::writeModulationTerm(std::size_t sampleOffset)
{
    float d = getRouteModValue(0);
    const float span = top - bottom;
    // The modulation is limited so that the swept point stays within 0 to 1. Bottom 0.2, top 0.8
    // and d = -1 would land at -0.4, so d becomes -0.333 and the point 0. A zero span is skipped,
    // as it would divide by zero.
    if (span != 0.0f)
    {
        const float at = bottom + span * d;
        if (at < 0.0f)
            d = -bottom / span;
        else if (at >= 1.0f)
            d = (1.0f - bottom) / span;
    }
    pushParamWrite(sampleOffset, &work->modulationTerm, d * modulationRange);
}

void CFx009Dsp::writeIncrement(std::size_t sampleOffset)
{
    const float amount = denormalize(getRouteAmount(1), -115.0f, 115.0f);
    // With sync on, the tempo alone sets the rate and the route's modulation is ignored.
    const float hz = sync.on ? sync.hz(tempo) : curveLfoHzModulated(lfoValue, getRouteModValue(1), amount);
    pushParamWriteInt(sampleOffset, &work->increment, toPhaseIncrement(frequencyToPhaseIncrement(hz)));
}

float CFx009Dsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    SFx009DspRamFx& w = *work;
    switch (index)
    {
    case kParamSweepMode:
        mode = kOwn.nativeInt(index, x);
        writeRanges(sampleOffset);
        break;
    case kParamTop:
        top = v / 100.0f;
        writeRanges(sampleOffset);
        break;
    case kParamBottom:
        bottom = v / 100.0f;
        // Bottom enters both the base position and the span, so both are written.
        pushParamWrite(sampleOffset, &w.positionBase, (1.0f - bottom) * kAlmostOne);
        writeRanges(sampleOffset);
        break;
    case kParamLowPass:
        pushParamWriteInt(sampleOffset, &w.lowPass, normalizedToBool(x) ? 1 : 0);
        return normalizedToBool(x) ? 1.0f : 0.0f;
    case kParamResponse:
    {
        response = v;
        // From 50 up the peak decays faster with the square of the excess: the factor falls from
        // about 0.99994 to about 0.99954 at 100.
        const float excess = v - 49.0f;
        pushParamWrite(sampleOffset, &w.decay,
                       v < 50.0f ? 32765.0f / 32767.0f : (32765.0f - excess * excess / 200.0f) / 32767.0f);
        writeSmoothing(sampleOffset);
        break;
    }
    case kParamShape:
        pushParamWrite(sampleOffset, &w.shape, v / 100.0f);
        break;
    case kParamLfoFrequency:
        lfoValue = v;
        writeIncrement(sampleOffset);
        break;
    case kParamResonance:
        // Negative feedback with a magnitude just under 1 even at 100.
        pushParamWrite(sampleOffset, &w.resonance, -kAlmostOne * v / 100.0f);
        break;
    case kParamSensitivity:
        pushParamWrite(sampleOffset, &w.detectorGain, v / 100.0f);
        break;
    case kParamSync:
        sync.setSwitch(x);
        writeIncrement(sampleOffset);
        return sync.on ? 1.0f : 0.0f;
    case kParamBpm:
        sync.setBpm(v);
        writeIncrement(sampleOffset);
        break;
    case kParamNote:
    {
        const float result = sync.setNote(x);
        writeIncrement(sampleOffset);
        return result;
    }
    default:
        // Reached by parameter 44. The stored count is returned normalised, so the caller sees the
        // value in use.
        sync.setTimes(x);
        writeIncrement(sampleOffset);
        return normalize(static_cast<float>(sync.times), 1.0f, 16.0f);
    }
    return x;
}

void CFx009Dsp::onRouteValueChanged(std::size_t route, std::size_t sampleOffset)
{
    if (route == 0) writeModulationTerm(sampleOffset);
    if (route == 1) writeIncrement(sampleOffset);
}

void CFx009Dsp::setTempo(float bpm, std::size_t sampleOffset)
{
    // The base class takes the tempo first, since writeIncrement reads it.
    CFxDsp::setTempo(bpm, sampleOffset);
    writeIncrement(sampleOffset);
}

void CFx009Dsp::setSampleRate(float fs)
{
    CFxDsp::setSampleRate(fs);
    writeIncrement(0);
}

void CFx009Dsp::clearStates()
{
    for (Channel& c : channels) c = {};
    work->peak = work->position = 0.0f;
    work->phase = 0;
    // The input gain is set nowhere else in the class; a zeroed block would mute the filter. Since
    // position restarts at 0, the coefficient glides to its target after a reset.
    work->inputGain = 0.25f;
}

void CFx009Dsp::reset()
{
    CFxDsp::reset();
    clearStates();
}

void CFx009Dsp::updateMix()
{
    CFxDsp::updateMix();
    *work = SFx009DspRamFx{};
    // The states come after the block is replaced, because clearStates writes into it.
    CFxDsp::reset();
    clearStates();
}

void CFx009Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SFx009DspRamFx& w = *work;
    runFrame(in, out, n, kFrame,
             [this, &w](const FrameInput& frame, float wet[2])
             {
                 const float* c = frame.effectInput;
                 // The peak rises at once and falls by the decay factor. It is taken from the sum
                 // of both channels, so left and right sweep together.
                 w.peak = std::max(w.decay * w.peak, std::fabs((c[0] + c[1]) * w.detectorGain));
                 const float e = w.peak;
                 // The shape bends the envelope but keeps its ends: e = 0 gives 0 and e = 1 gives
                 // 1 for any shape. At e = 0.5, shape 1 gives 0.75 and shape -1 gives 0.25.
                 const float u = w.positionBase - w.modulationTerm - (w.shape - w.shape * e + 1.0f) * e * w.envelopeRange;
                 w.position = u + (w.position - u) * w.smoothing;
                 w.phase += static_cast<uint32_t>(w.increment);
                 // The oscillator is added after the smoothing, so response does not slow it.
                 const float f = std::clamp(w.position - lfoTriangle(w.phase) * w.oscillatorRange, -1.0f, 1.0f);
                 for (int ch = 0; ch < 2; ++ch)
                 {
                     Channel& s = channels[ch];
                     const float a = clip(s.s3 * w.resonance + w.inputGain * c[ch]);
                     // Each stage is last input + f * (last output - input). s2 serves as the
                     // output history here and the input history below, so the states may change
                     // only after y is known.
                     const float b = clip((s.s2 - a) * f + s.s1);
                     const float y = clip((s.s3 - b) * f + s.s2);
                     // The low-pass tap stops, and holds 0, where the coefficient reaches 1.
                     dampedStage(s.low, y, f);
                     s.s1 = a;
                     s.s2 = b;
                     s.s3 = y;
                     // The factor 4 undoes the input gain of 0.25, which leaves room for resonance
                     // before clip limits the loop.
                     wet[ch] = 4.0f * (w.lowPass != 0 ? s.low : y);
                 }
             });
}

} // namespace zorv::vortan::effect
