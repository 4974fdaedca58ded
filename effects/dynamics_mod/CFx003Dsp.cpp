/*
 * Limits each channel by a gain that follows a selectable mix of both inputs. In process the
 * detector signal passes an optional peaking filter, a peak hold and an attack and release
 * follower, whose level drives a recursive gain on the undelayed input. The settings object turns
 * parameter values into coefficients and keeps those that must be computed again when the sample
 * rate changes. The output gain runs through auxiliary value 0, which joins its parameter with
 * route 0.
 */
#include "effects/dynamics_mod/CFx003Dsp.h"

#include "effects/dynamics_mod/DynamicsRules.h"
#include "effects/framework/CoefficientWrites.h"
#include "effects/framework/FxOwnParams.h"

#include <algorithm>
#include <cmath>

namespace zorv::vortan::effect
{

namespace
{

constexpr FxParamRange kRanges[] = {
    {0.0f, 3.0f, 0.0f},     // 32 "Envelope Select"
    {0.0f, 131.0f, 25.0f},  // 33 "Ratio"
    {-40.0f, 0.0f, -25.0f}, // 34 "Threshold [dB]"
    {1.0f, 100.0f, 20.0f},  // 35 "Attack"
    {1.0f, 100.0f, 50.0f},  // 36 "Release"
    {0.0f, 1.0f, 0.0f},     // 37 "Side PEQ Insert"
    {0.0f, 1.0f, 0.0f},     // 38 "Trigger Monitor"
    {1.0f, 200.0f, 4.0f},   // 39 "Side PEQ Cutoff [Hz]"
    {0.5f, 10.0f, 5.0f},    // 40 "Q"
    {-18.0f, 18.0f, 0.0f},  // 41 "Gain [dB]"
    {-39.0f, 24.0f, 5.0f},  // 42 "Gain Adjust [dB]"
};

constexpr float kHeadroom = 3.2768f;
constexpr FxOwnParams kOwn = ownParams(kRanges);

// The two factors are reciprocal, so their product stays 1 when kHeadroom is changed.
constexpr FrameConstants kFrame{kHeadroom, 1.0f / kHeadroom, false, false, FrameCrossFade::WithInput};

/** Detector weights (wA, wB, wC, wD) of "Envelope Select" 0 to 3: average, left, right, each. */
constexpr float kWeights[4][4] = {
    {0.5f, 0.5f, 0.5f, 0.5f}, {1.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 0.0f, 0.0f}};

SFx003DspRamFx initialImage()
{
    SFx003DspRamFx image{};
    for (int c = 0; c < 2; ++c)
    {
        // This is the largest float below 1. As the cap of the smoothed level it keeps 1 - s in
        // the gain step above 0.
        image.cap[c] = 0.99999994f;
        image.side[c] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    }
    return image;
}

} // namespace

CFx003Dsp::CFx003Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), work(std::make_unique<SFx003DspRamFx>(initialImage()))
{
    setParamCount(kLastParam + 1);
    setOwnParams(kRanges, std::size(kRanges));
}

CFx003Dsp::~CFx003Dsp()
{
    work.reset();
}

float CFx003Dsp::getDefaultParam(std::size_t index)
{
    return kOwn.defaultParam(index, CFxDsp::getDefaultParam(index));
}

void CFx003Dsp::writeSideEq(std::size_t sampleOffset)
{
    // The filter design needs gain, corner and Q together, so each setter stores its own value and
    // the whole set is designed again.
    SFilterCoefficients c;
    designPeaking(sideGain, cornerHz, q, sampleRate, c);
    pushCoefficients(*this, sampleOffset, work->side, c);
}

void CFx003Dsp::writeOutputGain(std::size_t sampleOffset)
{
    pushAuxTarget(sampleOffset, 0, settings.outputGain(getRouteAmount(0), getRouteModValue(0)));
}

// Both coefficients are pushed even when one parameter changed; the other is computed again from
// its stored value.
void CFx003Dsp::writeTimes(std::size_t sampleOffset)
{
    pushToAll(*this, sampleOffset, work->attack, settings.attack(sampleRate));
    pushToAll(*this, sampleOffset, work->release, settings.release(sampleRate));
}

float CFx003Dsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    SFx003DspRamFx& w = *work;
    switch (index)
    {
    case kParamEnvelopeSelect:
    {
        const int n = normalizedToIndex(x, 4, 0);
        for (int c = 0; c < 2; ++c)
        {
            pushParamWrite(sampleOffset, &w.wA[c], kWeights[n][0]);
            pushParamWrite(sampleOffset, &w.wB[c], kWeights[n][1]);
            pushParamWrite(sampleOffset, &w.wC[c], kWeights[n][2]);
            pushParamWrite(sampleOffset, &w.wD[c], kWeights[n][3]);
        }
        // Reports the exact position of the chosen step, so choice 1 returns 1/3 whatever x led to
        // it.
        return normalize(static_cast<float>(n), 0.0f, 3.0f);
    }
    case kParamRatio:
        // The slope is taken from the whole-number step of the parameter, not from the continuous
        // v.
        pushToAll(*this, sampleOffset, w.slope, LimiterSettings::slopeOf(kOwn.nativeInt(index, x)));
        break;
    case kParamThreshold:
        pushToAll(*this, sampleOffset, w.threshold, LimiterSettings::thresholdOf(v));
        break;
    case kParamAttack:
        settings.attackValue = v;
        writeTimes(sampleOffset);
        break;
    case kParamRelease:
        settings.releaseValue = v;
        writeTimes(sampleOffset);
        break;
    case kParamSideInsert:
        pushParamWriteInt(sampleOffset, &w.sideInsert, normalizedToBool(x) ? 1 : 0);
        break;
    case kParamMonitor:
        pushParamWriteInt(sampleOffset, &w.monitor, normalizedToBool(x) ? 1 : 0);
        break;
    case kParamSideCutoff:
        cornerHz = curveHz20(v);
        writeSideEq(sampleOffset);
        break;
    case kParamSideQ:
        q = v;
        writeSideEq(sampleOffset);
        break;
    case kParamSideGain:
        // The filter design takes a linear gain: 0 dB becomes 1, 6 dB about 2 and -18 dB about
        // 0.126.
        sideGain = std::pow(10.0f, v / 20.0f);
        writeSideEq(sampleOffset);
        break;
    case kParamGainAdjust:
        settings.gainBase = v;
        // Must precede the write, which reads route 0's modulation value for the new gain.
        resetRouteValue(0);
        writeOutputGain(sampleOffset);
        break;
    default:
        break;
    }
    return x;
}

