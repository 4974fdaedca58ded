#include "effects/dynamics_mod/CFx037Dsp.h"

#include "effects/framework/FxOwnParams.h"

#include <algorithm>
#include <cmath>

namespace zorv::vortan::effect
{

// clang-format off
const int32_t kDetuneIncrements[41] = {
    1787, 1704, 1618, 1535, 1447, 1359, 1274, 1185, 1099, 1010, 919, 832, 740, 652, 559, 466, 376, 282, 191, 95,
    0, -92, -189, -283, -381, -480, -575, -675, -771, -872, -974, -1072, -1175, -1274, -1378, -1482, -1583,
    -1689, -1791, -1898, -2002,
};
// clang-format on

namespace
{

constexpr FxParamRange kRanges[] = {
    {-100.0f, 100.0f, 20.0f},  // 32 "Pitch Shift [cent]"
    {0.0f, 190.0f, 0.0f},      // 33 "Delay Time [msec]"
    {-100.0f, 100.0f, 0.0f},   // 34 "Feedback"
    {0.0f, 100.0f, 100.0f},    // 35 "High Damp [%]"
    {-100.0f, 100.0f, 100.0f}, // 36 "Input Level Dmod [%]"
};
constexpr FxOwnParams kParams = ownParams(kRanges, {0.0f, 100.0f, 50.0f});
constexpr FrameConstants kFrame{1.0f, 1.0f, true, false, FrameCrossFade::WithInput};
constexpr uint32_t kInputLength = 16384;

} // namespace

CFx037Dsp::CFx037Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), work(std::make_unique<SFx037DspRamFx>())
{
    *work = {};
    setParamCount(kLastParam + 1);
    setParamRanges(kRanges, std::size(kRanges));
    setMixLaw(true);
    attachRings();
}

CFx037Dsp::~CFx037Dsp()
{
    work.reset();
}

void CFx037Dsp::attachRings()
{
    attachPitchShiftRings(work->shifter, delayMemory, kInputLength);
}

float CFx037Dsp::getDefaultParam(std::size_t index)
{
    return kParams.defaultParam(index, CFxDsp::getDefaultParam(index));
}

void CFx037Dsp::updateIncrement(std::size_t sampleOffset)
{
    const float a = denormalize(getRouteAmount(0), -100.0f, 100.0f);
    const int c = std::clamp(static_cast<int>(std::lround(shiftCents)) +
                                 static_cast<int>(std::trunc(getRouteModValue(0) * a)),
                             -200, 200);
    const int l = c + 200, o = l / 10, m = l - 10 * o;
    const int r = ((m > 0 ? m * kDetuneIncrements[o + 1] : 0) + (10 - m) * kDetuneIncrements[o]) / 40;
    // A floating ratio of the rates, so that the shift does not vanish above 48 kHz.
    const float increment = static_cast<float>(r) * (48000.0f / sampleRate) * 512.0f;
    pushParamWriteInt(sampleOffset, &work->shifter.increment, static_cast<int32_t>(increment));
    pushAuxTarget(sampleOffset, 1, r == 0 ? 1.0f : 0.0f);
}

float CFx037Dsp::setParam(std::size_t index, float x, std::size_t sampleOffset)
{
    if (index < kFirstOwnParam) return CFxDsp::setParam(index, x, sampleOffset);
    if (index > kLastParam) return x;
    CFxDsp::setParam(index, x, sampleOffset);
    const float v = kParams.native(index, x);
    SPitchShiftRam& s = work->shifter;
    switch (index)
    {
    case 32:
        shiftCents = v;
        resetRouteValue(0);
        updateIncrement(sampleOffset);
        break;
    case 33:
        delayValue = kParams.nativeInt(index, x);
        pushParamWriteInt(sampleOffset, &s.delay, pitchShiftDelay(delayValue, sampleRate));
        break;
    case 34:
        feedback = v * 0.01f;
        pushParamWrite(sampleOffset, &s.postFeedback, feedback);
        pushParamWrite(sampleOffset, &s.preFeedback, 0.0f);
        break;
    case 35:
        highDamp = v;
        pushParamWrite(sampleOffset, &s.damping, v / 100.0f);
        break;
    default:
        levelFactor = v * 0.01f;
        resetRouteValue(1);
        updateRouteInputLevel(sampleOffset, levelFactor);
        break;
    }
    return x;
}

void CFx037Dsp::onRouteSourceChanged(std::size_t route, std::size_t sampleOffset)
{
    if (route == 1) updateRouteInputLevel(sampleOffset, levelFactor);
}

void CFx037Dsp::onRouteValueChanged(std::size_t route, std::size_t sampleOffset)
{
    if (route == 0) updateIncrement(sampleOffset);
    if (route == 1) updateRouteInputLevel(sampleOffset, levelFactor);
}

void CFx037Dsp::setSampleRate(float fs)
{
    CFxDsp::setSampleRate(fs);
    getRam().auxCoeff[1] = pitchShiftBypassSmoothing(fs);
    SPitchShiftRam& s = work->shifter;
    s.delay = pitchShiftDelay(delayValue, fs);
    s.window[0] = s.window[1] = static_cast<int32_t>(std::trunc(2048.0f * fs / 48000.0f));
    updateIncrement(0);
    s.postFeedback = feedback;
    s.preFeedback = 0.0f;
    s.damping = highDamp / 100.0f;
    updateRouteInputLevel(0, levelFactor);
}

void CFx037Dsp::clearState()
{
    clearPitchShift(work->shifter);
}

void CFx037Dsp::reset()
{
    CFxDsp::reset();
    clearState();
}

void CFx037Dsp::updateMix()
{
    CFxDsp::updateMix();
    *work = {};
    attachRings();
    CFxDsp::reset();
    clearState();
}

void CFx037Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SPitchShiftRam& s = work->shifter;
    if (s.inputRing == nullptr) return;
    runFrame(in, out, n, kFrame,
             [&](const FrameInput& frame, float wet[2])
             {
                 const float level = stepAuxValue(0);
                 const float bypass = stepAuxValue(1);
                 wet[0] = wet[1] = pitchShiftFrame(s, frame.effectInput[0], frame.effectInput[1], level, bypass);
             });
}

} // namespace zorv::vortan::effect
