#pragma once

// The overdrive/hi-gain stage: a drive gain with a hard clip, a soft-clipping cubic
// curve scaled by the output level (which modulation route 0 can move), and a
// three-band equaliser (a low shelf and two peaking bands) behind the curve.

#include "effects/chains/ChainFrame.h"
#include "effects/framework/FilterDesign.h"

#include <array>

namespace zorv::vortan::effect
{

using OverdriveBands = std::array<SFilterCoefficients, 3>;

struct OverdriveConfig
{
    int levelRamp = 0;          // spare ramp of the output level
    bool quarterInGain = false; // the 1/4 drive scale is folded into the drive gain
};

class OverdriveStage final : public ChainStage
{
public:
    enum Param
    {
        kDriveMode,  // "Drive Mode": 0 Overdrive, 1 Hi-Gain
        kDrive,      // "Drive" 1..100
        kLevel,      // "OD: Output Level" 0..50
        kLowCutoff,  // "Low Cutoff[Hz]" 0..49
        kLowGain,    // "Low Cutoff: Gain [dB]"
        kMid1Cutoff, // "Mid1 Cutoff[Hz]" 1..63
        kMid1Q,      // "Mid1: Q" 0..15
        kMid1Gain,   // "Mid1: Gain [dB]"
        kMid2Cutoff, // "Mid2 Cutoff[Hz]" 0..55
        kMid2Q,      // "Mid2: Q"
        kMid2Gain,   // "Mid2: Gain [dB]"
    };

    explicit OverdriveStage(OverdriveConfig config);

    /** The width for a "Mid: Q" value: 0 gives 0.5, 3 gives 1, 9 gives 4, 15 gives 10. */
    static float qCurve(float v);

    float writeParam(CFxChainDsp& fx, int local, float v, float x, std::size_t sampleOffset) override;
    void updateSampleRate(CFxChainDsp& fx) override;
    void clear() override;
    void onRouteValue(CFxChainDsp& fx, std::size_t sampleOffset) override { updateLevel(fx, sampleOffset); }

    int levelRamp() const { return config.levelRamp; }

    /** `level`: the output level ramp's current value. Returns 2 x the last band. */
    float process(float x, float level)
    {
        const float driven = std::clamp(x * drive, -1.0f, 1.0f);
        const float v = heldDriven * curveScale;
        heldDriven = driven;
        const float av = v < 0.0f ? -v : v;
        float in = v * (1.0f - av) * (1.0f - av) * level;
        const OverdriveBands& c = bands.current();
        float in1 = s1;
        float in2 = s2;
        s2 = s1;
        s1 = in;
        for (int k = 0; k < 3; ++k)
        {
            const SFilterCoefficients& q = c[k];
            const float y =
                std::clamp(q.b0 * in + q.b1 * in1 + q.b2 * in2 + q.a1 * y1[k] + q.a2 * y2[k], -1.0f, 1.0f);
            in1 = y1[k];
            in2 = y2[k];
            y2[k] = y1[k];
            y1[k] = y;
            in = y;
        }
        return 2.0f * in;
    }

private:
    void queueDrive(CFxChainDsp& fx, std::size_t sampleOffset);
    void updateLevel(CFxChainDsp& fx, std::size_t sampleOffset);
    void updateBand(CFxChainDsp& fx, int band, std::size_t sampleOffset);

    OverdriveConfig config;
    float driveValue = 0.5f;
    bool hiGain = false;
    float levelValue = 10.0f;
    float hz[3] = {100.0f, 3400.0f, 11000.0f};
    float width[3] = {0.0f, 5.0f, 5.0f};
    float gainDb[3] = {12.0f, 3.0f, -13.0f};
    float drive = 0.0f;      // G x the drive scale
    float curveScale = 0.0f; // Sg
    StagedCoefficients<OverdriveBands> bands;
    float heldDriven = 0.0f;
    float s1 = 0.0f;
    float s2 = 0.0f;
    float y1[3] = {};
    float y2[3] = {};
};

} // namespace zorv::vortan::effect
