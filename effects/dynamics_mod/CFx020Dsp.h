#pragma once

// Type 020 "020: Stereo Flanger": one short delay ring per channel with feedback
// through a high-damping filter and a read point that a bent triangle or sine LFO
// sweeps, the right channel at a phase offset. It runs the reduced frame: no input or
// output gain and no fade-in after a reset.

#include "effects/framework/FxDsp.h"
#include "effects/framework/ModulationBlocks.h"

#include <memory>

namespace zorv::vortan::effect
{

struct SFx020DspRamFx
{
    float ringCeiling;
    float delay; // samples
    float feedback;
    float damping;
    float depth; // samples
    float lastRead[2];
    float damped[2];
    int32_t rightOffset; // subtracted from the phase
};

class CFx020Dsp : public CFxDsp
{
public:
    static constexpr std::size_t kLastParam = 43;

    CFx020Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx020Dsp() override;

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
    void clearState();

    std::unique_ptr<SFx020DspRamFx> work;
    LfoRateParams rate{25.0f, {}};
    float depthValue = 50.0f;
    float delayMs = 0.0f;
    float highDamp = 0.0f;
    int32_t sineWave = 0;
    float shape = 0.0f;
    int32_t increment = 0;
    uint32_t phase = 0;
    DelayRing ring[2];
};

} // namespace zorv::vortan::effect
