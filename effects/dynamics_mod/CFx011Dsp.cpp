/*
 * Runs a stereo chain frame by frame: trimmed input through two shelves, a short interpolated
 * delay whose second difference sharpens the signal, then a long delay that feeds each channel
 * into the other. Setters keep unmodulated base values in members; the write helpers combine them
 * with route modulation and push the results, which process then reads. Both delay lines lie in
 * the slot memory and share one write counter, so they must be attached before states are cleared
 * or audio runs.
 */
#include "effects/dynamics_mod/CFx011Dsp.h"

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
    {-100.0f, 100.0f, 50.0f}, // 32 "Exciter Blend"
    {0.0f, 70.0f, 20.0f},     // 33 "Emphatic Point"
    {0.0f, 140.0f, 82.0f},    // 34 "Enhancer Dly L [msec]"
    {0.0f, 140.0f, 100.0f},   // 35 "Enhancer Dly R [msec]"
    {0.0f, 100.0f, 0.0f},     // 36 "Enhancer Depth"
    {0.0f, 100.0f, 100.0f},   // 37 "EQ Trim"
    {-15.0f, 15.0f, 0.0f},    // 38 "Pre LEQ Gain [dB]"
    {-15.0f, 15.0f, 0.0f},    // 39 "Pre HEQ Gain [dB]"
};

constexpr FxOwnParams kOwn = ownParams(kRanges);

constexpr FrameConstants kFrame{1.0f, 1.0f, false, false, FrameCrossFade::WithInput};

// The auxiliary values: 0 the negated enhancer depth, 1 the exciter delay, 2 the blend.
constexpr int kAuxDepth = 0, kAuxDelay = 1, kAuxBlend = 2;

// The line pointers stay null here, so attachLines must follow. Trim starts at zero and mutes the
// effect input until a trim write arrives.
SFx011DspRamFx initialImage()
{
    SFx011DspRamFx image{};
    // Masking wraps an index correctly only for power-of-two lengths, here 64 and 16384.
    image.exciterMask = kExciterLineFrames - 1;
    image.enhancerMask = kEnhancerLineFrames - 1;
    for (int c = 0; c < 2; ++c) image.lowShelf[c] = image.highShelf[c] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    return image;
}

} // namespace

CFx011Dsp::CFx011Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), work(std::make_unique<SFx011DspRamFx>(initialImage()))
{
    setParamCount(kLastParam + 1);
    setOwnParams(kRanges, std::size(kRanges));
    attachLines();
}

CFx011Dsp::~CFx011Dsp()
{
    work.reset();
}

float CFx011Dsp::getDefaultParam(std::size_t index)
{
    return kOwn.defaultParam(index, CFxDsp::getDefaultParam(index));
}

void CFx011Dsp::writeBlend(std::size_t sampleOffset)
{
    const float amount = denormalize(getRouteAmount(0), -100.0f, 100.0f);
    pushAuxTarget(sampleOffset, kAuxBlend, std::clamp(blendBase + amount * 0.01f * getRouteModValue(0), -1.0f, 1.0f));
}

void CFx011Dsp::writeExciterDelay(std::size_t sampleOffset)
{
    const float amount = denormalize(getRouteAmount(1), -70.0f, 70.0f);
    // The added 1 turns delayBase 0 to 7 into 1 to 8 samples at 48 kHz. The default 2 gives 3
    // samples there and 6 at 96 kHz, which keeps the delay time constant.
    const float d = std::clamp(delayBase + 1.0f + amount * 0.1f * getRouteModValue(1), 1.0f, 8.0f);
    pushAuxTarget(sampleOffset, kAuxDelay, d * sampleRate / 48000.0f);
}

void CFx011Dsp::writeDepth(std::size_t sampleOffset)
{
    const float amount = denormalize(getRouteAmount(2), -100.0f, 100.0f);
    // Negated so that process can add the enhancer term yet subtract the opposite channel; the
    // pushed value lies between -1 and 0.
    pushAuxTarget(sampleOffset, kAuxDepth, -std::clamp(depthBase + amount * 0.01f * getRouteModValue(2), 0.0f, 1.0f));
}

void CFx011Dsp::writeEnhancerDelay(int channel, std::size_t sampleOffset)
{
    const float ms = curveTenthsBelow100(static_cast<float>(enhancerMs[channel]));
    // The 1 is added before truncation: a curve value of 10 ms at 48 kHz gives 481 samples, and 0
    // ms gives one.
    const auto samples = static_cast<int32_t>(ms * 0.001f * sampleRate + 1.0f);
    pushParamWriteInt(sampleOffset, &work->enhancerDelay[channel],
                      std::clamp<int32_t>(samples, 0, static_cast<int32_t>(kEnhancerLineFrames - 1)));
}

void CFx011Dsp::writeShelves(std::size_t sampleOffset)
{
    pushCoefficients(*this, sampleOffset, work->lowShelf, designPreEqShelf(lowGainDb, 0, sampleRate));
    pushCoefficients(*this, sampleOffset, work->highShelf, designPreEqShelf(highGainDb, 1, sampleRate));
}

