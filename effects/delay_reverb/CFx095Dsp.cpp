#include "effects/delay_reverb/CFx095Dsp.h"

#include "effects/framework/DampedStage.h"
#include "effects/framework/FxOwnParams.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zorv::vortan::effect
{

// clang-format off
const int32_t kPitchShiftTable[49] = {
    1572863, 1541687, 1508656, 1473664, 1436589, 1397309, 1355695, 1311605, 1264895, 1215407, 1162974, 1107425,
    1048575, 986222, 920163, 850176, 776026, 697469, 614240, 526060, 432639, 333663, 228799, 117700,
    0,
    -124704, -256822, -396795, -545094, -702210, -868667, -1045027, -1231870, -1429822, -1639549, -1861745, -2097151,
    -2346560, -2610797, -2890743, -3187342, -3501574, -3834488, -4187206, -4560893, -4956797, -5376252, -5820643, -6268772,
};
// clang-format on

namespace
{

constexpr float kHeadroom = 3.2768f;
// The shifter rings hold the "Slow" window up to 96 kHz (16384 samples there), twice the
// original 8192, so that the window keeps its time above 48 kHz. At 48 kHz the longer ring
// changes nothing heard: only a head within one sample of the window's end, where its
// gain is below 4e-7, reads an older partner instead of the sample just written. Two
// delay rings that held 1000 ms at 96 kHz would not fit beside them in the slot memory.
constexpr std::size_t kShifterLength = 16384;
constexpr std::size_t kDelayLength = 65536;
constexpr uint32_t kWindowAt48k[3] = {8192, 4096, 1024}; // "Slow", "Medium", "Fast"
constexpr float kBypassSmoothing = 0.999755859375f;      // 4095 / 4096 at 48 kHz
constexpr float kHeadGain = 0.65625f;

constexpr FxParamRange kRanges[] = {
    {0.0f, 2.0f, 0.0f},        // 32 "Mode"
    {-24.0f, 24.0f, -12.0f},   // 33 "Pitch Shift [1/2 tone]"
    {-100.0f, 100.0f, 0.0f},   // 34 "Fine [cent]"
    {-100.0f, 100.0f, 0.0f},   // 35 "Fine: Amt"
    {0.0f, 190.0f, 0.0f},      // 36 "Lch Delay [msec]"
    {0.0f, 190.0f, 0.0f},      // 37 "Rch Delay [msec]"
    {0.0f, 1.0f, 0.0f},        // 38 "Feedback Position": "Pre", "Post"
    {-100.0f, 100.0f, 0.0f},   // 39 "Feedback"
    {0.0f, 100.0f, 0.0f},      // 40 "High Damp [%]"
    {-100.0f, 100.0f, 100.0f}, // 41 "Input Level Dmod [%]"
    {-100.0f, 100.0f, 0.0f},   // 42 "Spread"
    {0.0f, 1.0f, 0.0f},        // 43 "L/R Pitch": "Normal", "Up/Down"
};
constexpr FxOwnParams kParams = ownParams(kRanges, {0.0f, 100.0f, 50.0f});

/** The head increment of an interval of S semitones and c cents for a window W. */
int32_t headIncrement(int s, int c, bool slow, uint32_t window)
{
    const int neighbour = c >= 0 ? s + 1 : s - 1;
    int m = std::abs(c);
    if (slow && m == 1) m = 2;
    const int64_t a = kPitchShiftTable[std::clamp(s, -24, 24) + 24];
    const int64_t b = kPitchShiftTable[std::clamp(neighbour, -24, 24) + 24];
    const int64_t v = (100 - m) * a / 100 + m * b / 100;
    const int64_t quarter = std::max<int64_t>(1, window / 4);
    return static_cast<int32_t>(2 * (v * 256 / quarter));
}

/** The cross-fade gain of a head: silent where it jumps at the end of the window. */
float headGain(float x)
{
    const float a = std::clamp(1.427978515625f * x, 0.0f, 1.0f);
    const float g = 2.0f * a - a * a;
    return std::clamp(g * g, 0.0f, 1.0f) * kHeadGain;
}

} // namespace

CFx095Dsp::CFx095Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), work(std::make_unique<SFx095DspRamFx>())
{
    writeImage();
    setParamCount(kLastParam + 1);
    setOwnParams(kRanges, std::size(kRanges));
    setMixLaw(true);
}

CFx095Dsp::~CFx095Dsp()
{
    work.reset();
}

