#pragma once

// Type 021 "021: St. Random Flanger": a flanger whose sweep moves in steps: a step
// clock samples the LFO (a triangle or the step-random generator) and the held value
// glides to each new level. The LFO and the step clock have free or synced rates.

#include "effects/framework/FxDsp.h"
#include "effects/framework/ModulationBlocks.h"
#include "effects/framework/StepRandom.h"

#include <memory>

namespace zorv::vortan::effect
{

struct SFx021DspRamFx
{
    float delay; // samples
    float feedback;
    float damping;
    float depth; // samples
    int32_t randomWave;
    float lastRead[2];
    float damped[2];
    int32_t stepIncrement;
    StepClock step;
    StepRandom random;
    int32_t increment;
    int32_t rightOffset;
    uint32_t phase;
    HeldLfo held;
    float glide;
};

class CFx021Dsp : public CFxDsp
{
public:
    static constexpr std::size_t kLastParam = 45;

    CFx021Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx021Dsp() override;

    void process(const float* const* in, float* const* out, std::size_t n) override;
    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    float getDefaultParam(std::size_t index) override;
    void setTempo(float bpm, std::size_t sampleOffset) override;
    void setSampleRate(float fs) override;
    void reset() override;
    void updateMix() override;
    void onRouteValueChanged(std::size_t route, std::size_t sampleOffset) override;

private:
    void updateDelayTime(std::size_t sampleOffset);
    void updateLfoRate(std::size_t sampleOffset);
    void updateStepRate(std::size_t sampleOffset);
    void updateDepth(std::size_t sampleOffset);
    void clearState();

    std::unique_ptr<SFx021DspRamFx> work;
    LfoRateParams rate{25.0f, {}};
    StepRateParams stepRate;
    float depth = 0.5f; // native / 100
    float delayMs = 0.0f;
    float highDamp = 58.0f;
    DelayRing ring[2];
};

} // namespace zorv::vortan::effect
