/*
 * Two tuned feedback delay loops, one per voice, are excited by the trimmed mono sum of the input.
 * A loop's length is the sample rate over the note frequency, split into a whole delay and an
 * allpass for the fraction. Depending on the control mode, the feedback gain comes from a fixed
 * resonance, a sine LFO or route 0's value, and the damped voices are then levelled and panned to
 * stereo. Both voices share one interleaved buffer in the slot memory, indexed by a counter that
 * runs downwards.
 */
#include "effects/dynamics_mod/CFx029Dsp.h"

#include "effects/framework/AudioThreadMemory.h"
#include "effects/framework/FxOwnParams.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zorv::vortan::effect
{

namespace
{

constexpr FxParamRange kRanges[] = {
    {0.0f, 2.0f, 1.0f},        // 32 "Control Mode"
    {0.0f, 1.0f, 0.0f},        // 33 "LFO/D-mod Invert"
    {1.0f, 230.0f, 25.0f},     // 34 "LFO Frequency [Hz]"
    {-100.0f, 100.0f, 90.0f},  // 35 "Mod. Depth"
    {0.0f, 100.0f, 50.0f},     // 36 "Trim"
    {0.0f, 107.0f, 79.0f},     // 37 "Voice1: Pitch"
    {-50.0f, 50.0f, 0.0f},     // 38 "Voice1: Fine [cent]"
    {-100.0f, 100.0f, 90.0f},  // 39 "Voice1: Resonance"
    {0.0f, 100.0f, 0.0f},      // 40 "Voice1: High Damp [%]"
    {0.0f, 100.0f, 100.0f},    // 41 "Voice1: Level"
    {-6.0f, 6.0f, -6.0f},      // 42 "Voice1: Pan"
    {0.0f, 107.0f, 84.0f},     // 43 "Voice2: Pitch"
    {-50.0f, 50.0f, 5.0f},     // 44 "Voice2: Fine [cent]"
    {-100.0f, 100.0f, 90.0f},  // 45 "Voice2: Resonance"
    {0.0f, 100.0f, 0.0f},      // 46 "Voice2: High Damp [%]"
    {0.0f, 100.0f, 100.0f},    // 47 "Voice2: Level"
    {-6.0f, 6.0f, 6.0f},       // 48 "Voice2: Pan"
};
constexpr FxOwnParams kParams = ownParams(kRanges, {0.0f, 100.0f, 100.0f});
constexpr FrameConstants kFrame{1.0f, 1.0f, true, false, FrameCrossFade::WithInput};
// Must stay a power of two, because positions wrap by masking with kFrames - 1. Two interleaved
// voices make the buffer 8192 floats long.
constexpr uint32_t kFrames = 4096;

/** Equal-tempered note frequencies from C0 (index 0) to B8 (107), 440 Hz at 57. */
const std::array<float, 108>& noteFrequencies()
{
    static const std::array<float, 108> table = []
    {
        std::array<float, 108> t{};
        for (int i = 0; i < 108; ++i) t[i] = static_cast<float>(440.0 * std::pow(2.0, (i - 57) / 12.0));
        return t;
    }();
    return table;
}

/** 2^(-c / 1200) for c = -50, -40, ..., 50 cents. */
const std::array<float, 11>& fineFactors()
{
    static const std::array<float, 11> table = []
    {
        std::array<float, 11> t{};
        // The factor scales a delay, so the sign is reversed: -50 cents gives about 1.029, a
        // longer loop and a lower note.
        for (int j = 0; j < 11; ++j) t[j] = static_cast<float>(std::pow(2.0, -(-50.0 + 10.0 * j) / 1200.0));
        return t;
    }();
    return table;
}

} // namespace

CFx029Dsp::CFx029Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), work(std::make_unique<SFx029DspRamFx>())
{
    *work = {};
    work->buffer = slotDelayMemory;
    work->mask = kFrames - 1;
    setParamCount(kLastParam + 1);
    setOwnParams(kRanges, std::size(kRanges));
    setMixLaw(true);
    // Calling both here builds the static tables during construction, so later parameter changes
    // just read them.
    noteFrequencies();
    fineFactors();
}

CFx029Dsp::~CFx029Dsp()
{
    work.reset();
}

float CFx029Dsp::getDefaultParam(std::size_t index)
{
    return kParams.defaultParam(index, CFxDsp::getDefaultParam(index));
}