void CFx003Dsp::onRouteValueChanged(std::size_t route, std::size_t sampleOffset)
{
    if (route == 0) writeOutputGain(sampleOffset);
}

void CFx003Dsp::setSampleRate(float fs)
{
    // Has to come first, since the writers below use the sampleRate member.
    CFxDsp::setSampleRate(fs);
    writeSideEq(0);
    writeOutputGain(0);
    writeTimes(0);
    // Scaling the exponent keeps the peak's fall per second the same at each rate.
    const float decay = std::pow(0.999725341796875f, 48000.0f / fs);
    for (float& d : work->decay) d = decay;
}

void CFx003Dsp::clearStates()
{
    for (int c = 0; c < 2; ++c)
    {
        work->sideHistory[c] = {};
        work->peak[c] = work->smoothed[c] = work->gain[c] = 0.0f;
    }
}

void CFx003Dsp::reset()
{
    CFxDsp::reset();
    clearStates();
}

// The image also sets decay to 0, and among this class's own methods setSampleRate alone sets it
// again. With a decay of 0 the peak follows the detector without any hold.
void CFx003Dsp::updateMix()
{
    CFxDsp::updateMix();
    *work = initialImage();
    CFxDsp::reset();
    clearStates();
}

void CFx003Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SFx003DspRamFx& w = *work;
    runFrame(in, out, n, kFrame,
             [this, &w](const FrameInput& frame, float wet[2])
             {
                 const float cL = frame.effectInput[0], cR = frame.effectInput[1];
                 // wA and wB weigh a channel's own input, wC and wD the other one. Choice 1 (1, 0,
                 // 1, 0) lets both detectors hear the left input; choice 3 (1, 1, 0, 0) leaves
                 // each its own.
                 float d[2] = {w.wA[0] * cL + w.wD[0] * cR, w.wB[1] * cR + w.wC[1] * cL};
                 // One step per frame, shared by both channels; inside the loop the ramp would run
                 // twice as fast.
                 const float outputGain = stepAuxValue(0);
                 for (int ch = 0; ch < 2; ++ch)
                 {
                     // The filter runs even when it is not inserted, so its history is current and
                     // switching it in does not start from stale samples.
                     const float y = runBiquadClipped(w.side[ch], w.sideHistory[ch], d[ch]);
                     if (w.sideInsert != 0) d[ch] = y;
                     w.peak[ch] = std::max(w.decay[ch] * w.peak[ch], std::fabs(d[ch]));
                     const float delta = std::clamp(w.peak[ch] - w.smoothed[ch], -1.0f, 1.0f);
                     // Only one of the two terms is nonzero, depending on the sign of delta. From
                     // 0.5, a peak of 0.9 with attack 0.1 gives 0.54; a peak of 0.1 with release
                     // 0.01 gives 0.499, as the release works at a quarter of its coefficient.
                     float s = w.smoothed[ch] + std::max(0.0f, delta * w.attack[ch]) -
                               0.25f * std::max(0.0f, std::min(1.0f, -delta) * w.release[ch]);
                     s = std::min(std::clamp(s, -1.0f, 1.0f), w.cap[ch]);
                     w.smoothed[ch] = s;
                     // For a steady level s the general step settles at slope + threshold x (1 -
                     // slope) / s, at most 1. With slope 0, threshold 0.1 and s = 0.5 the gain is
                     // 0.2, so a level of 0.5 leaves at 0.1 before the output gain. Below the
                     // threshold the limit of 1 applies.
                     const float rho = w.slope[ch];
                     // "Ratio" 0 (slope 1) limits nothing: the gain is 1. The general step,
                     // whose rise in silence is threshold x (1 - slope), would hold the gain
                     // at the 0 of a reset for as long as the detector hears silence, so a
                     // channel that "Envelope Select" does not listen to stayed silent.
                     w.gain[ch] = rho >= 1.0f ? 1.0f
                                              : std::min(1.0f, (1.0f - s) * w.gain[ch] + s * rho +
                                                                   w.threshold[ch] * (1.0f - rho));
                     // Monitoring outputs the detector signal, filtered if the filter is inserted,
                     // without output gain or limiting. The gain keeps being updated, so switching
                     // back continues from its current value.
                     wet[ch] = w.monitor != 0 ? d[ch] : frame.effectInput[ch] * outputGain * w.gain[ch];
                 }
             });
}

} // namespace zorv::vortan::effect
