#pragma once

// The amp simulation stage: a fixed gain, the six sections of one amplifier type of
// the shared amplifier table, then a gain of 4. Nothing in it follows the sample rate.

#include "effects/chains/ChainFrame.h"
#include "effects/framework/AmpSimTable.h"
#include "effects/framework/FilterDesign.h"

namespace zorv::vortan::effect
{

struct AmpSimSections
{
    float preGain = 0.25f;
    SFilterCoefficients section[kAmpSimSections];
};

class AmpSimStage final : public ChainStage
{
public:
    AmpSimStage();

    /** The only parameter (local 0), "Amplifier Type" 0..2. */
    float writeParam(CFxChainDsp& fx, int local, float v, float x, std::size_t sampleOffset) override;
    void clear() override;

    float process(float u)
    {
        const AmpSimSections& c = sections.current();
        float in = c.preGain * u;
        float in1 = x1;
        float in2 = x2;
        x2 = x1;
        x1 = in;
        for (int k = 0; k < kAmpSimSections; ++k)
        {
            const SFilterCoefficients& q = c.section[k];
            const float y = q.b0 * in + q.b1 * in1 + q.b2 * in2 + q.a1 * y1[k] + q.a2 * y2[k];
            in1 = y1[k];
            in2 = y2[k];
            y2[k] = y1[k];
            y1[k] = y;
            in = y;
        }
        return 4.0f * in;
    }

    /** The sections and pre-gain of an amplifier type 0..2. */
    static AmpSimSections sectionsOf(int type);

private:
    StagedCoefficients<AmpSimSections> sections;
    float x1 = 0.0f;
    float x2 = 0.0f;
    float y1[kAmpSimSections] = {};
    float y2[kAmpSimSections] = {};
};

} // namespace zorv::vortan::effect