void CFx029Dsp::updateVoiceDelay(int voice, std::size_t sampleOffset)
{
    const int note = std::clamp(static_cast<int>(pitch[voice]), 0, 107);
    // Fine tuning works in steps of 10 cents, rounded down: 12 becomes 6.2 and picks step 6 (10
    // cents), -7 becomes 4.3 and picks step 4 (-10 cents).
    const int step = std::clamp(static_cast<int>(fine[voice] / 10.0f + 5.0f), 0, 10);
    // Index 57 at 48000 Hz and 0 cents gives d = 109.09: a stored delay of 108, u = 0.09 and an
    // allpass coefficient of about 0.83.
    const float d = fineFactors()[step] * sampleRate / noteFrequencies()[note];
    const float whole = std::trunc(d);
    const float u = d - whole;
    // The feedback takes the previous frame's voice output, one sample of the loop
    // already: the read sits one sample short so that the loop is d samples long.
    pushParamWriteInt(sampleOffset, &work->delay[voice], std::max(0, static_cast<int32_t>(whole) - 1));
    // A first-order allpass with this coefficient delays low frequencies by about u samples, which
    // tunes the loop between whole samples.
    pushParamWrite(sampleOffset, &work->allpass[voice], (1.0f - u) / (1.0f + u));
}

// Inverting flips the second voice alone, so one control value drives the two feedback gains in
// opposite directions.
void CFx029Dsp::updateDepths(std::size_t sampleOffset)
{
    pushParamWrite(sampleOffset, &work->depth[0], modDepth);
    pushParamWrite(sampleOffset, &work->depth[1], inverted ? -modDepth : modDepth);
}

// Gate sources count as on above 0.5 and otherwise give 0, while later sources pass as a signed
// value clamped to -1..1. The test relies on the gates being numbered no higher than
// kSourceGate2Damper.
void CFx029Dsp::updateTarget(std::size_t sampleOffset)
{
    const std::size_t source = getRouteSource(0);
    const float e = getRouteModValue(0);
    float target = std::clamp(e, -1.0f, 1.0f);
    if (source == kSourceOff) target = 0.0f;
    else if (source <= kSourceGate2Damper) target = e > 0.5f ? e : 0.0f;
    pushParamWrite(sampleOffset, &work->target, target);
}

float CFx029Dsp::setCommonParam(std::size_t index, float x, std::size_t sampleOffset)
{
    const float result = CFxDsp::setCommonParam(index, x, sampleOffset);
    if (index == 16 || index == 18) updateTarget(sampleOffset);
    return result;
}

float CFx029Dsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    SFx029DspRamFx& w = *work;
    switch (index)
    {
    case 32:
    {
        // Mode 0 is the fixed resonance and mode 1 the LFO; in mode 2 both flags are clear and
        // process uses the smoothed route target.
        const int mode = kParams.nativeInt(index, x);
        pushParamWriteInt(sampleOffset, &w.lfoMode, mode == 1 ? -1 : 0);
        pushParamWriteInt(sampleOffset, &w.manualMode, mode == 0 ? -1 : 0);
        break;
    }
    case 33:
        inverted = normalizedToBool(x);
        updateDepths(sampleOffset);
        break;
    case 34:
        frequency = v;
        pushParamWriteInt(sampleOffset, &w.increment, toPhaseIncrement(frequencyToPhaseIncrement(curveRate4Seg(v))));
        break;
    case 35:
        modDepth = v * 0.01f;
        updateDepths(sampleOffset);
        break;
    case 36:
        pushParamWrite(sampleOffset, &w.trim, v * 0.01f);
        break;
    default:
    {
        const int voice = index >= 43 ? 1 : 0;
        // Both voices repeat the same six parameters: 45 gives 8 % 6 = 2, the resonance, for voice
        // index 1.
        switch ((index - 37) % 6)
        {
        case 0:
            pitch[voice] = static_cast<float>(kParams.nativeInt(index, x));
            updateVoiceDelay(voice, sampleOffset);
            break;
        case 1:
            fine[voice] = static_cast<float>(kParams.nativeInt(index, x));
            updateVoiceDelay(voice, sampleOffset);
            break;
        case 2:
            pushParamWrite(sampleOffset, &w.resonance[voice], v * 0.01f);
            break;
        case 3:
            highDamp[voice] = v;
            pushParamWrite(sampleOffset, &w.follow[voice], (100.0f - v) / 100.0f);
            break;
        case 4:
            pushParamWrite(sampleOffset, &w.level[voice], v * 0.01f);
            break;
        default:
            // Voice 1 at pan 0 stays left, voice 2 stays right; 1 sends each across.
            pushParamWrite(sampleOffset, &w.pan[voice], voice == 0 ? (v + 6.0f) / 12.0f : (6.0f - v) / 12.0f);
            break;
        }
        break;
    }
    }
    return x;
}

