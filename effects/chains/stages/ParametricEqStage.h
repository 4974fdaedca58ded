#pragma once

// The parametric 4-band equaliser stage: an input trim and four second-order peaking
// bands in series, each with its own cutoff, width and gain.

#include "effects/chains/ChainFrame.h"
#include "effects/framework/FilterDesign.h"

#include <array>

namespace zorv::vortan::effect
{

using EqBandCoefficients = std::array<SFilterCoefficients, 4>;

class ParametricEqStage final : public ChainStage
{
public:
    /** Parameter 0 is "Trim"; then cutoff, Q and gain of bands 1 to 4 (1..12). */
    static constexpr int kTrim = 0;

    /** `clampEachBand`: every band's output is held within full scale before the next
        band; otherwise only the stage output is. */
    explicit ParametricEqStage(bool clampEachBand);

    float writeParam(CFxChainDsp& fx, int local, float v, float x, std::size_t sampleOffset) override;
    void updateSampleRate(CFxChainDsp& fx) override;
    void clear() override;

    /** The band's cutoff in hertz for a normalised value (band 0..3). */
    static float cutoffHz(int band, float x);

    /** The width for a normalised "BandN: Q" value (0..15). */
    static float widthOf(float x);

    float process(float u)
    {
        const EqBandCoefficients& c = coefficients.current();
        const float x = u * trim;
        float in = x;
        float in1 = x1;
        float in2 = x2;
        x2 = x1;
        x1 = x;
        for (int k = 0; k < 4; ++k)
        {
            const SFilterCoefficients& q = c[k];
            float y = q.b0 * in + q.b1 * in1 + q.b2 * in2 + q.a1 * y1[k] + q.a2 * y2[k];
            if (clampEachBand) y = clamp1(y);
            in1 = y1[k];
            in2 = y2[k];
            y2[k] = y1[k];
            y1[k] = y;
            in = y;
        }
        return clamp1(in);
    }

private:
    static float clamp1(float v) { return v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v); }
    void setBandFrequency(CFxChainDsp& fx, int band, std::size_t sampleOffset);
    void updateBand(CFxChainDsp& fx, int band, std::size_t sampleOffset);

    bool clampEachBand;
    float trim = 1.0f;
    float hz[4] = {80.0f, 1000.0f, 6400.0f, 16000.0f};
    float width[4] = {4.0f, 4.0f, 4.0f, 4.0f};
    float gain[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float t[4] = {};
    float w[4] = {};
    StagedCoefficients<EqBandCoefficients> coefficients;
    float x1 = 0.0f;
    float x2 = 0.0f;
    float y1[4] = {};
    float y2[4] = {};
};

} // namespace zorv::vortan::effect
