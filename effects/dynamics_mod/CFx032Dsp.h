#pragma once

// Type 032 "032: Stereo Tremolo": an LFO tremolo with five waveforms (triangle, sine,
// a soft pulse, up and down ramps), a shape, a stereo phase offset and free or synced
// rate; each output channel is driven by its own input.

#include "effects/framework/FxDsp.h"
#include "effects/framework/ModulationBlocks.h"

#include <memory>

namespace zorv::vortan::effect
{

struct SFx032DspRamFx
{
    int32_t waveform; // 0 triangle, 1 sine, 2 vintage, 3 up, 4 down
    float shape[2];
    int32_t rightOffset;
    int32_t increment;
    uint32_t phase;
    float ramp[2];
    float vintage[2];
    float rampSmoothing;
    float vintageSmoothing;
};

class CFx032Dsp : public CFxDsp
{
public:
    static constexpr std::size_t kLastParam = 40;

    CFx032Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx032Dsp() override;

    void process(const float* const* in, float* const* out, std::size_t n) override;
    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    float getDefaultParam(std::size_t index) override;
    void setTempo(float bpm, std::size_t sampleOffset) override;
    void setSampleRate(float fs) override;
    void reset() override;
    void updateMix() override;
    void onRouteValueChanged(std::size_t route, std::size_t sampleOffset) override;

private:
    void updateRate(std::size_t sampleOffset);
    void updateDepth(std::size_t sampleOffset);
    void clearState();

    std::unique_ptr<SFx032DspRamFx> work;
    LfoRateParams rate{170.0f, {}};
    float depth = 0.4f; // normalised
};

} // namespace zorv::vortan::effect