void CFx095Dsp::writeImage()
{
    SFx095DspRamFx& w = *work;
    uint32_t positions[4] = {w.shifter[0].position, w.shifter[1].position, w.delay[0].position, w.delay[1].position};
    w = SFx095DspRamFx{};
    for (std::size_t c = 0; c < 2; ++c)
    {
        w.shifter[c].attach(delayMemory, c * kShifterLength, kShifterLength);
        w.delay[c].attach(delayMemory, 2 * kShifterLength + c * kDelayLength, kDelayLength);
        w.shifter[c].position = positions[c];
        w.delay[c].position = positions[2 + c];
    }
}

uint32_t CFx095Dsp::windowLength() const
{
    // From the mode's native copy, so that a window the image has cleared cannot
    // divide the pitch update by 0.
    const double w = static_cast<double>(kWindowAt48k[std::clamp(mode, 0, 2)]) * sampleRate / 48000.0;
    // Above 96 kHz the "Slow" window is held at the ring's length.
    return static_cast<uint32_t>(std::clamp(w, 4.0, static_cast<double>(kShifterLength)));
}

float CFx095Dsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    const FxParamRange& r = kParams.range(index);
    SFx095DspRamFx& w = *work;
    switch (index)
    {
    case kParamMode:
        mode = normalizedToIndex(x, 3, 0);
        pushParamWriteInt(sampleOffset, reinterpret_cast<int32_t*>(&w.window), static_cast<int32_t>(windowLength()));
        resetRouteValue(0);
        updatePitch(sampleOffset);
        break;
    case kParamPitch:
        pitch = normalizedToIndex(x, 49, -24);
        resetRouteValue(0);
        updatePitch(sampleOffset);
        break;
    case kParamFine:
        fine = normalizedToIndex(x, 201, -100);
        resetRouteValue(0);
        updatePitch(sampleOffset);
        break;
    case kParamFineAmount:
        fineAmount = normalizedToIndex(x, 201, -100);
        break;
    case kParamDelayL:
    case kParamDelayR:
        delayMs[index - kParamDelayL] = denormalizeToInt(x, r.minimum, r.maximum);
        updateDelayLengths(sampleOffset);
        break;
    case kParamFeedbackPosition:
        post = normalizedToBool(x);
        updateFeedbackRouting(sampleOffset);
        break;
    case kParamFeedback:
        feedback = v * 0.01f;
        updateFeedbackRouting(sampleOffset);
        break;
    case kParamHighDamp:
        highDamp = v / 100.0f;
        pushParamWrite(sampleOffset, &w.highDamp, highDamp);
        break;
    case kParamInputDepth:
        inputDepth = v * 0.01f;
        resetRouteValue(1);
        updateInputLevel(sampleOffset);
        break;
    case kParamSpread:
        pushParamWrite(sampleOffset, &w.spread,
                       (static_cast<float>(denormalizeToInt(x, r.minimum, r.maximum)) + 100.0f) / 200.0f);
        break;
    default: // kParamLrPitch
        pushParamWriteInt(sampleOffset, &w.linked, 1 - denormalizeToInt(x, r.minimum, r.maximum));
        break;
    }
    return x;
}

float CFx095Dsp::getDefaultParam(std::size_t index)
{
    return kParams.defaultParam(index, CFxDsp::getDefaultParam(index));
}

void CFx095Dsp::updatePitch(std::size_t sampleOffset)
{
    const float amount = denormalize(getRouteAmount(0), -24.0f, 24.0f);
    const float e = getRouteModValue(0);
    const int c1 = 100 * pitch + static_cast<int>(100.0f * amount * e);
    const int c2 = static_cast<int>(static_cast<float>(fineAmount) * e) + fine + c1 % 100;
    const int s = c1 / 100 + c2 / 100;
    int c = c2 % 100;
    if (s <= -24 || s >= 24) c = 0;
    const uint32_t window = windowLength();
    const bool slow = mode == 0;
    const int32_t left = headIncrement(s, c, slow, window);
    const int32_t right = headIncrement(-s, -c, slow, window);
    pushParamWriteInt(sampleOffset, &work->increment[0], left);
    pushParamWriteInt(sampleOffset, &work->increment[1], right);
    // Standing heads: the delay line takes the input itself.
    pushAuxTarget(sampleOffset, 1, left == 0 ? 1.0f : 0.0f);
}

