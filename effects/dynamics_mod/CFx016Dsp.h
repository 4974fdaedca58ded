#pragma once

// Type 016 "016: Stereo Chorus": per channel a two-band pre-equaliser and a delay ring
// whose read point one LFO sweeps; left and right have their own pre-delay and the
// right channel reads the LFO at a phase offset. Free or tempo-synced rate; bipolar
// Wet/Dry.

#include "effects/framework/FilterDesign.h"
#include "effects/framework/FxDsp.h"
#include "effects/framework/ModulationBlocks.h"

#include <memory>

namespace zorv::vortan::effect
{

struct SFx016DspRamFx
{
    float trim[2];
    float preDelay[2]; // samples
    int32_t rightOffset;
};

class CFx016Dsp : public CFxDsp
{
public:
    static constexpr std::size_t kLastParam = 44;

    CFx016Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx016Dsp() override;

    void process(const float* const* in, float* const* out, std::size_t n) override;
    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    float getDefaultParam(std::size_t index) override;
    void setTempo(float bpm, std::size_t sampleOffset) override;
    void setSampleRate(float fs) override;
    void reset() override;
    void updateMix() override;
    void onRouteValueChanged(std::size_t route, std::size_t sampleOffset) override;

private:
    struct Shelf
    {
        float b0 = 1.0f, b1 = 0.0f, c = 0.0f;
    };
    struct EqState
    {
        float in1 = 0.0f, low = 0.0f, high = 0.0f;
    };

    void updateLfoRate(std::size_t sampleOffset);
    void updateDepth(std::size_t sampleOffset);
    void updatePreDelay(std::size_t sampleOffset);
    void updatePreEq(int section, std::size_t sampleOffset);
    void clearState();

    std::unique_ptr<SFx016DspRamFx> work;
    LfoRateParams rate{50.0f, {}};
    float depth = 40.0f;
    float preDelayMs[2] = {25.0f, 20.0f};
    float shelfDb[2] = {0.0f, 0.0f};
    float shelfCorner[2] = {0.0f, 0.0f};
    int32_t sineWave = 0;
    Shelf shelf[2][2]; // [section][channel]
    EqState eq[2];
    float depthTarget = 0.0f;
    float depthCurrent = 0.0f;
    DelayRing ring[2];
    int32_t increment = 0;
    uint32_t phase = 0;
};

} // namespace zorv::vortan::effect