float CFx011Dsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    switch (index)
    {
    case kParamBlend:
        blendBase = v / 100.0f;
        // The reset comes before the write because writeBlend reads the route's value; the delay
        // and depth cases need the same order.
        resetRouteValue(0);
        writeBlend(sampleOffset);
        break;
    case kParamEmphaticPoint:
        delayBase = v / 10.0f;
        resetRouteValue(1);
        writeExciterDelay(sampleOffset);
        break;
    case kParamDelayLeft:
    case kParamDelayRight:
    {
        const int channel = static_cast<int>(index - kParamDelayLeft);
        enhancerMs[channel] = kOwn.nativeInt(index, x);
        writeEnhancerDelay(channel, sampleOffset);
        break;
    }
    case kParamDepth:
        depthBase = v / 100.0f;
        resetRouteValue(2);
        writeDepth(sampleOffset);
        break;
    case kParamEqTrim:
        pushToAll(*this, sampleOffset, work->trim, v / 100.0f);
        break;
    case kParamLowGain:
        lowGainDb = v;
        pushCoefficients(*this, sampleOffset, work->lowShelf, designPreEqShelf(v, 0, sampleRate));
        break;
    default:
        highGainDb = v;
        pushCoefficients(*this, sampleOffset, work->highShelf, designPreEqShelf(v, 1, sampleRate));
        break;
    }
    return x;
}

void CFx011Dsp::onRouteValueChanged(std::size_t route, std::size_t sampleOffset)
{
    if (route == 0) writeBlend(sampleOffset);
    if (route == 1) writeExciterDelay(sampleOffset);
    if (route == 2) writeDepth(sampleOffset);
}

void CFx011Dsp::setSampleRate(float fs)
{
    CFxDsp::setSampleRate(fs);
    // The shelves and both delays are derived from sampleRate, so the stored gains, delayBase and
    // enhancerMs are converted again after the base call.
    writeShelves(0);
    writeBlend(0);
    writeExciterDelay(0);
    writeDepth(0);
    writeEnhancerDelay(0, 0);
    writeEnhancerDelay(1, 0);
}

void CFx011Dsp::attachLines()
{
    // The first 4 * 64 = 256 floats are the exciter line and the next 32768 the enhancer line, so
    // the slot memory must hold kMemoryFloats, 33024.
    work->exciterLine = delayMemory;
    work->enhancerLine = delayMemory + 4 * kExciterLineFrames;
}

void CFx011Dsp::clearStates()
{
    SFx011DspRamFx& w = *work;
    // One call clears both lines because they are contiguous. Coefficients, trim and delays are
    // settings and stay untouched.
    zeroFloats(w.exciterLine, kMemoryFloats);
    for (SShelfPreEqState& s : preEq) s = {};
    w.writeCounter = 0;
}

void CFx011Dsp::reset()
{
    CFxDsp::reset();
    clearStates();
}

void CFx011Dsp::updateMix()
{
    CFxDsp::updateMix();
    *work = initialImage();
    // The new image has null line pointers, and clearStates writes through exciterLine.
    attachLines();
    CFxDsp::reset();
    clearStates();
}

void CFx011Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SFx011DspRamFx& w = *work;
    runFrame(in, out, n, kFrame,
             [this, &w](const FrameInput& frame, float wet[2])
             {
                 const float depth = stepAuxValue(kAuxDepth);
                 // The limit of 62 keeps the second tap, whole + 1, at 63 or less, so it cannot
                 // wrap onto the frame just written.
                 const float d = std::clamp(stepAuxValue(kAuxDelay), 0.0f, static_cast<float>(w.exciterMask - 1));
                 const float blend = stepAuxValue(kAuxBlend);
                 const auto whole = static_cast<uint32_t>(d);
                 const float fraction = d - static_cast<float>(whole);
                 float* x = w.exciterLine;
                 const uint32_t now = w.writeCounter & w.exciterMask;
                 const uint32_t k0 = (w.writeCounter + whole) & w.exciterMask;
                 const uint32_t k1 = (w.writeCounter + whole + 1) & w.exciterMask;
                 float z[2];
                 for (int c = 0; c < 2; ++c)
                 {
                     const float u = runShelfPreEq(w.lowShelf[c], w.highShelf[c], preEq[c], frame.effectInput[c] * w.trim[c]);
                     x[4 * now + c] = u;
                     const float p = x[4 * k0 + c] + (x[4 * k1 + c] - x[4 * k0 + c]) * fraction;
                     const float q = x[4 * k0 + 2 + c] + (x[4 * k1 + 2 + c] - x[4 * k0 + 2 + c]) * fraction;
                     const float e = u - p;
                     x[4 * now + 2 + c] = e;
                     // e - q is the second difference of the input around p. Samples 1, 3, 1
                     // spaced by the delay give e = -2 and q = 2, so blend 0.5 yields 3 + 2 = 5; a
                     // negative blend flattens the peak instead.
                     z[c] = p - blend * (e - q);
                 }
                 float* y = w.enhancerLine;
                 const uint32_t at = w.writeCounter & w.enhancerMask;
                 y[2 * at] = z[0];
                 y[2 * at + 1] = z[1];
                 const uint32_t left = (w.writeCounter + static_cast<uint32_t>(w.enhancerDelay[0])) & w.enhancerMask;
                 const uint32_t right = (w.writeCounter + static_cast<uint32_t>(w.enhancerDelay[1])) & w.enhancerMask;
                 wet[0] = z[0] + depth * y[2 * left + 1];
                 wet[1] = z[1] + depth * y[2 * right];
                 // Counting down puts the frame written d steps ago at now + d. The unsigned wrap
                 // below 0 continues at the mask value, so the indexing stays unbroken.
                 --w.writeCounter;
             });
}

} // namespace zorv::vortan::effect
