/*
 * Plays a four-step rhythm from one mono delay line whose length is a beat: the first step is the
 * undelayed line input, the next three are taps, and the tap at the full beat feeds the damped
 * loop. Tempo, pattern and sample rate all lead to updateTapTimes, which sets the tap lengths. Two
 * routes modulate the feedback and the input level. updateMix wipes the work image, so gains,
 * lengths and damping have to be written again after it.
 */
#include "effects/delay_reverb/CFx051Dsp.h"

#include "effects/framework/AudioThreadMemory.h"
#include "effects/framework/FxOwnParams.h"

#include <algorithm>

namespace zorv::vortan::effect
{

// clang-format off
const float kSequencePatternGains[kSequencePatternCount][4] = {
    {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}, // "|---" "-|--" "--|-" "---|"
    {1, 1, 0, 0}, {1, 0, 1, 0}, {1, 0, 0, 1}, {0, 1, 1, 0}, // "||--" "|-|-" "|--|" "-||-"
    {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 0}, {1, 1, 0, 1}, // "-|-|" "--||" "|||-" "||-|"
    {1, 0, 1, 1}, {0, 1, 1, 1}, {1, 1, 1, 1},               // "|-||" "-|||" "||||"
    {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 1, 0, 0}, {1, 0, 1, 0}, // "-|-3" "--|3" "||-3" "|-|3"
    {0, 1, 1, 0}, {1, 1, 1, 0},                             // "-||3" "|||3"
};
// clang-format on

namespace
{

// Has to stay a power of two, because kMask wraps the ring index with a bitwise AND. It holds
// about 5.4 seconds at 48 kHz.
constexpr uint32_t kRingLength = 262144;
constexpr uint32_t kMask = kRingLength - 1;
// The patterns from this index to the end of kSequencePatternGains divide the beat by three, so
// the order of that table matters.
constexpr int kFirstTripletPattern = 15;

// Row k belongs to parameter 32 + k, up to 41.
constexpr FxParamRange kRanges[] = {
    {43.0f, 240.0f, 43.0f},   // 32 "BPM" (43 follows the tempo)
    {0.0f, 20.0f, 12.0f},     // 33 "Rhythm Pattern"
    {0.0f, 100.0f, 0.0f},     // 34 "Tap1 Pan"
    {0.0f, 100.0f, 25.0f},    // 35 "Tap2 Pan"
    {0.0f, 100.0f, 75.0f},    // 36 "Tap3 Pan"
    {0.0f, 100.0f, 100.0f},   // 37 "Tap4 Pan"
    {-100.0f, 100.0f, 30.0f}, // 38 "Feedback"
    {0.0f, 100.0f, 0.0f},     // 39 "High Damp [%]"
    {0.0f, 100.0f, 0.0f},     // 40 "Low Damp [%]"
    {-100.0f, 100.0f, 0.0f},  // 41 "Input Level Dmod [%]"
};
constexpr FxOwnParams kParams = ownParams(kRanges, {0.0f, 100.0f, 50.0f});

} // namespace

CFx051Dsp::CFx051Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), work(std::make_unique<SFx051DspRamFx>())
{
    *work = SFx051DspRamFx{};
    work->ring = slotDelayMemory;
    setParamCount(kLastParam + 1);
    setOwnParams(kRanges, std::size(kRanges));
    bpm = kParams.nativeDefault(kParamBpm);
    pattern = static_cast<int>(kParams.nativeDefault(kParamPattern));
    for (int t = 0; t < 4; ++t) pan[t] = kParams.nativeDefault(kParamTap1Pan + static_cast<std::size_t>(t)) / 100.0f;
    feedback = kParams.nativeDefault(kParamFeedback) / 100.0f;
    highDamp = kParams.nativeDefault(kParamHighDamp);
    lowDamp = kParams.nativeDefault(kParamLowDamp);
    inputDepth = kParams.nativeDefault(kParamInputDepth) / 100.0f;
    setMixLaw(true);
}

CFx051Dsp::~CFx051Dsp()
{
    work.reset();
}

