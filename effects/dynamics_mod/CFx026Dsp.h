#pragma once

// Type 026 "026: St.Biphase Mod.": a flanger-like modulation whose delay is swept by
// the sum of two LFOs, each with its own waveform, rate and depth; the right channel
// can take both LFOs inverted; feedback through a high-damping filter whose output is
// the wet signal.

#include "effects/framework/FxDsp.h"
#include "effects/framework/ModulationBlocks.h"

#include <memory>

namespace zorv::vortan::effect
{

struct SFx026DspRamFx
{
    float preDelay[2]; // samples
    float feedback;
    float follow; // 1 - "High Damp [%]" / 100
    int32_t sineWave[2];
    int32_t phaseSwitch;
    float damped[2];
    int32_t increment[2];
    uint32_t phase[2];
};

class CFx026Dsp : public CFxDsp
{
public:
    static constexpr std::size_t kLastParam = 42;

    CFx026Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx026Dsp() override;

    void process(const float* const* in, float* const* out, std::size_t n) override;
    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    float getDefaultParam(std::size_t index) override;
    void setSampleRate(float fs) override;
    void reset() override;
    void updateMix() override;
    void onRouteValueChanged(std::size_t route, std::size_t sampleOffset) override;

private:
    void updateIncrement(int lfo, std::size_t sampleOffset);
    void updateDepth(int lfo, std::size_t sampleOffset);
    void updatePreDelay(int channel, std::size_t sampleOffset);
    void clearState();

    std::unique_ptr<SFx026DspRamFx> work;
    float frequency[2] = {25.0f, 25.0f};
    float depth[2] = {50.0f, 50.0f};
    float preDelayMs[2] = {0.0f, 0.0f};
    float highDamp = 100.0f;
    DelayRing ring[2];
};

} // namespace zorv::vortan::effect
