#pragma once

// Type 024 "024: St. Random Phaser": a four-stage phaser whose sweep moves in steps: a
// step clock samples the LFO (a stepped triangle, a stepped sine or the step-random
// generator) and the held value glides to each new level.

#include "effects/framework/FxDsp.h"
#include "effects/framework/ModulationBlocks.h"
#include "effects/framework/StepRandom.h"

#include <memory>

namespace zorv::vortan::effect
{

struct SFx024DspRamFx
{
    float depth; // 0..2
    float manual; // 0..1
    int32_t sineWave;
    int32_t randomWave;
    int32_t stepIncrement;
    StepClock step;
    StepRandom random;
    int32_t increment;
    int32_t rightOffset;
    uint32_t phase;
    HeldLfo held;
    float glide;
};

class CFx024Dsp : public CFxDsp
{
public:
    static constexpr std::size_t kLastParam = 45;

    CFx024Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx024Dsp() override;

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
    void updateStepRate(std::size_t sampleOffset);
    void clearState();

    std::unique_ptr<SFx024DspRamFx> work;
    LfoRateParams rate{25.0f, {}};
    StepRateParams stepRate;
    float depth = 0.3f; // normalised
    float highDamp = 100.0f;
    float damping = 1.0f;
    float resonance = 0.0f;
    PhaserChannel phaser[2];
};

} // namespace zorv::vortan::effect
