/*
 * Limits the average of the two inputs in three bands and gives both wet outputs the same sum.
 * Parameter, route and sample-rate changes are turned into values that process picks up for each
 * frame runFrame hands it. The settings sit in the work block, while filter and detector memory
 * sits in bands, so zeroing the block does not clear a ringing filter. clearStates resets that
 * memory and loads the filter coefficients.
 */
#include "effects/dynamics_mod/CFx004Dsp.h"

#include "effects/dynamics_mod/DynamicsRules.h"
#include "effects/framework/CoefficientWrites.h"
#include "effects/framework/FxOwnParams.h"

#include <algorithm>
#include <cmath>

namespace zorv::vortan::effect
{

// Each b0 is within two units of (32768 - a2) / 2, which gives the band-pass in process a peak
// gain of about one: for the low band (32768 - 31588) / 2 = 590 against 589. If a2 changes, b0 has
// to follow.
const int32_t kMultibandFilters[kLimiterBands][3] = {
    {589, -64346, 31588},
    {4170, -56586, 24427},
    {15270, -17085, 2226},
};

namespace
{

constexpr FxParamRange kRanges[] = {
    {0.0f, 131.0f, 25.0f},  // 32 "Ratio"
    {-40.0f, 0.0f, -25.0f}, // 33 "Threshold [dB]"
    {1.0f, 100.0f, 20.0f},  // 34 "Attack"
    {1.0f, 100.0f, 50.0f},  // 35 "Release"
    {-40.0f, 0.0f, 0.0f},   // 36 "Low Offset [dB]"
    {-40.0f, 0.0f, 0.0f},   // 37 "Mid Offset [dB]"
    {-40.0f, 0.0f, 0.0f},   // 38 "High Offset [dB]"
    {-39.0f, 24.0f, 5.0f},  // 39 "Gain Adjust [dB]"
};

constexpr float kHeadroom = 3.2768f;
constexpr FxOwnParams kOwn = ownParams(kRanges);

constexpr FrameConstants kFrame{kHeadroom, 1.0f / kHeadroom, false, false, FrameCrossFade::WithInput};

} // namespace

CFx004Dsp::CFx004Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), work(std::make_unique<SFx004DspRamFx>())
{
    setParamCount(kLastParam + 1);
    setOwnParams(kRanges, std::size(kRanges));
}

CFx004Dsp::~CFx004Dsp()
{
    work.reset();
}

float CFx004Dsp::getDefaultParam(std::size_t index)
{
    return kOwn.defaultParam(index, CFxDsp::getDefaultParam(index));
}

void CFx004Dsp::writeOutputGain(std::size_t sampleOffset)
{
    pushAuxTarget(sampleOffset, 0, settings.outputGain(getRouteAmount(0), getRouteModValue(0)));
}

void CFx004Dsp::writeTimes(std::size_t sampleOffset)
{
    pushToAll(*this, sampleOffset, work->attack, settings.attack(sampleRate));
    pushToAll(*this, sampleOffset, work->release, settings.release(sampleRate));
}

float CFx004Dsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    SFx004DspRamFx& w = *work;
    switch (index)
    {
    case kParamRatio:
        pushToAll(*this, sampleOffset, w.slope, LimiterSettings::slopeOf(kOwn.nativeInt(index, x)));
        break;
    case kParamThreshold:
        pushToAll(*this, sampleOffset, w.threshold, LimiterSettings::thresholdOf(v));
        break;
    case kParamAttack:
        // Kept in settings because the step depends on the sample rate, and setSampleRate works it
        // out again from here.
        settings.attackValue = v;
        writeTimes(sampleOffset);
        break;
    case kParamRelease:
        settings.releaseValue = v;
        writeTimes(sampleOffset);
        break;
    case kParamGainAdjust:
        settings.gainBase = v;
        // The reset comes before the write because writeOutputGain reads this route's value.
        resetRouteValue(0);
        writeOutputGain(sampleOffset);
        break;
    default: // the three band offsets
        // Indices 36 to 38 select bands 0 to 2, so no other index may reach this branch. The
        // factor acts on the detector only: an offset of -20 gives 0.1, and the band is then
        // limited at a ten times higher level.
        pushParamWrite(sampleOffset, &w.detectorGain[index - kParamLowOffset], std::pow(10.0f, v / 20.0f));
        break;
    }
    return x;
}

