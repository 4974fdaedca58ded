#pragma once

// Type 034 "034: Stereo Auto Pan": each input channel is panned between the two
// outputs by its own LFO (the right one at a phase offset), with a shaped pan law whose
// two parts always sum to the input, a depth, and free or synced rate.

#include "effects/framework/FxDsp.h"
#include "effects/framework/ModulationBlocks.h"

#include <memory>

namespace zorv::vortan::effect
{

struct SFx034DspRamFx
{
    int32_t triangle; // all bits set for "Triangle", 0 for "Sine"
    float shape;
    int32_t increment;
    int32_t rightOffset;
    uint32_t phase;
};

class CFx034Dsp : public CFxDsp
{
public:
    static constexpr std::size_t kLastParam = 40;

    CFx034Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx034Dsp() override;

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

    std::unique_ptr<SFx034DspRamFx> work;
    LfoRateParams rate{49.0f, {}};
    float depth = 1.0f; // normalised
};

} // namespace zorv::vortan::effect
