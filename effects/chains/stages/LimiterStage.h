#pragma once

// The limiter stage: a peak detector, a level smoother with separate attack and
// release, and a gain recursion toward the gain that maps the level above the
// threshold onto threshold + excess / ratio. The multiband limiter runs one detector
// per band with the same law.

#include "effects/chains/ChainFrame.h"

namespace zorv::vortan::effect
{

/** The 16-bit attack step for n = 101 - parameter (1..100). */
int limiterAttackStep(int n);

/** The 16-bit release step for n = 101 - parameter (1..100). */
int limiterReleaseStep(int n);

/** n for a normalised "Attack" or "Release" value (1..100): the value is rounded
    first, so 56 takes step 45 and a release between 2 and 3 its nearer step. */
inline int limiterStepIndex(float x)
{
    return 101 - denormalizeToInt(x, 1.0f, 100.0f);
}

/** 1 - (1 - V / 32767)^(48000 / fs): the step as a per-sample coefficient. */
float limiterCoefficient(int step, float fs);

/** The law's coefficients; the multiband limiter keeps one set per band. */
struct LimiterLaw
{
    float decay = 0.999725341796875f; // detector decay
    float attack = 1152.0f / 32767.0f;
    float release = 51.0f / 32767.0f;
    float inverseRatio = 10.0f / 35.0f;
    float threshold = 0.056234132f; // -25 dB
};

/** The detector state of one limiter. */
struct LimiterDetector
{
    float peak = 0.0f;
    float level = 0.0f;
    float gain = 0.0f;

    /** Follows the (scaled) input and returns the new gain. */
    float step(float in, const LimiterLaw& c)
    {
        const float a = in < 0.0f ? -in : in;
        peak = std::max(a, c.decay * peak);
        level = std::min(level + std::max((peak - level) * c.attack, 0.0f) -
                             std::max((level - peak) * c.release, 0.0f),
                         0.99999994f);
        gain =
            std::clamp((1.0f - level) * gain + c.inverseRatio * level + (1.0f - c.inverseRatio) * c.threshold,
                       0.0f, 1.0f);
        return gain;
    }

    void clear() { peak = level = gain = 0.0f; }
};

class LimiterStage final : public ChainStage
{
public:
    enum Param
    {
        kRatio,      // "Ratio" 0..131
        kThreshold,  // "Threshold [dB]" -40..0
        kAttack,     // "Attack" 1..100
        kRelease,    // "Release" 1..100
        kGainAdjust, // "Gain Adjust [dB]" -39..24
    };

    float writeParam(CFxChainDsp& fx, int local, float v, float x, std::size_t sampleOffset) override;
    void updateSampleRate(CFxChainDsp& fx) override;
    void clear() override { detector.clear(); }

    float process(float u) { return detector.step(u, law) * u * outputGain; }

private:
    void queueTimes(CFxChainDsp& fx, std::size_t sampleOffset);

    LimiterLaw law;
    LimiterDetector detector;
    int attackStep = 81; // n of "Attack" 20
    int releaseStep = 51;
    float outputGain = 16.0f * 0.44668359f; // G x 16 at 5 dB
};

} // namespace zorv::vortan::effect
