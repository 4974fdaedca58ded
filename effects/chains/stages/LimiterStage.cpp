/*
 * Maps the limiter's parameters onto the coefficients in law, which detector.step reads for every
 * frame. Attack and release go through stepped tables and then a sample-rate conversion, and their
 * indices are kept so that the conversion can be repeated.
 */
#include "effects/chains/stages/LimiterStage.h"

#include <cmath>

namespace zorv::vortan::effect
{

int limiterAttackStep(int n)
{
    // Steps widen as n grows: 46 gives 48, 47 gives 52, 81 gives 1152. At 100 the coefficient is
    // 1, so the level jumps straight to the peak.
    if (n <= 46) return n + 2;
    if (n <= 66) return 4 * n - 136;
    if (n <= 74) return 16 * (n - 58);
    if (n <= 88) return 128 * (n - 72);
    if (n <= 96) return 256 * (n - 80);
    if (n <= 99) return 4096 * (n - 95);
    return 32767;
}

int limiterReleaseStep(int n)
{
    // The same idea with a lower ceiling: 80 gives 80, 81 gives 96, and 100 stops at 4096, one
    // eighth of full scale.
    if (n <= 80) return n;
    if (n <= 91) return 16 * (n - 75);
    if (n <= 98) return 256 * (n - 90);
    if (n == 99) return 3072;
    return 4096;
}

float limiterCoefficient(int step, float fs)
{
    const double v = static_cast<double>(step) / 32767.0;
    // At 96000 Hz step 1152 falls from 0.0352 to about 0.0177, so two samples cover what one did
    // at 48000 Hz.
    return static_cast<float>(1.0 - std::pow(1.0 - v, 48000.0 / static_cast<double>(fs)));
}

void LimiterStage::queueTimes(CFxChainDsp& fx, std::size_t sampleOffset)
{
    const float fs = fx.getSampleRate();
    fx.pushParamWrite(sampleOffset, &law.attack, limiterCoefficient(limiterAttackStep(attackStep), fs));
    fx.pushParamWrite(sampleOffset, &law.release, limiterCoefficient(limiterReleaseStep(releaseStep), fs));
}

float LimiterStage::writeParam(CFxChainDsp& fx, int local, float v, float x, std::size_t sampleOffset)
{
    switch (local)
    {
    case kRatio:
        fx.pushParamWrite(sampleOffset, &law.inverseRatio, curveInverseTime(v));
        break;
    case kThreshold:
        // -20 dB becomes 0.1 in linear level.
        fx.pushParamWrite(sampleOffset, &law.threshold, std::pow(10.0f, v / 20.0f));
        break;
    case kAttack:
        attackStep = limiterStepIndex(x);
        queueTimes(fx, sampleOffset);
        break;
    case kRelease:
        releaseStep = limiterStepIndex(x);
        queueTimes(fx, sampleOffset);
        break;
    case kGainAdjust:
        // 24 gives a gain of 16 and 4 gives 1.6; the bottom setting mutes completely.
        fx.pushParamWrite(sampleOffset, &outputGain,
                          v <= -39.0f ? 0.0f : 16.0f * std::pow(10.0f, (v - 24.0f) / 20.0f));
        break;
    default:
        break;
    }
    return x;
}

void LimiterStage::updateSampleRate(CFxChainDsp& fx)
{
    queueTimes(fx, 0);
    law.decay = perSampleAt(0.999725341796875f, fx.getSampleRate());
}

} // namespace zorv::vortan::effect
