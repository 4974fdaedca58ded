#pragma once

// Type 030 "030: Doppler": a sound source passing the listener. A sweep position runs
// from -1 (far, approaching) through 0 (nearest) to +1 (far, departing); the distance
// sets a delay that raises the pitch while it shrinks and lowers it while it grows, and
// two offset bell-shaped gain curves carry the sound from one side to the other. The
// sweep loops or runs once and can be restarted by route 0.

#include "effects/framework/FxDsp.h"
#include "effects/framework/ModulationBlocks.h"

#include <memory>

namespace zorv::vortan::effect
{

struct SFx030DspRamFx
{
    float trigger;
    float previousTrigger;
    float position;
    float increment;
    int32_t oneShot;
    float distance;
    float distanceSmoothing;
    float gain[2];
    float gainSmoothing;
};

class CFx030Dsp : public CFxDsp
{
public:
    static constexpr std::size_t kLastParam = 40;

    CFx030Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx030Dsp() override;

    void process(const float* const* in, float* const* out, std::size_t n) override;
    float setCommonParam(std::size_t index, float x, std::size_t sampleOffset) override;
    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    float getDefaultParam(std::size_t index) override;
    void setTempo(float bpm, std::size_t sampleOffset) override;
    void setSampleRate(float fs) override;
    void reset() override;
    void updateMix() override;

private:
    void updateRate(std::size_t sampleOffset);
    void updatePitchDepth(std::size_t sampleOffset);
    void updatePan(std::size_t sampleOffset);
    void updateTrigger(std::size_t sampleOffset);
    void clearState();

    std::unique_ptr<SFx030DspRamFx> work;
    bool oneShot = false;
    bool lfoSync = false;
    LfoRateParams rate{25.0f, {}};
    float pitchDepth = 40.0f;
    float panDepth = 100.0f;
    DelayRing ring;
};

} // namespace zorv::vortan::effect
