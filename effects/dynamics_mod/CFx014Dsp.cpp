/*
 * Reduces the sample rate and bit depth of a stereo signal with one phase accumulator shared by
 * both channels. Parameter setters store a base value, and the write methods combine it with a
 * modulation route and hand the result to process, mostly through queued writes into the work
 * block. For each frame, process advances the oscillator, decides whether to take a new sample,
 * then runs pre-filter, quantiser, hold and post-filter in that order. Results that depend on the
 * sample rate are derived again in setSampleRate. updateMix zeroes the work block, so parameters
 * have to be written after it.
 */
#include "effects/dynamics_mod/CFx014Dsp.h"

#include "effects/framework/CoefficientWrites.h"
#include "effects/framework/DampedStage.h"
#include "effects/framework/FxOwnParams.h"
#include "effects/framework/ModulationBlocks.h"

#include <algorithm>
#include <cmath>

namespace zorv::vortan::effect
{

namespace
{

// Each row holds minimum, maximum and default. A row's position is the parameter index minus 32,
// so rows must stay in step with the kParam constants.
constexpr FxParamRange kRanges[] = {
    {0.0f, 1.0f, 1.0f},     // 32 "Pre LPF"
    {10.0f, 480.0f, 120.0f}, // 33 "Sampling Frequency [Hz]"
    {0.0f, 100.0f, 58.0f},  // 34 "High Damp [%]"
    {4.0f, 24.0f, 24.0f},   // 35 "Resolution"
    {0.0f, 100.0f, 100.0f}, // 36 "Output Level"
    {1.0f, 230.0f, 10.0f},  // 37 "LFO Frequency [Hz]"
    {0.0f, 100.0f, 0.0f},   // 38 "Depth"
};

constexpr FxOwnParams kOwn = ownParams(kRanges);

constexpr FrameConstants kFrame{3.0f, 0.333f, false, false, FrameCrossFade::WithInput};

/** The quantiser keeps the top `bits` of a 32-bit sample; 24 keeps all 32. */
uint32_t resolutionMask(int bits)
{
    // The early return covers 24 bits, which would otherwise clear the low 8. With 4 bits the
    // shift is 28 and the mask is 0xF0000000. Callers pass 4 to 24; 0 would shift by the full
    // width, which is undefined.
    if (bits >= 24) return 0xFFFFFFFFu;
    return ~((uint32_t{1} << (32 - bits)) - 1u);
}

/** trunc(x * 2^31) as a 32-bit sample; +1.0 becomes the largest one. */
int32_t toFixed(float x)
{
    const int64_t v = static_cast<int64_t>(static_cast<double>(x) * 2147483648.0);
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

} // namespace

CFx014Dsp::CFx014Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), work(std::make_unique<SFx014DspRamFx>())
{
    setParamCount(kLastParam + 1);
    setOwnParams(kRanges, std::size(kRanges));
    lfoRateBase = curveRate4Seg(10.0f);
    setMixLaw(true);
}

CFx014Dsp::~CFx014Dsp()
{
    work.reset();
}

float CFx014Dsp::getDefaultParam(std::size_t index)
{
    return kOwn.defaultParam(index, CFxDsp::getDefaultParam(index));
}

// Route 0 shifts the rate by up to twice its amount: base 120, amount 60 and value 127 give 120 +
// 60 * 127 * 2 / 127 = 240. The result is held between 10 and a hundredth of the sample rate, and
// the inner max keeps the clamp bounds in order at very low rates.
void CFx014Dsp::writeRate(std::size_t sampleOffset)
{
    // Integer arithmetic in 64 bits: the route's amount and value never overflow.
    const int64_t amount = std::lround(denormalize(getRouteAmount(0), -240.0f, 240.0f));
    const int64_t value = std::lround(getRouteModValue(0) * 127.0f);
    int64_t rate = std::lround(rateBase) + amount * value * 2 / 127;
    rate = std::clamp<int64_t>(rate, 10, std::max<int64_t>(10, static_cast<int64_t>(sampleRate / 100.0f)));
    // The step per frame is scaled by 48000 / fs, so a setting samples at the same
    // frequency at every rate (its range ends at fs / 100).
    decimationIncrement =
        static_cast<int32_t>(static_cast<double>(rate) / 480.0 * 1073741823.0 * 48000.0 / static_cast<double>(sampleRate));
    // At 48000 Hz a rate of 120 gives 1 - 0.25 = 0.75, and 480 gives 0. The exponent adapts the
    // per-frame coefficient to other sample rates.
    const float pre = preFilter ? std::pow(1.0f - static_cast<float>(rate) * 100.0f / 48000.0f, 48000.0f / sampleRate)
                                : 0.0f;
    pushParamWrite(sampleOffset, &work->preCoefficient, pre);
}

// The target goes to auxiliary slot 0, which process steps once per frame. A base of 0.5 with
// amount 50 and route value 1 reaches 1.0, the upper limit.
void CFx014Dsp::writeLevel(std::size_t sampleOffset)
{
    const float amount = denormalize(getRouteAmount(1), -100.0f, 100.0f);
    pushAuxTarget(sampleOffset, 0, std::clamp(levelBase + amount * 0.01f * getRouteModValue(1), 0.0f, 1.0f));
}

// Base and route amount each pass through a rate curve before they are added, so the sum is in Hz.
// The floor of 0.02 keeps the rate positive under strong negative modulation. The increment is
// assigned at once, not queued.
void CFx014Dsp::writeOscillator(std::size_t)
{
    const float amount = denormalize(getRouteAmount(2), -115.0f, 115.0f);
    const float hz = std::max(0.02f, lfoRateBase + curveSignedRate4Seg(amount) * getRouteModValue(2));
    oscillatorIncrement = toPhaseIncrement(frequencyToPhaseIncrement(hz));
}

// Unlike the other routes, this amount starts at 0, so its sign comes from the route value alone.
// Clamping happens before the curve, which takes 0 to 100.
void CFx014Dsp::writeDepth(std::size_t sampleOffset)
{
    const float amount = denormalize(getRouteAmount(3), 0.0f, 100.0f);
    const float y = std::clamp(depthBase + amount * 0.01f * getRouteModValue(3), 0.0f, 1.0f);
    pushParamWrite(sampleOffset, &work->depth, curveDepth(100.0f * y));
}

void CFx014Dsp::writeRoute(std::size_t route, std::size_t sampleOffset)
{
    switch (route)
    {
    case 0:
        writeRate(sampleOffset);
        break;
    case 1:
        writeLevel(sampleOffset);
        break;
    case 2:
        writeOscillator(sampleOffset);
        break;
    default:
        writeDepth(sampleOffset);
        break;
    }
}

// Indices from 16 form groups of four per route, and the fourth member of a group triggers
// nothing. Index 21 gives route 1 and remainder 1, so the level is rewritten; index 23 has
// remainder 3 and is skipped. The base call runs first because the write methods read the route
// back.
float CFx014Dsp::setCommonParam(std::size_t index, float x, std::size_t sampleOffset)
{
    const float result = CFxDsp::setCommonParam(index, x, sampleOffset);
    // Source, amount or value of a route: its target follows at once.
    if (index >= 16 && (index - 16) % 4 != 3) writeRoute((index - 16) / 4, sampleOffset);
    return result;
}

// Takes the normalised value x and the native value v. The switch and the resolution return the
// value they snapped to; the others return x.
float CFx014Dsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    switch (index)
    {
    case kParamPreLpf:
        preFilter = normalizedToBool(x);
        writeRate(sampleOffset);
        return preFilter ? 1.0f : 0.0f;
    case kParamSamplingFrequency:
        rateBase = static_cast<float>(kOwn.nativeInt(index, x));
        writeRate(sampleOffset);
        break;
    case kParamHighDamp:
        highDamp = v / 100.0f;
        pushToAll(*this, sampleOffset, work->postCoefficient, highDamp);
        break;
    case kParamResolution:
    {
        const int bits = normalizedToIndex(x, 21, 4);
        // The queue takes signed integers. Accessing an unsigned object through its signed
        // counterpart is allowed by the language, and the bit pattern is kept.
        for (uint32_t& m : work->mask)
            pushParamWriteInt(sampleOffset, reinterpret_cast<int32_t*>(&m), static_cast<int32_t>(resolutionMask(bits)));
        return normalize(static_cast<float>(bits), 4.0f, 24.0f);
    }
    case kParamOutputLevel:
        levelBase = v / 100.0f;
        writeLevel(sampleOffset);
        break;
    case kParamLfoFrequency:
        lfoRateBase = curveRate4Seg(v);
        writeOscillator(sampleOffset);
        break;
    case kParamDepth:
        depthBase = v / 100.0f;
        writeDepth(sampleOffset);
        break;
    default:
        break;
    }
    return x;
}

