/*
 * Compresses each channel with a gain computed from the current input and applied to a delayed,
 * equalised copy. process writes the trimmed and shelved signal into a ring, reads it back some
 * frames later, and updates peak, smoothed level and gain in between. Parameter changes reach the
 * work block through writes with a sample offset; the output level instead runs through auxiliary
 * value 0, which joins its parameter with route 0. The ring pointer must be set before clearStates
 * runs.
 */
#include "effects/dynamics_mod/CFx002Dsp.h"

#include "effects/framework/AudioThreadMemory.h"
#include "effects/framework/CoefficientWrites.h"
#include "effects/framework/FxOwnParams.h"

#include <algorithm>
#include <cmath>

namespace zorv::vortan::effect
{

namespace
{

constexpr FxParamRange kRanges[] = {
    {0.0f, 1.0f, 0.0f},     // 32 "Envelope Select"
    {1.0f, 100.0f, 50.0f},  // 33 "Sensitivity"
    {1.0f, 100.0f, 50.0f},  // 34 "Attack"
    {0.0f, 100.0f, 0.0f},   // 35 "EQ Trim"
    {-15.0f, 15.0f, 0.0f},  // 36 "Pre LEQ Gain [dB]"
    {-15.0f, 15.0f, 0.0f},  // 37 "Pre HEQ Gain [dB]"
    {0.0f, 100.0f, 35.0f},  // 38 "Output Level"
};

constexpr FxOwnParams kOwn = ownParams(kRanges);

constexpr FrameConstants kFrame{1.0f, 1.0f, false, false, FrameCrossFade::WithInput};

SFx002DspRamFx initialImage()
{
    SFx002DspRamFx image{};
    // Wrapping by a bitwise and works only while the ring length is a power of two: 256 frames
    // give the mask 255.
    image.mask = static_cast<uint32_t>(kCompressorRingFrames - 1);
    image.delay = 28;
    for (int c = 0; c < 2; ++c) image.lowShelf[c] = image.highShelf[c] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    return image;
}

} // namespace

CFx002Dsp::CFx002Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), work(std::make_unique<SFx002DspRamFx>(initialImage()))
{
    setParamCount(kLastParam + 1);
    setOwnParams(kRanges, std::size(kRanges));
    // The ring is 256 interleaved stereo frames, so the slot memory must provide at least 512
    // floats. The object uses this memory but does not free it.
    work->ring = slotDelayMemory;
}

CFx002Dsp::~CFx002Dsp()
{
    work.reset();
}

float CFx002Dsp::getDefaultParam(std::size_t index)
{
    return kOwn.defaultParam(index, CFxDsp::getDefaultParam(index));
}

void CFx002Dsp::writeOutputLevel(std::size_t sampleOffset)
{
    const float amount = denormalize(getRouteAmount(0), -100.0f, 100.0f);
    // An amount of 50 and a route value of 0.4 add 0.2, so a base of 0.35 becomes 0.55. The clamp
    // keeps strong modulation within 0..1.
    const float level = std::clamp(levelBase + amount * 0.01f * getRouteModValue(0), 0.0f, 1.0f);
    pushAuxTarget(sampleOffset, 0, level);
}

void CFx002Dsp::writeAttack(std::size_t sampleOffset)
{
    // At 48000 Hz the coefficient falls from 0.04259 at value 1 through 0.0225 at 50 to 0.002 at
    // 100, so a higher value follows the peak more slowly.
    const float c = std::pow((4300.0f - 41.0f * attackValue) * 0.00001f, 48000.0f / sampleRate);
    for (float& a : work->attack) pushParamWrite(sampleOffset, &a, c);
}

void CFx002Dsp::writeShelves(std::size_t sampleOffset)
{
    const SFilterCoefficients low = designPreEqShelf(lowGainDb, 0, sampleRate);
    const SFilterCoefficients high = designPreEqShelf(highGainDb, 1, sampleRate);
    pushCoefficients(*this, sampleOffset, work->lowShelf, low);
    pushCoefficients(*this, sampleOffset, work->highShelf, high);
}