float CFx051Dsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    const FxParamRange& r = kParams.range(index);
    switch (index)
    {
    case kParamBpm:
        bpm = static_cast<float>(denormalizeToInt(x, r.minimum, r.maximum));
        updateTapTimes(sampleOffset);
        break;
    case kParamPattern:
        pattern = denormalizeToInt(x, r.minimum, r.maximum);
        updateRhythmPattern(sampleOffset);
        // The times depend on the pattern too: crossing kFirstTripletPattern changes the division
        // of the beat.
        updateTapTimes(sampleOffset);
        break;
    case kParamFeedback:
        feedback = v / 100.0f;
        // Comes before updateFeedback, which reads the value of route 0.
        resetRouteValue(0);
        updateFeedback(sampleOffset);
        break;
    case kParamHighDamp:
        highDamp = v;
        pushParamWrite(sampleOffset, &work->highDamp, highDampCoefficient(v));
        break;
    case kParamLowDamp:
        lowDamp = v;
        pushParamWrite(sampleOffset, &work->lowDamp, lowDampCoefficient(v));
        break;
    case kParamInputDepth:
        inputDepth = v / 100.0f;
        resetRouteValue(1);
        updateRouteInputLevel(sampleOffset, inputDepth);
        break;
    default: // the four pans
    {
        const int t = static_cast<int>(index - kParamTap1Pan);
        pan[t] = v / 100.0f;
        updateTapPan(t, sampleOffset);
        break;
    }
    }
    return x;
}

float CFx051Dsp::getDefaultParam(std::size_t index)
{
    return kParams.defaultParam(index, CFxDsp::getDefaultParam(index));
}

void CFx051Dsp::updateTapTimes(std::size_t sampleOffset)
{
    // A "BPM" of 43 lies under the limit 44 passed here and so takes the tempo of the host.
    const float beatTempo = delayTempo(bpm, tempo, 44.0f);
    // Without a tempo the beat has no length: the taps keep theirs.
    if (!(beatTempo > 0.0f)) return;
    // Samples per beat: 120 BPM at 48 kHz gives 24000. Straight patterns then use 6000, 12000,
    // 18000 and 24000; triplets use 8000, 16000, 24000 and 24000. The last is the whole beat in
    // both cases, since it sets the loop length.
    const double d = static_cast<double>(sampleRate) * 60.0 / static_cast<double>(beatTempo);
    const double q = pattern >= kFirstTripletPattern ? 3.0 : 4.0;
    const double at[4] = {d / q, 2.0 * d / q, 3.0 * d / q, d};
    for (int k = 0; k < 4; ++k)
    {
        // A beat longer than the ring (below about 11 BPM) stops at its end.
        const int32_t n = at[k] >= static_cast<double>(kMask) ? static_cast<int32_t>(kMask)
                                                                : static_cast<int32_t>(at[k]);
        pushParamWriteInt(sampleOffset, &work->length[k], n);
    }
}

void CFx051Dsp::updateRhythmPattern(std::size_t sampleOffset)
{
    // Guards the table index below.
    const int p = std::clamp(pattern, 0, kSequencePatternCount - 1);
    for (int k = 0; k < 4; ++k) pushParamWrite(sampleOffset, &work->gain[k], kSequencePatternGains[p][k]);
}

void CFx051Dsp::updateTapPan(int tap, std::size_t sampleOffset)
{
    const float p = pan[tap];
    // The two halves meet at 0.75 for both sides in the centre. A pan of 0 gives 1 and 0, 0.25
    // gives 0.875 and 0.375, and 1 gives 0 and 1.
    const float l = p < 0.5f ? (2.0f - p) * 0.5f : (1.0f - p) * 3.0f * 0.5f;
    const float r = p < 0.5f ? 3.0f * p * 0.5f : (p + 1.0f) * 0.5f;
    pushParamWrite(sampleOffset, &work->left[tap], l);
    pushParamWrite(sampleOffset, &work->right[tap], r);
}

