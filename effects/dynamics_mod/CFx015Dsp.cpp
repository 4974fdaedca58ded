/*
 * Adds synthetic surface noise and clicks to a stereo signal, then passes it through a modulated
 * pair of all-pass sections. Noise, click and rotation are computed once per frame and shared by
 * both channels, while equaliser and all-pass history is kept per channel. Parameter setters queue
 * values into the work block that process reads, and routes 0 and 1 modulate the noise and click
 * levels. The rotation phase drives both the click and the all-pass coefficient, so the two stay
 * locked together. updateMix empties the work block, after which setSampleRate and the parameter
 * writes have to fill it again.
 */
#include "effects/dynamics_mod/CFx015Dsp.h"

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

constexpr FxParamRange kRanges[] = {
    {0.0f, 2.0f, 0.0f},          // 32 "Speed [RPM]"
    {0.0f, 100.0f, 40.0f},       // 33 "Flutter"
    {0.0f, 100.0f, 50.0f},       // 34 "Noise Density"
    {0.0f, 100.0f, 80.0f},       // 35 "Noise Tone"
    {0.0f, 100.0f, 10.0f},       // 36 "Noise Level"
    {0.0f, 100.0f, 50.0f},       // 37 "Click Level"
    {0.0f, 100.0f, 80.0f},       // 38 "EQ Trim"
    {300.0f, 10000.0f, 6300.0f}, // 39 "PreEQ Cutoff [Hz]"
    {0.5f, 10.0f, 1.0f},         // 40 "PreEQ  Q"
    {-18.0f, 18.0f, 0.0f},       // 41 "PreEQ  Gain [dB]"
};

constexpr FxOwnParams kOwn = ownParams(kRanges);

constexpr float kHeadroom = 3.12f;
constexpr FrameConstants kFrame{kHeadroom, 1.0f / kHeadroom, true, false, FrameCrossFade::WithInput};

constexpr float kAllpassBase = 0.99993896f;

/** x^128 by seven squarings. */
float pow128(float x)
{
    for (int k = 0; k < 7; ++k) x *= x;
    return x;
}

} // namespace

CFx015Dsp::CFx015Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), work(std::make_unique<SFx015DspRamFx>())
{
    setParamCount(kLastParam + 1);
    setOwnParams(kRanges, std::size(kRanges));
}

CFx015Dsp::~CFx015Dsp()
{
    work.reset();
}

float CFx015Dsp::getDefaultParam(std::size_t index)
{
    return kOwn.defaultParam(index, CFxDsp::getDefaultParam(index));
}

// Route 0 is noise and route 1 is click. The outcome lies between 0 and 2: base 10, amount 20 and
// route value 0.5 give (20 + 10) / 100 = 0.3, doubled to 0.6.
void CFx015Dsp::writeLevel(std::size_t route, std::size_t sampleOffset)
{
    const float amount = denormalize(getRouteAmount(route), -100.0f, 100.0f);
    const float level = std::clamp((amount * getRouteModValue(route) * 2.0f + levelBase[route]) / 100.0f, 0.0f, 1.0f) * 2.0f;
    pushParamWrite(sampleOffset, route == 0 ? &work->noiseLevel : &work->clickLevel, level);
}

void CFx015Dsp::writeSpeed(std::size_t sampleOffset)
{
    // The step shrinks as the sample rate grows, which keeps the revolution time constant: 49664
    // at 48000 Hz becomes 24832 at 96000 Hz. The cap keeps the conversion to int32_t in range.
    const double increment = static_cast<double>(kRecordSpeedIncrements[speed]) * 48000.0 / sampleRate;
    pushParamWriteInt(sampleOffset, &work->speedIncrement, static_cast<int32_t>(std::min(increment, 2147483647.0)));
}

// Gain, corner and Q all enter one design, so a change to any of them rebuilds and queues the
// whole coefficient set.
void CFx015Dsp::writePreEq(std::size_t sampleOffset)
{
    SFilterCoefficients c;
    designPeaking(gain, cornerHz, q, sampleRate, c);
    pushCoefficients(*this, sampleOffset, work->preEqCoefficients, c);
}