void CFx095Dsp::updateDelayLengths(std::size_t sampleOffset)
{
    for (int c = 0; c < 2; ++c)
    {
        const int d = delayMs[c];
        const double ms = d < 100 ? d : (d - 100) * 10 + 100;
        // The rings hold 1000 ms up to 65.5 kHz; at higher rates a longer delay is held at
        // the ring's end (65535 samples: 682 ms at 96 kHz), never wraps.
        const double n = std::clamp(ms / 1000.0 * sampleRate, 0.0, static_cast<double>(kDelayLength - 1));
        pushParamWriteInt(sampleOffset, &work->delayLength[c], static_cast<int32_t>(n));
    }
}

void CFx095Dsp::updateFeedbackRouting(std::size_t sampleOffset)
{
    pushParamWrite(sampleOffset, &work->preGain, post ? 0.0f : feedback);
    pushParamWrite(sampleOffset, &work->postGain, post ? feedback : 0.0f);
}

void CFx095Dsp::updateInputLevel(std::size_t sampleOffset)
{
    pushAuxTarget(sampleOffset, 0,
                  getRouteSource(1) == kSourceOff ? 1.0f : applyModDepth(getRouteModValue(1), inputDepth));
}

void CFx095Dsp::setSampleRate(float fs)
{
    CFxDsp::setSampleRate(fs);
    // The bypass weight glides with its own coefficient.
    getRam().auxCoeff[1] = static_cast<float>(std::pow(static_cast<double>(kBypassSmoothing), 48000.0 / fs));
    updateDelayLengths(0);
    pushParamWriteInt(0, reinterpret_cast<int32_t*>(&work->window), static_cast<int32_t>(windowLength()));
    updatePitch(0);
    updateInputLevel(0);
    pushParamWrite(0, &work->highDamp, highDamp);
}

void CFx095Dsp::clearState()
{
    SFx095DspRamFx& w = *work;
    for (int c = 0; c < 2; ++c)
    {
        w.lowPass[c] = w.feedbackSample[c] = 0.0f;
        w.accumulator[c] = 0;
        w.shifter[c].clear();
        w.delay[c].clear();
    }
}

void CFx095Dsp::reset()
{
    CFxDsp::reset();
    clearState();
}

void CFx095Dsp::updateMix()
{
    CFxDsp::updateMix();
    writeImage();
    CFxDsp::reset();
    clearState();
}

void CFx095Dsp::onRouteSourceChanged(std::size_t route, std::size_t sampleOffset)
{
    if (route == 1) updateInputLevel(sampleOffset);
}

void CFx095Dsp::onRouteValueChanged(std::size_t route, std::size_t sampleOffset)
{
    if (route == 0) updatePitch(sampleOffset);
    if (route == 1) updateInputLevel(sampleOffset);
}

void CFx095Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SFx095DspRamFx& w = *work;
    if (w.shifter[0].data == nullptr)
    {
        std::fill(out[0], out[0] + n, 0.0f);
        std::fill(out[1], out[1] + n, 0.0f);
        return;
    }
    constexpr FrameConstants kFrame{kHeadroom, 1.0f / kHeadroom, true, false, FrameCrossFade::WithInput};
    runFrame(in, out, n, kFrame,
             [this, &w](const FrameInput& f, float wet[2])
             {
                 const float level = stepAuxValue(0);
                 const float bypass = stepAuxValue(1);
                 const float window = static_cast<float>(w.window);
                 float y[2];
                 for (int c = 0; c < 2; ++c)
                 {
                     w.accumulator[c] = c == 1 && w.linked != 0
                                            ? w.accumulator[0] + static_cast<uint32_t>(w.increment[1])
                                            : w.accumulator[c] + static_cast<uint32_t>(w.increment[c]);
                     const float p = phaseToUnit(w.accumulator[c]);
                     const float q = phaseToUnit(w.accumulator[c] + 0x7FFFFFFFu);
                     const float s = clip(f.effectInput[c] * level) + w.preGain * w.feedbackSample[c];
                     w.shifter[c].write(s);
                     const float h = headGain(std::fabs(q)) * w.shifter[c].read((0.5f * p + 0.5f) * window) +
                                     headGain(std::fabs(p)) * w.shifter[c].read((0.5f * q + 0.5f) * window);
                     w.delay[c].write(clip(h * (1.0f - bypass) + s * bypass + w.postGain * w.feedbackSample[c]));
                     const float r = w.delay[c].at(static_cast<uint32_t>(w.delayLength[c]));
                     y[c] = dampedStage(w.lowPass[c], r, w.highDamp);
                     w.feedbackSample[c] = y[c];
                 }
                 wet[0] = y[0] * w.spread + (1.0f - w.spread) * y[1];
                 wet[1] = y[1] * w.spread + (1.0f - w.spread) * y[0];
             });
}

} // namespace zorv::vortan::effect