void CFx029Dsp::setSampleRate(float fs)
{
    CFxDsp::setSampleRate(fs);
    SFx029DspRamFx& w = *work;
    pushParamWriteInt(0, &w.increment, toPhaseIncrement(frequencyToPhaseIncrement(curveRate4Seg(frequency))));
    for (int v = 0; v < 2; ++v)
    {
        updateVoiceDelay(v, 0);
        pushParamWrite(0, &w.follow[v], (100.0f - highDamp[v]) / 100.0f);
    }
    w.smoothing = std::pow(0.99609375f, 48000.0f / fs);
}

void CFx029Dsp::clearState()
{
    SFx029DspRamFx& w = *work;
    if (w.buffer != nullptr) zeroFloats(w.buffer, 2 * kFrames);
    w.damped[0] = w.damped[1] = 0.0f;
    w.phase = 0;
    w.mask = kFrames - 1;
}

void CFx029Dsp::reset()
{
    CFxDsp::reset();
    clearState();
}

void CFx029Dsp::updateMix()
{
    CFxDsp::updateMix();
    *work = {};
    // Zeroing the block also dropped the buffer pointer. It has to be back before clearState,
    // which skips a null buffer, and process, which returns early without one; clearState then
    // restores the mask.
    work->buffer = delayMemory;
    CFxDsp::reset();
    clearState();
}

void CFx029Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SFx029DspRamFx& w = *work;
    // Without a buffer the output is left unwritten.
    if (w.buffer == nullptr) return;
    runFrame(in, out, n, kFrame,
             [&](const FrameInput& frame, float wet[2])
             {
                 const float m = (frame.effectInput[0] + frame.effectInput[1]) * w.trim;
                 w.phase += static_cast<uint32_t>(w.increment);
                 w.smoothed += (w.target - w.smoothed) * w.smoothing;
                 const float t = w.lfoMode != 0 ? lfoBipolarSine(w.phase) : w.smoothed;
                 float s[2];
                 // The counter falls by one per frame, so the sample written d frames ago lies at
                 // c + d.
                 const uint32_t c = w.counter & w.mask;
                 for (int v = 0; v < 2; ++v)
                 {
                     const float g = w.manualMode != 0 ? w.resonance[v] : t * w.depth[v];
                     // damped[v] is the previous frame's output. The clamp keeps the loop bounded
                     // even at a gain of 1 or -1.
                     w.buffer[2 * c + static_cast<uint32_t>(v)] = std::clamp(g * w.damped[v] + m, -1.0f, 1.0f);
                 }
                 for (int v = 0; v < 2; ++v)
                 {
                     const uint32_t d = static_cast<uint32_t>(w.delay[v]);
                     const float x0 = w.buffer[2 * ((c + d) & w.mask) + static_cast<uint32_t>(v)];
                     const float x1 = w.buffer[2 * ((c + d + 1) & w.mask) + static_cast<uint32_t>(v)];
                     // x1 is one frame older than x0, and the allpass blends them with its own
                     // last output to read between the two.
                     const float y = w.allpass[v] * (x0 - w.allpassState[v]) + x1;
                     w.allpassState[v] = y;
                     // "High Damp" 100 clears the voice instead of holding its last value.
                     s[v] = dampedStage(w.damped[v], y, 1.0f - w.follow[v]);
                 }
                 const float a = s[0] * w.level[0], b = s[1] * w.level[1];
                 // Panning moves a share of a voice across: pan 0.25 leaves 0.75 of the first
                 // voice left and sends 0.25 right, so the two sides still add up to a + b.
                 wet[0] = a - a * w.pan[0] + b * w.pan[1];
                 wet[1] = b - b * w.pan[1] + a * w.pan[0];
                 --w.counter;
             });
}

} // namespace zorv::vortan::effect