void CFx004Dsp::onRouteValueChanged(std::size_t route, std::size_t sampleOffset)
{
    if (route == 0) writeOutputGain(sampleOffset);
}

void CFx004Dsp::setSampleRate(float fs)
{
    CFxDsp::setSampleRate(fs);
    writeOutputGain(0);
    writeTimes(0);
    // The exponent keeps the fall per second the same at any rate: at 96000 it is 0.5, giving
    // about 0.999863 per sample.
    const float decay = std::pow(0.999725341796875f, 48000.0f / fs);
    for (float& d : work->decay) d = decay;
}

void CFx004Dsp::clearStates()
{
    for (int b = 0; b < kLimiterBands; ++b)
    {
        // The gain restarts at zero, so each band fades in after a reset instead of starting at
        // full level.
        bands[b] = {};
        work->b0[b] = static_cast<float>(kMultibandFilters[b][0]) / 32768.0f;
        work->a1[b] = static_cast<float>(kMultibandFilters[b][1]) / 32768.0f;
        work->a2[b] = static_cast<float>(kMultibandFilters[b][2]) / 32768.0f;
    }
}

void CFx004Dsp::reset()
{
    CFxDsp::reset();
    clearStates();
}

void CFx004Dsp::updateMix()
{
    CFxDsp::updateMix();
    *work = SFx004DspRamFx{};
    CFxDsp::reset();
    // Has to follow the zeroing of the work block, because it puts the filter coefficients back.
    // Times, slopes, thresholds and detector gains are not restored here.
    clearStates();
}

void CFx004Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    SFx004DspRamFx& w = *work;
    runFrame(in, out, n, kFrame,
             [this, &w](const FrameInput& frame, float wet[2])
             {
                 const float outputGain = stepAuxValue(0);
                 const float u = (frame.effectInput[0] + frame.effectInput[1]) * 0.5f;
                 float sum = 0.0f;
                 for (int b = 0; b < kLimiterBands; ++b)
                 {
                     BandState& s = bands[b];
                     const float y = w.b0[b] * (u - s.x2) - w.a1[b] * s.y1 - w.a2[b] * s.y2;
                     s.x2 = s.x1;
                     s.x1 = u;
                     s.y2 = s.y1;
                     s.y1 = y;
                     // The peak jumps up at once and falls by the decay factor. The band offset
                     // scales this reading, not the audio in y.
                     s.peak = std::max(w.decay[b] * s.peak, std::fabs(w.detectorGain[b] * y));
                     // Only one of the two terms is non-zero, so a rise uses the attack step and a
                     // fall the release step.
                     s.smoothed = std::min(0.99999994f, s.smoothed + std::max(0.0f, (s.peak - s.smoothed) * w.attack[b]) -
                                                            std::max(0.0f, (s.smoothed - s.peak) * w.release[b]));
                     const float rho = w.slope[b];
                     // The recursion settles at rho + threshold * (1 - rho) / smoothed, and the
                     // clamp holds it at 1 below the threshold. With smoothed 0.5, threshold 0.25
                     // and rho 0.2 the gain becomes 0.6, so the level drops to 0.3.
                     s.gain = std::clamp((1.0f - s.smoothed) * s.gain + s.smoothed * rho + w.threshold[b] * (1.0f - rho),
                                         0.0f, 1.0f);
                     sum += s.gain * y;
                 }
                 wet[0] = wet[1] = sum * outputGain;
             });
}

} // namespace zorv::vortan::effect
