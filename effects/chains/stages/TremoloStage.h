#pragma once

// The tremolo stage: the level of its input modulated by an LFO of five shapes
// ("Triangle", "Sine", "Vintage", "Up", "Down"), bent by "LFO Shape", with its depth
// smoothed by a spare ramp.

#include "effects/chains/ChainFrame.h"
#include "effects/framework/ModulationBlocks.h"

namespace zorv::vortan::effect
{

class TremoloStage final : public ChainStage
{
public:
    enum Param
    {
        kWaveform, // "LFO Waveform" 0..4
        kShape,    // "LFO Shape" -100..100
        kRate,     // "LFO Frequency [Hz]" 1..230
        kDepth,    // "Depth" 0..100
    };

    static constexpr int kDepthRamp = 0;

    float writeParam(CFxChainDsp& fx, int local, float v, float x, std::size_t sampleOffset) override;
    void updateSampleRate(CFxChainDsp& fx) override;
    void clear() override;

    /** `depthNow`: the depth ramp's value after this frame's step. */
    float process(float a, float depthNow)
    {
        phase += static_cast<uint32_t>(increment);
        const float n = phaseToUnit(phase);
        const float o = n * 0.5f + 0.5f;
        saw = o + (saw - o) * sawSmoothing;
        const float q = n - 0.5f > 0.0f ? 3.823477f : 0.0f;
        vintage = std::clamp(q + (vintage - q) * vintageSmoothing, -1.0f, 1.0f);
        float u;
        switch (waveform)
        {
        case 0:
            u = lfoTriangle(phase);
            break;
        case 1:
            u = lfoSine(phase);
            break;
        case 2:
        {
            const float r = vintage - 0.5f;
            u = (1.0f - (r < 0.0f ? -r : r)) * 2.0f * r + 0.5f;
            break;
        }
        case 3:
            u = 1.0f - saw;
            break;
        default:
            u = saw;
            break;
        }
        const float g = 1.0f - (shape * u - shape + 1.0f) * u * depth;
        depth = depthNow;
        return g * a;
    }

private:
    void queueRate(CFxChainDsp& fx, std::size_t sampleOffset);

    float rateValue = 170.0f;
    float depthValue = 0.4f;
    int32_t increment = 0;
    float sawSmoothing = 0.992156982421875f;
    float vintageSmoothing = 0.0f;
    int32_t waveform = 2;
    float shape = -0.5f;
    uint32_t phase = 0;
    float saw = 0.0f;
    float vintage = 0.0f;
    float depth = 0.0f;
};

} // namespace zorv::vortan::effect
