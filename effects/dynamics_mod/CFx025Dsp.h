#pragma once

// Type 025 "025: St. Env Phaser": a four-stage phaser whose per-channel all-pass
// coefficient sweeps between a bottom and a top position, moved by an attack/decay
// envelope that route 0 starts ("EG") or by route 0's value itself ("Dmod").

#include "effects/framework/EnvelopeSweep.h"
#include "effects/framework/FxDsp.h"
#include "effects/framework/ModulationBlocks.h"

#include <memory>

namespace zorv::vortan::effect
{

struct SFx025DspRamFx
{
    SweepEnvelopeValues sweep;
};

class CFx025Dsp : public CFxDsp
{
public:
    static constexpr std::size_t kLastParam = 40;

    CFx025Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx025Dsp() override;

    void process(const float* const* in, float* const* out, std::size_t n) override;
    float setCommonParam(std::size_t index, float x, std::size_t sampleOffset) override;
    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    float getDefaultParam(std::size_t index) override;
    void setSampleRate(float fs) override;
    void reset() override;
    void updateMix() override;

    /** Route 0's value as the sweep factor, limited to positions 0..100. */
    void updateEnvelopeSweep(std::size_t sampleOffset);

private:
    void updateSweepRange(std::size_t sampleOffset);
    void clearState();

    std::unique_ptr<SFx025DspRamFx> work;
    float bottom[2] = {};
    float top[2] = {};
    float highDamp = 100.0f;
    SweepEnvelopeSettings settings;
    float resonance = 0.0f;
    float damping = 1.0f;
    SweepEnvelope envelope;
    PhaserChannel phaser[2];
};

} // namespace zorv::vortan::effect
