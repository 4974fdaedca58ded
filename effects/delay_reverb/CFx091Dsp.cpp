/*
 * Splits each channel into three bands, multiplies each band by the gain its detector returns, and
 * sums the bands under one make-up gain. The setters convert decibels and step indices into linear
 * values and write them into the laws, detector scales and make-up ramp that process reads. The
 * three laws hold the same ratio, threshold and times; the bands differ in their filter, detector
 * scale and detector state. Values that depend on the sample rate are recomputed in setSampleRate
 * after the base class has taken the new rate.
 */
#include "effects/delay_reverb/CFx091Dsp.h"

#include "effects/framework/FxOwnParams.h"
#include "effects/framework/ValueCurves.h"

#include <cmath>

namespace zorv::vortan::effect
{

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

/** y = c0 (x - x2) - c1 y1 - c2 y2 per band, peaks near 130 Hz, 1120 Hz and 8100 Hz. */
struct BandCoefficients
{
    // The difference x - x2 blocks DC and the Nyquist frequency. The gain at the peak is 2 c0 / (1
    // - c2), close to 1 in each row: 2 * 4170 / (32768 - 24427) for the middle band.
    float c0, c1, c2;
};
constexpr BandCoefficients kBandFilters[CFx091Dsp::kBands] = {
    {589.0f / 32768.0f, -64346.0f / 32768.0f, 31588.0f / 32768.0f},
    {4170.0f / 32768.0f, -56586.0f / 32768.0f, 24427.0f / 32768.0f},
    {15270.0f / 32768.0f, -17085.0f / 32768.0f, 2226.0f / 32768.0f},
};

constexpr FxOwnParams kParams = ownParams(kRanges, {0.0f, 100.0f, 100.0f});

constexpr float kHeadroom = 3.2768f;
constexpr FrameConstants kFrame{kHeadroom, 1.0f / kHeadroom, false, false, FrameCrossFade::WithInput};
constexpr int kMakeUpRamp = 0;

} // namespace

CFx091Dsp::CFx091Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity)
{
    setParamCount(kLastParam + 1);
    setOwnParams(kRanges, std::size(kRanges), true);
    // setParam takes normalised values, so each native default is mapped back first: Threshold -25
    // on -40..0 becomes 0.375.
    for (std::size_t j = 0; j < std::size(kRanges); ++j)
        setParam(kFirstOwnParam + j,
                 normalize(kRanges[j].defaultValue, kRanges[j].minimum, kRanges[j].maximum), 0);
}

void CFx091Dsp::updateTimes(std::size_t sampleOffset)
{
    // Both coefficients depend on the sample rate, so the step indices are kept and converted
    // again when the rate changes.
    const float a = limiterCoefficient(limiterAttackStep(attackStep), sampleRate);
    const float r = limiterCoefficient(limiterReleaseStep(releaseStep), sampleRate);
    for (LimiterLaw& l : law)
    {
        pushParamWrite(sampleOffset, &l.attack, a);
        pushParamWrite(sampleOffset, &l.release, r);
    }
}

void CFx091Dsp::updateGainAdjust(std::size_t sampleOffset)
{
    // The route can move the gain by up to 63 dB either way, but the sum stays within the
    // parameter's own range.
    const float e = std::clamp(
        gainAdjust + denormalize(getRouteAmount(0), -63.0f, 63.0f) * getRouteModValue(0), -39.0f, 24.0f);
    // The bottom of the range is silence, not -39 dB; the exact comparison works because the clamp
    // returns the bound itself. Elsewhere 24 gives 16 and 5 gives 1.795. With the halved input in
    // process, a setting of 6 comes out near unity.
    const float f = e == -39.0f ? 0.0f : 16.0f * std::pow(10.0f, 0.05f * (e - 24.0f));
    SFxDspRam& r = getRam();
    // A step of (1 - c) * f makes a recursion v = c * v + step settle on f, so the step has to be
    // recomputed whenever the coefficient c changes.
    pushParamWrite(sampleOffset, &r.auxStep[kMakeUpRamp], (1.0f - r.auxCoeff[kMakeUpRamp]) * f);
}

