#pragma once

// Type 004 "004: Multiband Limiter": the mono sum split into three fixed bands, each band
// limited by its own detector, the bands summed again.

#include "effects/dynamics_mod/DynamicsRules.h"
#include "effects/framework/FxDsp.h"

#include <memory>

namespace zorv::vortan::effect
{

inline constexpr int kLimiterBands = 3;

/** The fixed band filters {b0, a1, a2} of low, mid and high, as integers over 32768. */
extern const int32_t kMultibandFilters[kLimiterBands][3];

/** Work block of type 004 (per band low, mid, high). */
struct SFx004DspRamFx
{
    float b0[kLimiterBands], a1[kLimiterBands], a2[kLimiterBands];
    float detectorGain[kLimiterBands];
    float decay[kLimiterBands];
    float attack[kLimiterBands];
    float release[kLimiterBands];
    float slope[kLimiterBands];
    float threshold[kLimiterBands];
};

class CFx004Dsp : public CFxDsp
{
public:
    static constexpr std::size_t kParamRatio = 32;
    static constexpr std::size_t kParamThreshold = 33;
    static constexpr std::size_t kParamAttack = 34;
    static constexpr std::size_t kParamRelease = 35;
    static constexpr std::size_t kParamLowOffset = 36;
    static constexpr std::size_t kParamGainAdjust = 39;
    static constexpr std::size_t kLastParam = 39;

    CFx004Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx004Dsp() override;

    void process(const float* const* in, float* const* out, std::size_t n) override;
    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    float getDefaultParam(std::size_t index) override;
    void setSampleRate(float fs) override;
    void reset() override;
    void updateMix() override;
    void onRouteValueChanged(std::size_t route, std::size_t sampleOffset) override;

private:
    struct BandState
    {
        float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;
        float peak = 0.0f, smoothed = 0.0f, gain = 0.0f;
    };

    void writeOutputGain(std::size_t sampleOffset);
    void writeTimes(std::size_t sampleOffset);
    void clearStates();

    std::unique_ptr<SFx004DspRamFx> work;
    BandState bands[kLimiterBands];
    LimiterSettings settings;
};

} // namespace zorv::vortan::effect