float CFx015Dsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    SFx015DspRamFx& w = *work;
    switch (index)
    {
    case kParamSpeed:
        speed = kOwn.nativeInt(index, x);
        writeSpeed(sampleOffset);
        break;
    case kParamFlutter:
    {
        // One control sets the coefficient dip and both output weights. At 40, c is 86, the depth
        // 0.2, the all-passed weight 0.93 and the direct weight 0.21. At 0 only the all-passed
        // signal remains, with no dip.
        const float c = 100.0f - 0.35f * v;
        pushParamWrite(sampleOffset, &w.flutterDepth, v * 0.005f);
        pushParamWrite(sampleOffset, &w.weightAllpassed, 0.005f * c + 0.5f);
        pushParamWrite(sampleOffset, &w.weightDirect, 1.5f * (1.0f - 0.01f * c));
        break;
    }
    case kParamNoiseDensity:
        // Higher density lowers the weight of the 128th power in process, from 1 at 0 to about
        // 0.75 at 100, letting more of the plain noise through.
        pushParamWrite(sampleOffset, &w.crackleWeight, 1.0f - v * 0.25000763f * 0.01f);
        break;
    case kParamNoiseTone:
        pushParamWrite(sampleOffset, &w.noiseTone, v / 100.0f);
        break;
    case kParamNoiseLevel:
    case kParamClickLevel:
    {
        const std::size_t route = index - kParamNoiseLevel;
        levelBase[route] = v;
        // Reset before writeLevel, which multiplies the route value into the new level.
        resetRouteValue(route);
        writeLevel(route, sampleOffset);
        break;
    }
    case kParamEqTrim:
        pushParamWrite(sampleOffset, &w.trim, v / 100.0f);
        break;
    case kParamEqCutoff:
        cornerHz = v;
        writePreEq(sampleOffset);
        break;
    case kParamEqQ:
        q = v;
        writePreEq(sampleOffset);
        break;
    // Takes the gain and any index without its own case, so a new parameter needs a case above. 6
    // dB becomes a factor of about 2.
    default:
        gain = std::pow(10.0f, v / 20.0f);
        writePreEq(sampleOffset);
        break;
    }
    return x;
}

void CFx015Dsp::onRouteValueChanged(std::size_t route, std::size_t sampleOffset)
{
    if (route < 2) writeLevel(route, sampleOffset);
}

// The base call must come first, since writeSpeed and writePreEq read sampleRate. clickCoefficient
// is set here and by no parameter.
void CFx015Dsp::setSampleRate(float fs)
{
    CFxDsp::setSampleRate(fs);
    work->clickCoefficient = std::pow(0.746063232421875f, 48000.0f / fs);
    writeSpeed(0);
    writePreEq(0);
}

// The noise state restarts at 0, so the same noise sequence follows each reset.
void CFx015Dsp::clearStates()
{
    SFx015DspRamFx& w = *work;
    w.noiseState = w.rotationPhase = 0;
    w.previousPosition = w.click = w.noise = 0.0f;
    for (int c = 0; c < 2; ++c)
    {
        w.preEq[c] = {};
        w.allpassInput[c] = w.allpassFirst[c] = w.allpassSecond[c] = 0.0f;
    }
    w.allpassBase = kAllpassBase;
}

void CFx015Dsp::reset()
{
    CFxDsp::reset();
    clearStates();
}

// The assignment also clears clickCoefficient and speedIncrement. Until setSampleRate restores the
// former, the click stays at 0.
void CFx015Dsp::updateMix()
{
    CFxDsp::updateMix();
    *work = SFx015DspRamFx{};
    work->preEqCoefficients = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    CFxDsp::reset();
    clearStates();
}

void CFx015Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SFx015DspRamFx& w = *work;
    runFrame(in, out, n, kFrame,
             [&w](const FrameInput& frame, float wet[2])
             {
                 // Multiplier 5 and addend 1 make this generator pass through all 2^32 states
                 // before it repeats. The addend also lets it leave state 0.
                 w.noiseState = 5u * w.noiseState + 1u;
                 const float h = phaseToUnit(w.noiseState);
                 const float g = w.crackleWeight;
                 // Two rounds of the same shaping leave mainly the peaks. With a weight of 0.875,
                 // an h of 0.5 falls to about 0.063 and then 0.008.
                 const float z1 = g * pow128(h) + (1.0f - g) * h;
                 const float z2 = std::clamp(g * pow128(z1) + (1.0f - g) * z1, -1.0f, 1.0f);
                 dampedStage(w.noise, z2, 1.0f - w.noiseTone);
                 w.rotationPhase += static_cast<uint32_t>(w.speedIncrement);
                 const float d = phaseToUnit(w.rotationPhase);
                 // The position falls only when the phase wraps, so the click is fed for one frame
                 // per revolution with the current noise value and otherwise decays towards 0.
                 // previousPosition must be updated after this test.
                 const float target = d < w.previousPosition ? h : 0.0f;
                 w.click += (target - w.click) * w.clickCoefficient;
                 w.previousPosition = d;
                 const float added = w.click * w.clickLevel + w.noise * w.noiseLevel;
                 const float flutter = std::clamp(w.allpassBase - d * d * w.flutterDepth, -1.0f, 1.0f);
                 for (int c = 0; c < 2; ++c)
                 {
                     const float eq = runBiquadClipped(w.preEqCoefficients, w.preEq[c], frame.effectInput[c] * w.trim);
                     const float p = std::clamp(eq + added, -1.0f, 1.0f);
                     // Each section computes y = x1 + a * (y1 - x), where x1 and y1 are the
                     // previous input and output. The second section still needs the old
                     // allpassFirst, so the three states are stored only after both results exist.
                     const float q = flutter * (w.allpassFirst[c] - p) + w.allpassInput[c];
                     const float r = flutter * (w.allpassSecond[c] - q) + w.allpassFirst[c];
                     w.allpassInput[c] = p;
                     w.allpassFirst[c] = q;
                     w.allpassSecond[c] = r;
                     wet[c] = w.weightAllpassed * r + w.weightDirect * p;
                 }
             });
}

} // namespace zorv::vortan::effect