float CFx091Dsp::setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset)
{
    switch (index)
    {
    case 32:
        for (LimiterLaw& l : law) pushParamWrite(sampleOffset, &l.inverseRatio, curveInverseTime(v));
        break;
    case 33:
        for (LimiterLaw& l : law) pushParamWrite(sampleOffset, &l.threshold, std::pow(10.0f, 0.05f * v));
        break;
    case 34:
        // Uses the normalised x, not v: the times are chosen by step index, for example 81 for
        // Attack 20.
        attackStep = limiterStepIndex(x);
        updateTimes(sampleOffset);
        break;
    case 35:
        releaseStep = limiterStepIndex(x);
        updateTimes(sampleOffset);
        break;
    case 36:
    case 37:
    case 38:
        // Scales what the detector sees, not the band itself. An offset of -20 dB gives 0.1, so
        // that band has to be ten times louder before it is limited.
        pushParamWrite(sampleOffset, &detectorScale[index - 36], std::pow(10.0f, 0.05f * v));
        break;
    default: // 39
        gainAdjust = v;
        resetRouteValue(0);
        updateGainAdjust(sampleOffset);
        break;
    }
    return x;
}

float CFx091Dsp::getDefaultParam(std::size_t index)
{
    return kParams.defaultParam(index, CFxDsp::getDefaultParam(index));
}

void CFx091Dsp::onRouteValueChanged(std::size_t route, std::size_t sampleOffset)
{
    if (route == 0) updateGainAdjust(sampleOffset);
}

void CFx091Dsp::setSampleRate(float fs)
{
    // Written this way the test also rejects NaN. A bad rate leaves the old rate and coefficients
    // in place.
    if (!(fs > 0.0f)) return;
    CFxDsp::setSampleRate(fs);
    updateGainAdjust(0);
    updateTimes(0);
    // The exponent keeps the decay per second constant: at 96 kHz it is 0.5, giving about 0.99986
    // per sample.
    const float decay = static_cast<float>(std::pow(0.999725341796875, 48000.0 / static_cast<double>(fs)));
    for (LimiterLaw& l : law) l.decay = decay;
}

void CFx091Dsp::reset()
{
    CFxDsp::reset();
    for (int c = 0; c < 2; ++c)
        for (std::size_t k = 0; k < kBands; ++k)
        {
            // Only signal state is cleared; laws, scales and step indices stay.
            filter[c][k] = {};
            detector[c][k].clear();
        }
}

void CFx091Dsp::updateMix()
{
    CFxDsp::updateMix();
    reset();
}

void CFx091Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    runFrame(in, out, n, kFrame,
             [this](const FrameInput& frame, float wet[2])
             {
                 // Stepped once per sample, outside the channel loop, so both channels get the
                 // same gain and the ramp does not run at double speed.
                 const float makeUp = stepAuxValue(kMakeUpRamp);
                 for (int c = 0; c < 2; ++c)
                 {
                     const float u = frame.effectInput[c] * 0.5f;
                     float sum = 0.0f;
                     for (std::size_t k = 0; k < kBands; ++k)
                     {
                         const BandCoefficients& b = kBandFilters[k];
                         BandFilter& f = filter[c][k];
                         const float y = b.c0 * (u - f.x2) - b.c1 * f.y1 - b.c2 * f.y2;
                         // The older value moves before the newer one overwrites it; swapping
                         // these lines would lose x1.
                         f.x2 = f.x1;
                         f.x1 = u;
                         f.y2 = f.y1;
                         f.y1 = y;
                         sum += detector[c][k].step(detectorScale[k] * y, law[k]) * y;
                     }
                     wet[c] = sum * makeUp;
                 }
             });
}

} // namespace zorv::vortan::effect
