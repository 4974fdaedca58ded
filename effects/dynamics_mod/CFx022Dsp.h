#pragma once

// Type 022 "022: St. Env. Flanger": a flanger whose per-channel delay sweeps between a
// bottom and a top delay time, moved by an attack/decay envelope that route 0 starts
// ("EG") or by route 0's value itself ("Dmod").

#include "effects/framework/EnvelopeSweep.h"
#include "effects/framework/FxDsp.h"
#include "effects/framework/ModulationBlocks.h"

#include <memory>

namespace zorv::vortan::effect
{

struct SFx022DspRamFx
{
    SweepEnvelopeValues sweep;
    float damping;
    float feedback;
};

class CFx022Dsp : public CFxDsp
{
public:
    static constexpr std::size_t kLastParam = 40;

    CFx022Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx022Dsp() override;

    void process(const float* const* in, float* const* out, std::size_t n) override;
    float setCommonParam(std::size_t index, float x, std::size_t sampleOffset) override;
    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    float getDefaultParam(std::size_t index) override;
    void setSampleRate(float fs) override;
    void reset() override;
    void updateMix() override;

private:
    void updateSweepRange(std::size_t sampleOffset);
    void updateEnvelopeSweep(std::size_t sampleOffset);
    void clearState();

    std::unique_ptr<SFx022DspRamFx> work;
    float bottom[2] = {}; // samples
    float top[2] = {};    // samples
    float highDamp = 100.0f;
    SweepEnvelopeSettings settings;
    SweepEnvelope envelope;
    float lastRead[2] = {};
    float damped[2] = {};
    DelayRing ring[2];
};

} // namespace zorv::vortan::effect
