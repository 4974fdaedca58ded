/*
 * Averages the two input channels, records the result in a ring and replays it backwards under a
 * gate. The parameter setters keep a few native values in the object and queue derived ones into
 * the work block, which is what the per-frame code reads. Each frame follows the trigger first,
 * then the gate, then the position that times playback, and uses the ring last. These stages feed
 * each other through values left by the previous frame, so the statement order is part of the
 * behaviour.
 */
#include "effects/delay_reverb/CFx042Dsp.h"

#include "effects/framework/FxOwnParams.h"

#include <algorithm>
#include <cmath>

namespace zorv::vortan::effect
{

namespace
{

constexpr float kHeadroom = 3.2768f;
constexpr std::size_t kRingLength = 65536;
constexpr float kGateCoefficient = 0.99417096f;
constexpr float kTop = 32767.0f;

constexpr FxParamRange kRanges[] = {
    {0.0f, 1.0f, 0.0f},      // 32 "Rec Mode": "Single", "Multi"
    {20.0f, 222.0f, 222.0f}, // 33 "Reverse Time [msec]" (20 to 1320 ms past the curve)
    {0.0f, 1.0f, 1.0f},      // 34 "Envelope Select": "Dmod", "Input"
    {0.0f, 100.0f, 50.0f},   // 35 "Threshold"
    {0.0f, 100.0f, 10.0f},   // 36 "Response"
    {0.0f, 2.0f, 0.0f},      // 37 "Direct Mix": "Always On", "Always Off", "Cross Fade"
};
constexpr FxOwnParams kParams = ownParams(kRanges, {0.0f, 100.0f, 20.0f});

} // namespace

CFx042Dsp::CFx042Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), work(std::make_unique<SFx042DspRamFx>())
{
    writeImage();
    setParamCount(kLastParam + 1);
    setOwnParams(kRanges, std::size(kRanges));
    setMixLaw(true);
}

CFx042Dsp::~CFx042Dsp()
{
    work.reset();
}

void CFx042Dsp::writeImage()
{
    // The ring position is taken out before the block is zeroed and put back after attach(), so
    // the write point survives a rebuild.
    const uint32_t position = work->ring.position;
    *work = SFx042DspRamFx{};
    work->ring.attach(delayMemory, 0, kRingLength);
    work->ring.position = position;
}

float CFx042Dsp::setCommonParam(std::size_t index, float x, std::size_t sampleOffset)
{
    SFx042DspRamFx& w = *work;
    if (index == 18)
    {
        // The source value triggers only in "Dmod".
        if (inputMode) return x;
        CFxDsp::setCommonParam(index, x, sampleOffset);
        pushParamWrite(sampleOffset, &w.dmodLevel, x > 0.5f ? 1.0f : 0.0f);
        return x;
    }
    const float result = CFxDsp::setCommonParam(index, x, sampleOffset);
    if (index == 16 && x == 0.0f) pushParamWrite(sampleOffset, &w.dmodLevel, 0.0f);
    return result;
}

float CFx042Dsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    SFx042DspRamFx& w = *work;
    const FxParamRange& r = kParams.range(index);
    switch (index)
    {
    case kParamRecMode:
        single = !normalizedToBool(x);
        pushParamWriteInt(sampleOffset, &w.single, single ? 1 : 0);
        updateLength(sampleOffset);
        break;
    case kParamReverseTime:
        reverseTime = static_cast<float>(denormalizeToInt(x, r.minimum, r.maximum));
        updateLength(sampleOffset);
        break;
    case kParamEnvelopeSelect:
        inputMode = normalizedToBool(x);
        pushParamWriteInt(sampleOffset, &w.inputMode, inputMode ? -1 : 0);
        return inputMode ? 1.0f : 0.0f;
    case kParamThreshold:
        // Threshold lowers the detector gain and leaves the comparison level alone: 0 gives a gain
        // of 1, 50 about 0.51 and 100 about 0.02, so a louder input is needed.
        pushParamWrite(sampleOffset, &w.detectorGain, 1.0f - v * 0.0097964415f);
        break;
    case kParamResponse:
        response = static_cast<float>(denormalizeToInt(x, r.minimum, r.maximum));
        updateDecay(sampleOffset);
        break;
    default: // kParamDirectMix
    {
        const int mix = denormalizeToInt(x, r.minimum, r.maximum);
        pushParamWrite(sampleOffset, &w.constantShare, mix == 0 ? 1.0f : 0.0f);
        pushParamWrite(sampleOffset, &w.crossFadeShare, mix == 2 ? 1.0f : 0.0f);
        break;
    }
    }
    return x;
}

float CFx042Dsp::getDefaultParam(std::size_t index)
{
    return kParams.defaultParam(index, CFxDsp::getDefaultParam(index));
}

void CFx042Dsp::updateDecay(std::size_t sampleOffset)
{
    // A larger Response releases faster. At 48 kHz a value of 10 gives 32749/32768 per frame; the
    // exponent keeps the time in seconds, so 96 kHz uses the square root.
    const double c = response < 40.0f ? 32759.0 - response : 32719.0 - 3.0 * response;
    pushParamWrite(sampleOffset, &work->decay, static_cast<float>(std::pow(c / 32768.0, 48000.0 / sampleRate)));
}

