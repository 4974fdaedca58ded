#pragma once

// Type 023 "023: Stereo Phaser": per channel a four-stage all-pass chain with resonance
// feedback through a high-damping filter, whose coefficient is "Manual" minus a bent
// LFO times the depth; the right channel reads the LFO at a phase offset. It runs the
// reduced frame: no input or output gain and no fade-in after a reset.

#include "effects/framework/FxDsp.h"
#include "effects/framework/ModulationBlocks.h"

#include <memory>

namespace zorv::vortan::effect
{

struct SFx023DspRamFx
{
    float shape[2];
    float manual; // 0..1
    int32_t rightOffset;
};

class CFx023Dsp : public CFxDsp
{
public:
    static constexpr std::size_t kLastParam = 43;

    CFx023Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx023Dsp() override;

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
    void clearState();

    std::unique_ptr<SFx023DspRamFx> work;
    LfoRateParams rate{35.0f, {}};
    float depth = 0.3f; // normalised
    float highDamp = 100.0f;
    float damping = 1.0f;
    float resonance = 0.0f;
    int32_t sineWave = 0;
    int32_t increment = 0;
    uint32_t phase = 0;
    PhaserChannel phaser[2];
};

} // namespace zorv::vortan::effect
