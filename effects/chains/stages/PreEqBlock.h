#pragma once

// The pre-equaliser in front of several chained stages: an input trim, then a
// first-order low shelf at 500 Hz and a first-order high shelf at 1500 Hz.

#include "effects/chains/ChainFrame.h"
#include "effects/framework/FilterDesign.h"

namespace zorv::vortan::effect
{

/** The two shelves' b0, b1 and feedback term (in b0, b1, a1). */
struct ShelfPair
{
    SFilterCoefficients low;
    SFilterCoefficients high;
};

/** Both shelves for the signed gains of signedDbToGain at the rate fs. */
ShelfPair designPreEqShelves(float lowSignedGain, float highSignedGain, float fs);

class PreEqBlock final : public ChainStage
{
public:
    enum Param
    {
        kTrim,     // "EQ Trim" 0..100
        kLowGain,  // "Pre LEQ Gain [dB]"
        kHighGain, // "Pre HEQ Gain [dB]"
    };

    PreEqBlock();

    float writeParam(CFxChainDsp& fx, int local, float v, float x, std::size_t sampleOffset) override;
    void updateSampleRate(CFxChainDsp& fx) override;
    void clear() override { x1 = y1 = y2 = 0.0f; }

    float process(float x)
    {
        const ShelfPair& c = shelves.current();
        const float v = x * trim;
        const float yLow = c.low.b0 * v + c.low.b1 * x1 + c.low.a1 * y1;
        const float yHigh = c.high.b0 * yLow + c.high.b1 * y1 + c.high.a1 * y2;
        x1 = v;
        y1 = yLow;
        y2 = yHigh;
        return yHigh;
    }

private:
    void design(CFxChainDsp& fx, std::size_t sampleOffset);

    float trim = 1.0f;
    float lowGain = 1.0f;
    float highGain = 1.0f;
    StagedCoefficients<ShelfPair> shelves;
    float x1 = 0.0f;
    float y1 = 0.0f;
    float y2 = 0.0f;
};

} // namespace zorv::vortan::effect
