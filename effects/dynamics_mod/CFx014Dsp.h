#pragma once

// Type 014 "014: Stereo Decimator": sample-rate and bit-depth reduction. A phase
// accumulator decides when a new input sample is taken and the last one is held between;
// an optional three-pole low-pass before the sampling and a three-pole low-pass after it
// shape the result, and an oscillator can wobble the decimation rate.

#include "effects/framework/FxDsp.h"

#include <memory>

namespace zorv::vortan::effect
{

/** Work block of type 014 (per channel L, R). */
struct SFx014DspRamFx
{
    float held[2];
    float pre[2][3];
    float post[2][3];
    float postCoefficient[2];
    uint32_t mask[2];
    float depth;
    float preCoefficient;
};

class CFx014Dsp : public CFxDsp
{
public:
    static constexpr std::size_t kParamPreLpf = 32;
    static constexpr std::size_t kParamSamplingFrequency = 33;
    static constexpr std::size_t kParamHighDamp = 34;
    static constexpr std::size_t kParamResolution = 35;
    static constexpr std::size_t kParamOutputLevel = 36;
    static constexpr std::size_t kParamLfoFrequency = 37;
    static constexpr std::size_t kParamDepth = 38;
    static constexpr std::size_t kLastParam = 38;

    CFx014Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx014Dsp() override;

    void process(const float* const* in, float* const* out, std::size_t n) override;
    float setCommonParam(std::size_t index, float x, std::size_t sampleOffset) override;
    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    float getDefaultParam(std::size_t index) override;
    void setSampleRate(float fs) override;
    void reset() override;
    void updateMix() override;

private:
    void writeRoute(std::size_t route, std::size_t sampleOffset);
    void writeRate(std::size_t sampleOffset);
    void writeLevel(std::size_t sampleOffset);
    void writeOscillator(std::size_t sampleOffset);
    void writeDepth(std::size_t sampleOffset);
    void clearStates();

    std::unique_ptr<SFx014DspRamFx> work;
    bool preFilter = true;
    float rateBase = 120.0f;
    float levelBase = 1.0f;
    float lfoRateBase = 0.2f;
    float depthBase = 0.0f;
    float highDamp = 0.58f;
    int32_t oscillatorIncrement = 0;
    int32_t decimationIncrement = 0;
    uint32_t oscillatorPhase = 0;
    uint32_t decimationPhase = 0;
};

} // namespace zorv::vortan::effect
