#pragma once

// Type 003 "003: Stereo Limiter": a stereo limiter whose detector listens to the channel
// average, one channel or each channel, optionally through a peaking equaliser in the side
// chain; a monitor switch outputs the side-chain signal.

#include "effects/framework/FilterDesign.h"
#include "effects/dynamics_mod/DynamicsRules.h"
#include "effects/framework/FxDsp.h"

#include <memory>

namespace zorv::vortan::effect
{

/** Work block of type 003 (per channel L, R). */
struct SFx003DspRamFx
{
    float decay[2];
    float cap[2];
    float wA[2], wB[2], wC[2], wD[2];
    float slope[2];
    float threshold[2];
    float attack[2];
    float release[2];
    SFilterCoefficients side[2];
    SBiquadHistory sideHistory[2];
    float peak[2];
    float smoothed[2];
    float gain[2];
    int32_t sideInsert;
    int32_t monitor;
};

class CFx003Dsp : public CFxDsp
{
public:
    static constexpr std::size_t kParamEnvelopeSelect = 32;
    static constexpr std::size_t kParamRatio = 33;
    static constexpr std::size_t kParamThreshold = 34;
    static constexpr std::size_t kParamAttack = 35;
    static constexpr std::size_t kParamRelease = 36;
    static constexpr std::size_t kParamSideInsert = 37;
    static constexpr std::size_t kParamMonitor = 38;
    static constexpr std::size_t kParamSideCutoff = 39;
    static constexpr std::size_t kParamSideQ = 40;
    static constexpr std::size_t kParamSideGain = 41;
    static constexpr std::size_t kParamGainAdjust = 42;
    static constexpr std::size_t kLastParam = 42;

    CFx003Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx003Dsp() override;

    void process(const float* const* in, float* const* out, std::size_t n) override;
    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    float getDefaultParam(std::size_t index) override;
    void setSampleRate(float fs) override;
    void reset() override;
    void updateMix() override;
    void onRouteValueChanged(std::size_t route, std::size_t sampleOffset) override;

private:
    void writeSideEq(std::size_t sampleOffset);
    void writeOutputGain(std::size_t sampleOffset);
    void writeTimes(std::size_t sampleOffset);
    void clearStates();

    std::unique_ptr<SFx003DspRamFx> work;
    float cornerHz = 80.0f;
    float q = 5.0f;
    float sideGain = 1.0f;
    LimiterSettings settings;
};

} // namespace zorv::vortan::effect
