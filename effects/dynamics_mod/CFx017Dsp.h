#pragma once

// Type 017 "017: St.HarmonicChorus": each channel is split at "High/Low Split Point"
// into a low and a high band; only the high band is chorused, with feedback through
// a high-damping filter, and the low band, the dry high band and the chorused high
// band are mixed with their own levels.

#include "effects/framework/FxDsp.h"
#include "effects/framework/ModulationBlocks.h"

#include <memory>

namespace zorv::vortan::effect
{

struct SFx017DspRamFx
{
    float ringCeiling;
    float feedback;
    float damping;
    float damped[2];
    float lowLevel;
    float highLevel;
    float chorusLevel;
    float preDelay; // samples
    int32_t increment;
    int32_t rightOffset;
    uint32_t phase;
};

class CFx017Dsp : public CFxDsp
{
public:
    static constexpr std::size_t kLastParam = 45;

    CFx017Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx017Dsp() override;

    void process(const float* const* in, float* const* out, std::size_t n) override;
    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    float getDefaultParam(std::size_t index) override;
    void setTempo(float bpm, std::size_t sampleOffset) override;
    void setSampleRate(float fs) override;
    void reset() override;
    void updateMix() override;
    void onRouteValueChanged(std::size_t route, std::size_t sampleOffset) override;

private:
    void updateLfoRate(std::size_t sampleOffset);
    void updateDepth(std::size_t sampleOffset);
    void updateSplitCoefficient(std::size_t sampleOffset);
    void clearState();

    std::unique_ptr<SFx017DspRamFx> work;
    LfoRateParams rate{50.0f, {}};
    float depth = 50.0f;
    float preDelayMs = 100.0f;
    float highDamp = 0.0f;
    float splitPoint = 40.0f;
    float feedbackValue = 0.0f;
    float split = 0.0f;
    int32_t sineWave = 0;
    float depthTarget = 0.0f;
    float depthCurrent = 0.0f;
    float lastInput[2] = {0.0f, 0.0f};
    float lowBand[2] = {0.0f, 0.0f};
    float highBand[2] = {0.0f, 0.0f};
    DelayRing ring[2];
};

} // namespace zorv::vortan::effect
