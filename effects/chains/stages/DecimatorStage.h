#pragma once

// The decimator stage: holds one input value per period of a chosen sampling
// frequency, quantises each new held value to a chosen number of bits and smooths the
// staircase with three one-pole low-passes; an optional anti-alias low-pass of three
// poles filters the input first. The output level rides on a spare ramp.

#include "effects/chains/ChainFrame.h"
#include "effects/framework/ModulationBlocks.h"

namespace zorv::vortan::effect
{

/** The quantisation mask of "Resolution" bits 4..24 (24 keeps the whole word). */
uint32_t decimatorMask(int bits);

/** int32(p x 2^31) AND mask, back to a float; |p| >= 1 is held at the word's ends. */
float quantiseHeld(float p, uint32_t mask);

class DecimatorStage final : public ChainStage
{
public:
    enum Param
    {
        kPreFilter,  // "Pre LPF Sw"
        kSampling,   // "Sampling Frequency [kHz]" 10..480 (units of 100 Hz)
        kHighDamp,   // "High Damp [%]"
        kResolution, // "Resolution" 4..24 bits
        kLevel,      // "Output Level" 0..100
    };

    static constexpr int kLevelRamp = 0;

    float writeParam(CFxChainDsp& fx, int local, float v, float x, std::size_t sampleOffset) override;
    void updateSampleRate(CFxChainDsp& fx) override;
    void clear() override;

    /** `level`: the output level ramp's current value. */
    float process(float u, float level)
    {
        const uint32_t next = phase + step;
        const bool hold = static_cast<int32_t>(next) <= static_cast<int32_t>(phase);
        phase = next;
        dampedStage(pre[0], u, lowPass);
        dampedStage(pre[1], pre[0], lowPass);
        dampedStage(pre[2], pre[1], lowPass);
        dampedStage(damp[0], held, damping);
        dampedStage(damp[1], damp[0], damping);
        dampedStage(damp[2], damp[1], damping);
        if (hold) held = quantiseHeld(pre[2], static_cast<uint32_t>(mask));
        return damp[2] * level;
    }

private:
    void updateSampling(CFxChainDsp& fx, std::size_t sampleOffset);

    bool preFilter = true;
    float samplingValue = 120.0f;
    float highDampValue = 58.0f;
    float levelValue = 1.0f;
    int32_t step = 0;      // four phase increments, wrapped to 32 bits
    float lowPass = 0.0f;  // 1 - the anti-alias coefficient kL
    float damping = 0.58f; // "High Damp [%]" / 100
    int32_t mask = -1;
    uint32_t phase = 0;
    float held = 0.0f;
    float pre[3] = {};
    float damp[3] = {};
};

} // namespace zorv::vortan::effect
