#pragma once

// The exciter stage: the input delayed by D frames minus "Exciter Blend" times its
// second difference over D frames, which lifts the region around fs / (2D).

#include "effects/chains/ChainFrame.h"

namespace zorv::vortan::effect
{

class ExciterStage final : public ChainStage
{
public:
    enum Param
    {
        kBlend,         // "Exciter Blend" -100..100
        kEmphaticPoint, // "Emphatic Point" 0..70
    };

    /** `ring`: entries of four floats (the signal in the first, the difference in the
        third) in the slot delay memory; `entries` 64 or 16. */
    ExciterStage(float* ring, uint32_t entries);

    float writeParam(CFxChainDsp& fx, int local, float v, float x, std::size_t sampleOffset) override;
    void updateSampleRate(CFxChainDsp& fx) override;
    void clear() override;

    float process(float u)
    {
        const uint32_t mask = entries - 1;
        float* now = ring + 4 * (position & mask);
        now[0] = u;
        const auto n = static_cast<uint32_t>(delay);
        const float f = delay - static_cast<float>(n);
        const float* a = ring + 4 * ((position + n) & mask);
        const float* b = ring + 4 * ((position + n + 1) & mask);
        const float ls = a[0] + (b[0] - a[0]) * f;
        const float ld = a[2] + (b[2] - a[2]) * f;
        const float d = u - ls;
        now[2] = d;
        --position;
        return ls - blend * (d - ld);
    }

private:
    void queueDelay(CFxChainDsp& fx, std::size_t sampleOffset);

    float* ring;
    uint32_t entries;
    uint32_t position = 0;
    float blend = 0.5f;
    float point = 2.0f; // "Emphatic Point" / 10
    float delay = 3.0f;
};

} // namespace zorv::vortan::effect