float CFx002Dsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    SFx002DspRamFx& w = *work;
    switch (index)
    {
    case kParamEnvelopeSelect:
    {
        // 0 "L/R Mix": both detectors follow the channel average; 1: each its own channel.
        const bool own = normalizedToBool(x);
        for (int c = 0; c < 2; ++c)
        {
            pushParamWrite(sampleOffset, &w.wOwn[c], own ? 1.0f : 0.5f);
            pushParamWrite(sampleOffset, &w.wOther[c], own ? 0.0f : 0.5f);
        }
        // The switch reports the state in force, 0 or 1, while the other parameters return x
        // unchanged.
        return own ? 1.0f : 0.0f;
    }
    case kParamSensitivity:
    {
        const float s = std::clamp(v, 1.0f, 100.0f);
        // The three pieces meet at their borders, 0.2 at 60 and 0.5 at 90, so the make-up gain
        // does not jump. Sensitivity 50 gives m = 0.18 and a make-up of 11.52; 100 gives 1 and 64.
        const float m = s < 60.0f ? (2.0f * s + 80.0f) * 0.001f
                                  : (s < 90.0f ? (s - 40.0f) * 0.01f : (5.0f * s - 400.0f) * 0.01f);
        for (int c = 0; c < 2; ++c)
        {
            pushParamWrite(sampleOffset, &w.feedback[c], (110.0f - s) * 0.001f);
            pushParamWrite(sampleOffset, &w.makeUp[c], 64.0f * m);
        }
        break;
    }
    case kParamAttack:
        // Kept because the coefficient also depends on the sample rate and setSampleRate has to
        // compute it again.
        attackValue = v;
        writeAttack(sampleOffset);
        break;
    case kParamEqTrim:
        for (float& t : w.trim) pushParamWrite(sampleOffset, &t, v / 100.0f);
        break;
    case kParamLowGain:
        lowGainDb = v;
        pushCoefficients(*this, sampleOffset, w.lowShelf, designPreEqShelf(v, 0, sampleRate));
        break;
    case kParamHighGain:
        highGainDb = v;
        pushCoefficients(*this, sampleOffset, w.highShelf, designPreEqShelf(v, 1, sampleRate));
        break;
    case kParamOutputLevel:
        levelBase = v / 100.0f;
        // writeOutputLevel reads the modulation value of route 0, so the reset has to come first
        // to count in the new target.
        resetRouteValue(0);
        writeOutputLevel(sampleOffset);
        break;
    default:
        break;
    }
    return x;
}

void CFx002Dsp::onRouteValueChanged(std::size_t route, std::size_t sampleOffset)
{
    if (route == 0) writeOutputLevel(sampleOffset);
}

void CFx002Dsp::setSampleRate(float fs)
{
    // The base class takes the rate first, because the writers below read the sampleRate member.
    CFxDsp::setSampleRate(fs);
    writeShelves(0);
    writeOutputLevel(0);
    writeAttack(0);
    // The lookahead keeps its duration, rounded down: 96000 Hz gives 56 frames and 44100 Hz gives
    // 25. Clamping before the cast keeps the conversion in range, and a delay above the mask would
    // wrap to a shorter one.
    work->delay = std::min(static_cast<uint32_t>(std::clamp(fs * 28.0f / 48000.0f, 0.0f, 255.0f)), work->mask);
    // The exponent keeps the fall per second equal at each rate; at 96000 Hz a frame decays by the
    // square root of the 48000 Hz factor.
    const float r = std::pow(0.999755859375f, 48000.0f / fs);
    for (float& d : work->decay) d = r;
}

void CFx002Dsp::clearStates()
{
    SFx002DspRamFx& w = *work;
    zeroFloats(w.ring, 2 * kCompressorRingFrames);
    for (int c = 0; c < 2; ++c)
    {
        // From 0 the gain fades in: in silence it covers the fraction feedback of its remaining
        // distance to 1 in each frame.
        w.peak[c] = w.smoothed[c] = w.gain[c] = 0.0f;
        w.preEq[c] = {};
    }
}

void CFx002Dsp::reset()
{
    CFxDsp::reset();
    clearStates();
}

void CFx002Dsp::updateMix()
{
    CFxDsp::updateMix();
    *work = initialImage();
    // The fresh image holds a null ring, and clearStates writes through this pointer.
    work->ring = delayMemory;
    CFxDsp::reset();
    clearStates();
}

void CFx002Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SFx002DspRamFx& w = *work;
    runFrame(in, out, n, kFrame,
             [this, &w](const FrameInput& frame, float wet[2])
             {
                 const float* c = frame.effectInput;
                 const uint32_t write = w.writeCounter & w.mask;
                 // Unsigned subtraction wraps correctly under the mask: counter 5 with delay 28
                 // reads frame 233.
                 const uint32_t read = (w.writeCounter - w.delay) & w.mask;
                 for (int ch = 0; ch < 2; ++ch)
                     w.ring[2 * write + ch] =
                         runShelfPreEq(w.lowShelf[ch], w.highShelf[ch], w.preEq[ch], c[ch] * w.trim[ch]);
                 // Stepped once per frame, outside the channel loop, so both channels share one
                 // level and its ramp keeps its speed.
                 const float level = stepAuxValue(0);
                 for (int ch = 0; ch < 2; ++ch)
                 {
                     const float a = w.ring[2 * read + ch];
                     // The detector hears the input before trim, shelves and delay, so the gain
                     // starts to fall before the loud frame leaves the ring.
                     const float detector = std::fabs(w.wOwn[ch] * c[ch] + w.wOther[ch] * c[1 - ch]);
                     // A louder frame raises the peak at once; otherwise it falls by the decay
                     // factor.
                     w.peak[ch] = std::max(w.decay[ch] * w.peak[ch], 3.0f * detector);
                     w.smoothed[ch] += (w.peak[ch] - w.smoothed[ch]) * w.attack[ch];
                     // The recursion alternates and grows once the envelope passes about
                     // 2; a gain is never below 0 nor above 1.
                     const float f = w.feedback[ch];
                     w.gain[ch] = std::clamp(f + (1.0f - f) * (1.0f - w.smoothed[ch]) * w.gain[ch], 0.0f, 1.0f);
                     wet[ch] = clip(a * w.gain[ch] * w.makeUp[ch] * level);
                 }
                 ++w.writeCounter;
             });
}

} // namespace zorv::vortan::effect
