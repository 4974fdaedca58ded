#pragma once

// The compressor stage: a peak detector on the stage input, an attack smoother, a
// first-order gain recursion, and the gain applied to the signal path 28 frames
// (at 48000 Hz) behind the detector, times a make-up gain and the output level.

#include "effects/chains/ChainFrame.h"
#include "effects/framework/ModulationBlocks.h"

namespace zorv::vortan::effect
{

struct CompressorConfig
{
    float detectorScale = 1.0f;     // 3 where the class does not scale its input
    bool clipDetectorInput = false; // the detector hears the input clipped to full scale
    int levelRamp = -1;             // spare ramp of the output level; -1: written directly
};

class CompressorStage final : public ChainStage
{
public:
    enum Param
    {
        kSensitivity, // "Sensitivity" 1..100
        kAttack,      // "Attack" 1..100
        kOutputLevel, // "CMP: Output Level" 0..100
    };

    static constexpr uint32_t kRingLength = 128;

    /** `ring`: the look-ahead ring of 128 floats in the slot delay memory. */
    CompressorStage(float* ring, CompressorConfig config);

    float writeParam(CFxChainDsp& fx, int local, float v, float x, std::size_t sampleOffset) override;
    void updateSampleRate(CFxChainDsp& fx) override;
    void clear() override;

    /** The level to pass to process when the output level is written directly. */
    float directLevel() const { return level; }

    /** t: the detector's input; x: the signal path (t, or t through a pre-equaliser). */
    float process(float t, float x, float outputLevel)
    {
        ring.write(x);
        const float delayed = ring.at(lookAhead);
        float heard = t;
        if (config.clipDetectorInput) heard = heard < -1.0f ? -1.0f : (heard > 1.0f ? 1.0f : heard);
        const float level_ = config.detectorScale * (heard < 0.0f ? -heard : heard);
        detector = std::max(decay * detector, level_);
        smoothed += (detector - smoothed) * attack;
        // The recursion overshoots once the smoothed level passes (2 - K) / (1 - K),
        // which loud input reaches where the detector is scaled by 3: hold the gain
        // inside 0..1.
        gain = std::clamp(threshold + (1.0f - threshold) * (1.0f - smoothed) * gain, 0.0f, 1.0f);
        const float y = delayed * gain * makeUp * outputLevel;
        return y < -1.0f ? -1.0f : (y > 1.0f ? 1.0f : y);
    }

private:
    void queueAttack(CFxChainDsp& fx, std::size_t sampleOffset);

    DelayRing ring;
    CompressorConfig config;
    uint32_t lookAhead = 28;
    float decay = 0.999755859375f;
    float attack = 0.0225f;
    float threshold = 0.06f; // K
    float makeUp = 11.52f;   // M
    float level = 0.1f;
    float attackValue = 50.0f;
    float detector = 0.0f;
    float smoothed = 0.0f;
    float gain = 0.0f;
};

} // namespace zorv::vortan::effect
