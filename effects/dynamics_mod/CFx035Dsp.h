#pragma once

// Type 035 "035: St. Phaser + Trml": a four-stage stereo phaser with resonance followed
// by a tremolo, both driven by one LFO; "Type" sets how the right channel's phaser and
// the tremolo are offset from that LFO.

#include "effects/framework/FxDsp.h"
#include "effects/framework/ModulationBlocks.h"

#include <memory>

namespace zorv::vortan::effect
{

struct SFx035DspRamFx
{
    uint32_t phase;
    int32_t phaserRightOffset;
    int32_t increment;
    int32_t tremoloOffset;
    int32_t tremoloRightOffset;
    float tremoloShape;
};

class CFx035Dsp : public CFxDsp
{
public:
    static constexpr std::size_t kLastParam = 44;

    CFx035Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx035Dsp() override;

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
    void updateOffsets(std::size_t sampleOffset);
    void updatePhaserDepth(std::size_t sampleOffset);
    void updateTremoloDepth(std::size_t sampleOffset);

    std::unique_ptr<SFx035DspRamFx> work;
    LfoRateParams rate{35.0f, {}};
    float phaserDepth = 30.0f;
    float tremoloDepth = 100.0f;
    float phaseDegrees = 90.0f;
    int type = 1;
    float manual = 0.9f;
    float resonance = 0.0f;
    float phaserDry = 1.0f;
    float phaserWet = 0.0f;
    PhaserChannel phaser[2];
};

} // namespace zorv::vortan::effect