// The base call comes first because the write methods read sampleRate.
void CFx014Dsp::setSampleRate(float fs)
{
    CFxDsp::setSampleRate(fs);
    for (std::size_t r = 0; r < kRouteCount; ++r) writeRoute(r, 0);
    pushToAll(*this, 0, work->postCoefficient, highDamp);
}

// Clears signal history and phases only; coefficients, masks and depth belong to parameters and
// stay.
void CFx014Dsp::clearStates()
{
    SFx014DspRamFx& w = *work;
    for (int c = 0; c < 2; ++c)
    {
        w.held[c] = 0.0f;
        std::fill(std::begin(w.pre[c]), std::end(w.pre[c]), 0.0f);
        std::fill(std::begin(w.post[c]), std::end(w.post[c]), 0.0f);
    }
    oscillatorPhase = decimationPhase = 0;
}

void CFx014Dsp::reset()
{
    CFxDsp::reset();
    clearStates();
}

// Zeroes the parameter-derived values as well. A zero mask turns each newly held sample into 0
// until a resolution write arrives.
void CFx014Dsp::updateMix()
{
    CFxDsp::updateMix();
    *work = SFx014DspRamFx{};
    CFxDsp::reset();
    clearStates();
}

void CFx014Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SFx014DspRamFx& w = *work;
    runFrame(in, out, n, kFrame,
             [this, &w](const FrameInput& frame, float wet[2])
             {
                 oscillatorPhase += static_cast<uint32_t>(oscillatorIncrement);
                 const float t = lfoTriangle(oscillatorPhase) * w.depth;
                 // 64-bit intermediates: twice the sum reaches past 32 bits before the cap.
                 const int64_t wobble = static_cast<int64_t>(static_cast<double>(t) * 2147483648.0);
                 // With no wobble, rate 120 at 48000 Hz gives about 2^30, so the phase wraps every
                 // four frames, or 12000 times a second. A wobble of t = 0.25 adds another 2^30.
                 // The cap at 2^31 limits the step to half a turn.
                 const int64_t increment =
                     std::min<int64_t>(2 * (wobble + 2 * int64_t{decimationIncrement}), int64_t{1} << 31);
                 const uint32_t before = decimationPhase;
                 decimationPhase += static_cast<uint32_t>(increment);
                 // Read as signed, the phase rises until it wraps from positive to negative, and
                 // that drop triggers a sample. A step of zero also passes the test.
                 const bool sample = int64_t{static_cast<int32_t>(before) >> 1} -
                                         int64_t{static_cast<int32_t>(decimationPhase) >> 1} >=
                                     0;
                 const float h = std::max(w.preCoefficient - 2.0f * t, 0.0f);
                 // Stepped outside the channel loop; inside it the ramp would advance twice per
                 // frame.
                 const float level = stepAuxValue(0);
                 for (int c = 0; c < 2; ++c)
                 {
                     float s = frame.effectInput[c];
                     for (float& a : w.pre[c]) s = dampedStageClipped(a, s, h);
                     // The pre-filter states advance on every frame, but its output is used only
                     // here. The factor is 2^-31, which undoes the scaling in toFixed.
                     if (sample)
                         w.held[c] = static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(toFixed(s)) & w.mask[c])) *
                                     4.656612873e-10f;
                     s = w.held[c];
                     for (float& a : w.post[c]) s = dampedStage(a, s, w.postCoefficient[c]);
                     wet[c] = level * s;
                 }
             });
}

} // namespace zorv::vortan::effect