void CFx051Dsp::updateFeedback(std::size_t sampleOffset)
{
    // Route 0 drives aux value 1, the gain in process; the two numbers do not match.
    pushAuxTarget(sampleOffset, 1, modulatedFeedback(feedback, getRouteAmount(0), getRouteModValue(0)));
}

void CFx051Dsp::setTempo(float bpm_, std::size_t sampleOffset)
{
    // The base class comes first, as updateTapTimes reads the stored tempo.
    CFxDsp::setTempo(bpm_, sampleOffset);
    updateTapTimes(sampleOffset);
}

void CFx051Dsp::setSampleRate(float fs)
{
    CFxDsp::setSampleRate(fs);
    updateRouteInputLevel(0, inputDepth);
    updateFeedback(0);
    pushParamWrite(0, &work->lowDamp, lowDampCoefficient(lowDamp));
    pushParamWrite(0, &work->highDamp, highDampCoefficient(highDamp));
    updateTapTimes(0);
}

void CFx051Dsp::clearLoop()
{
    // Empties the whole ring but keeps the counter, gains and lengths. Without slot memory only
    // the loop filter is cleared.
    if (work->ring != nullptr) zeroFloats(work->ring, kRingLength);
    work->loop.clear();
}

void CFx051Dsp::reset()
{
    CFxDsp::reset();
    clearLoop();
}

void CFx051Dsp::updateMix()
{
    CFxDsp::updateMix();
    *work = SFx051DspRamFx{};
    // The wipe has dropped the pointer; it has to be back before clearLoop, which otherwise skips
    // the ring.
    work->ring = delayMemory;
    CFxDsp::reset();
    clearLoop();
}

void CFx051Dsp::onRouteSourceChanged(std::size_t route, std::size_t sampleOffset)
{
    if (route == 1) updateRouteInputLevel(sampleOffset, inputDepth);
}

void CFx051Dsp::onRouteValueChanged(std::size_t route, std::size_t sampleOffset)
{
    if (route == 0) updateFeedback(sampleOffset);
    if (route == 1) updateRouteInputLevel(sampleOffset, inputDepth);
}

void CFx051Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SFx051DspRamFx& w = *work;
    if (w.ring == nullptr)
    {
        std::fill(out[0], out[0] + n, 0.0f);
        std::fill(out[1], out[1] + n, 0.0f);
        return;
    }
    constexpr FrameConstants kFrame{1.0f, 1.0f, false, false, FrameCrossFade::WithInput};
    runFrame(in, out, n, kFrame,
             [this, &w](const FrameInput& f, float wet[2])
             {
                 const float inputLevel = stepAuxValue(0);
                 const float gain = stepAuxValue(1);
                 // Both channels are summed to mono here. The highPass value is from the previous
                 // frame, as the loop filter runs further down.
                 const float u = clip((f.effectInput[0] + f.effectInput[1]) * inputLevel + gain * w.loop.highPass);
                 const uint32_t j = w.counter & kMask;
                 ++w.counter;
                 w.ring[j] = u;
                 // Unsigned wrap and the mask together find older samples across the ring's start:
                 // j = 100 and a length of 6000 give 256244.
                 const auto tap = [&](int k) { return w.ring[(j - static_cast<uint32_t>(w.length[k])) & kMask]; };
                 // The first step is the sample just written, so it sounds without delay. The
                 // other steps use lengths 0 to 2, which puts gain[k] one place ahead of
                 // length[k].
                 const float a[4] = {u, tap(0), tap(1), tap(2)};
                 // Only the fed-back signal is damped, so the first round of steps plays undamped
                 // and each later beat is filtered once more.
                 w.loop.run(tap(3), w.highDamp, w.lowDamp);
                 float l = 0.0f, r = 0.0f;
                 for (int k = 0; k < 4; ++k)
                 {
                     l += a[k] * w.gain[k] * w.left[k];
                     r += a[k] * w.gain[k] * w.right[k];
                 }
                 wet[0] = l;
                 wet[1] = r;
             });
}

} // namespace zorv::vortan::effect
