/*
 * Prepares the hold rate, filter coefficients and word mask for process, which advances a 32-bit
 * phase and calls quantiseHeld whenever the phase wraps. The sampling frequency and pre-filter
 * switch share updateSampling, because the anti-alias coefficient depends on both.
 */
#include "effects/chains/stages/DecimatorStage.h"

#include <cmath>

namespace zorv::vortan::effect
{

uint32_t decimatorMask(int bits)
{
    bits = std::clamp(bits, 4, 24);
    // 24 bits bypasses the shift, which would clear the low 8 bits. 16 bits gives 0xFFFF0000 and 4
    // bits 0xF0000000.
    if (bits >= 24) return 0xFFFFFFFFu;
    return ~((1u << (32 - bits)) - 1u);
}

float quantiseHeld(float p, uint32_t mask)
{
    // In 64 bits: p = 1.0 and the unclipped amplifier output of "AMP -> DECI" would
    // leave the 32-bit range.
    const double scaled = std::trunc(static_cast<double>(p) * 2147483648.0);
    // NaN and infinity become 0, since converting them to an integer is undefined.
    const int64_t word =
        std::isfinite(scaled) ? static_cast<int64_t>(std::clamp(scaled, -2147483648.0, 2147483647.0)) : 0;
    // Clearing low bits of a two's complement word rounds downward: at 4 bits 0.01 becomes 0 but
    // -0.01 becomes -0.125.
    const auto bits = static_cast<uint32_t>(static_cast<int32_t>(word)) & mask;
    return static_cast<float>(static_cast<int32_t>(bits)) * 4.656612873e-10f;
}

void DecimatorStage::updateSampling(CFxChainDsp& fx, std::size_t sampleOffset)
{
    const float fs = fx.getSampleRate();
    // The cap at fs / 100 keeps the hold frequency from exceeding one hold per sample.
    const float f = std::min(std::clamp(samplingValue, 10.0f, 480.0f), fs / 100.0f);
    // Four steps per sample; at 480 (a hold on every sample at 48000 Hz) they add up
    // to exactly 2^32.
    const int64_t four = 4 * fx.frequencyToPhaseIncrement(f * 100.0f * 0.25f);
    // At 120 and 48000 Hz the step is 2^30, a hold every fourth sample. The 2^32 of setting 480
    // wraps to 0, and process still holds because its comparison includes equality.
    fx.pushParamWriteInt(sampleOffset, &step, static_cast<int32_t>(static_cast<uint32_t>(four & 0xFFFFFFFF)));
    const float k = preFilter ? perSampleAt(1.0f - f * 100.0f / 48000.0f, fs) : 0.0f;
    fx.pushParamWrite(sampleOffset, &lowPass, k);
}

float DecimatorStage::writeParam(CFxChainDsp& fx, int local, float v, float x, std::size_t sampleOffset)
{
    switch (local)
    {
    case kPreFilter:
        // Stored before updateSampling, which reads it to choose the coefficient.
        preFilter = normalizedToBool(x);
        updateSampling(fx, sampleOffset);
        return preFilter ? 1.0f : 0.0f;
    case kSampling:
        samplingValue = v;
        updateSampling(fx, sampleOffset);
        return x;
    case kHighDamp:
        highDampValue = v;
        fx.pushParamWrite(sampleOffset, &damping, v / 100.0f);
        return x;
    case kResolution:
    {
        const int bits = normalizedToIndex(x, 21, 4);
        fx.pushParamWriteInt(sampleOffset, &mask, static_cast<int32_t>(decimatorMask(bits)));
        // Returns the value snapped to one of the 21 whole bit counts.
        return normalize(static_cast<float>(bits), 4.0f, 24.0f);
    }
    case kLevel:
        levelValue = std::clamp(v * 0.01f, 0.0f, 1.0f);
        fx.writeRampTarget(kLevelRamp, levelValue, sampleOffset);
        return x;
    default:
        return x;
    }
}

void DecimatorStage::updateSampleRate(CFxChainDsp& fx)
{
    updateSampling(fx, 0);
    fx.writeRampTarget(kLevelRamp, levelValue, 0);
    fx.pushParamWrite(0, &damping, highDampValue / 100.0f);
}

void DecimatorStage::clear()
{
    phase = 0;
    held = 0.0f;
    for (int k = 0; k < 3; ++k) pre[k] = damp[k] = 0.0f;
}

} // namespace zorv::vortan::effect
