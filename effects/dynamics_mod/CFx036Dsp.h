#pragma once

// Type 036 "036: St. Ring Modulator": each input channel passes a one-pole low-pass
// pre-filter and is multiplied by a common parabolic-sine carrier, whose frequency is
// fixed (with a route offset) or follows the played note; an LFO sweeps the carrier
// upwards.

#include "effects/framework/FxDsp.h"
#include "effects/framework/ModulationBlocks.h"

#include <memory>

namespace zorv::vortan::effect
{

struct SFx036DspRamFx
{
    float preFilter[2];
    int32_t lfoIncrement;
    int32_t carrierIncrement;
    uint32_t lfoPhase;
    uint32_t carrierPhase;
    float preState[2];
};

class CFx036Dsp : public CFxDsp
{
public:
    static constexpr std::size_t kLastParam = 42;

    CFx036Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx036Dsp() override;

    void process(const float* const* in, float* const* out, std::size_t n) override;
    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    float getDefaultParam(std::size_t index) override;
    void setTempo(float bpm, std::size_t sampleOffset) override;
    void setSampleRate(float fs) override;
    void reset() override;
    void updateMix() override;
    void onRouteValueChanged(std::size_t route, std::size_t sampleOffset) override;

    /** The 16-bit frequency word of the carrier (hertz x 65536 / 48000). */
    int32_t carrierWord() const;

private:
    void updateCarrier(std::size_t sampleOffset);
    void updateLfoRate(std::size_t sampleOffset);
    void updateDepth(std::size_t sampleOffset);

    std::unique_ptr<SFx036DspRamFx> work;
    LfoRateParams rate{170.0f, {}};
    bool keyFollow = false;
    float fixedFrequency = 120.0f;
    int noteOffset = 12;
    int noteFine = 0;
    float depth = 0.0f; // normalised
    float preLpf = 70.0f;
};

} // namespace zorv::vortan::effect