void CFx042Dsp::updateLength(std::size_t sampleOffset)
{
    float t = curveExpandAbove100(reverseTime);
    // Reverse reading covers two ring samples per frame. In Multi the ring keeps recording, and
    // 660 ms at 48 kHz is 31680 frames or 63360 samples, just inside its 65536.
    if (!single) t = std::min(660.0f, t);
    const double frames = static_cast<double>(t) * sampleRate * 0.001;
    // 16014615 / 512 is about 31279, close to the travel from startOffset 1536 to kTop, so the
    // position crosses it in roughly the wanted frames: 1320 ms at 48 kHz is 63360 frames and
    // gives step 252.
    const int32_t step = frames > 0.0 ? static_cast<int32_t>(std::min(16014615.0 / frames, 2.0e9)) : 0;
    pushParamWriteInt(sampleOffset, &work->step, step);
}

void CFx042Dsp::setSampleRate(float fs)
{
    CFxDsp::setSampleRate(fs);
    work->threshold = static_cast<float>(std::pow(0.0999755859375, 48000.0 / fs));
    work->hysteresis = static_cast<float>(std::pow(0.04998779296875, 48000.0 / fs));
    updateDecay(0);
    updateLength(0);
}

void CFx042Dsp::reset()
{
    CFxDsp::reset();
    SFx042DspRamFx& w = *work;
    w.ring.clear();
    w.startOffset = 1536;
    w.loopOffset = 65535;
    w.gateCoefficient = kGateCoefficient;
}

void CFx042Dsp::updateMix()
{
    CFxDsp::updateMix();
    // writeImage() zeroes startOffset, loopOffset and gateCoefficient, so reset() has to follow
    // and set them again.
    writeImage();
    reset();
}

void CFx042Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SFx042DspRamFx& w = *work;
    if (w.ring.data == nullptr)
    {
        std::fill(out[0], out[0] + n, 0.0f);
        std::fill(out[1], out[1] + n, 0.0f);
        return;
    }
    constexpr FrameConstants kFrame{kHeadroom, 1.0f / kHeadroom, true, false, FrameCrossFade::FromSilence};
    runFrame(in, out, n, kFrame,
             [&w](const FrameInput& f, float wet[2])
             {
                 const float m = (f.effectInput[0] + f.effectInput[1]) * 0.5f;
                 const float q = clip(w.inputMode != 0 ? m * w.detectorGain * 8.0f : w.dmodLevel);
                 w.envelope = std::max(w.decay * w.envelope, std::fabs(q));
                 // Tests the detector left by the previous frame, which carries the hysteresis: at
                 // 48 kHz the trigger goes up at an envelope near 0.15 and comes down below about
                 // 0.05.
                 const bool above = w.detector - w.threshold >= 0.0f;
                 w.detector = above ? w.envelope + w.hysteresis : w.envelope - w.hysteresis;
                 const int32_t t = w.request != 0 && w.settled != 0 ? 1 : 0;
                 const float tf = static_cast<float>(t);
                 w.gate = std::min(1.0f, (w.gate - tf) * w.gateCoefficient + tf);
                 // Becomes 0 while the gate is falling. That holds back a new playback and keeps
                 // freeze at 1, so in Single the recording is not overwritten during the fade-out.
                 w.settled = static_cast<int32_t>((w.gate1 - w.gate2) * 8388607.0f) >= 0 ? 1 : 0;
                 w.gate2 = w.gate1;
                 w.gate1 = w.gate;
                 const float freeze = w.single != 0 ? w.freeze : 0.0f;
                 w.freeze = w.settled != 0 ? w.gate : 1.0f;
                 const bool startNow = t - w.wasPlaying > 0;
                 w.wasPlaying = t;
                 // Steps in 1/512 of the position range per frame, as floats.
                 const float step = static_cast<float>(w.step);
                 float p = w.position;
                 // Sets the playback length. With step 252, a trigger up for 24000 frames takes
                 // countdown from 32767 to about 20955, so the position starts near 22491 and
                 // reaches kTop some 20900 frames later.
                 if (w.starting != 0) p = static_cast<float>(w.startOffset) + w.countdown;
                 if (t != 0) p += step / 256.0f;
                 p -= step / 512.0f;
                 w.position = std::clamp(p, 0.0f, kTop);
                 w.starting = startNow ? 1 : 0;
                 const bool rise = above && w.wasAbove == 0;
                 const bool fall = w.wasAbove != 0 && !above;
                 w.wasAbove = above ? 1 : 0;
                 // The test needs p before clamping, because w.position itself cannot exceed kTop.
                 int32_t request = p <= kTop ? w.request : 0;
                 if (w.single != 0 && rise) request = 0;
                 if (fall) request = 1;
                 w.request = request;
                 w.countdown = std::clamp((rise ? kTop : 0.0f) - step / 512.0f + w.countdown, 0.0f, kTop);
                 if (startNow) w.reverseOffset = 0;
                 // The write point moves one sample per frame, so an offset growing by 1 would
                 // stay on the same sample; growing by 2 walks back in time.
                 w.reverseOffset = (w.reverseOffset + 2u) & 65535u;
                 // Read where the write about to move back one sample will stand.
                 const float a = w.ring.at(w.reverseOffset - 1u);
                 const float b = w.ring.at(w.loopOffset - 1u);
                 w.ring.write(b * freeze + (1.0f - freeze) * m);
                 const float r = a * w.gate + (1.0f - w.gate) * m * w.crossFadeShare + m * w.constantShare;
                 wet[0] = wet[1] = r;
             });
}

} // namespace zorv::vortan::effect
