#pragma once

// Type 027 "027: Stereo Vibrato": a pitch vibrato (a delay swept by one bent LFO, both
// channels alike) whose speed an auto-fade can raise: a trigger from route 0 starts,
// after "Fade-In Delay [msec]", a fade that moves the speed from "LFO Frequency [Hz]"
// towards that speed plus route 1's amount.

#include "effects/framework/FxDsp.h"
#include "effects/framework/ModulationBlocks.h"

#include <memory>

namespace zorv::vortan::effect
{

struct SFx027DspRamFx
{
    float waveform; // 0 triangle, any other value sine
    float shape;
    int32_t baseIncrement;
    uint32_t phase;
    float trigger;
    int32_t fadeCounter;
    int32_t fadeDelay; // samples
    int32_t fadeIncrement;
    float fadeSlope;
    float fadeEnvelope;
};

class CFx027Dsp : public CFxDsp
{
public:
    static constexpr std::size_t kLastParam = 42;

    CFx027Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx027Dsp() override;

    void process(const float* const* in, float* const* out, std::size_t n) override;
    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    float getDefaultParam(std::size_t index) override;
    void setTempo(float bpm, std::size_t sampleOffset) override;
    void setSampleRate(float fs) override;
    void reset() override;
    void updateMix() override;
    void onRouteValueChanged(std::size_t route, std::size_t sampleOffset) override;

private:
    void updateFadeSlope(std::size_t sampleOffset);
    void updateFadeDelay(std::size_t sampleOffset);
    void updateDepth(std::size_t sampleOffset);
    void updateLfoRates(std::size_t sampleOffset);
    void clearState();

    std::unique_ptr<SFx027DspRamFx> work;
    LfoRateParams rate{50.0f, {}};
    float depthTarget = 0.0f;
    float depthCurrent = 0.0f;
    float fadeRate = 0.2f;
    float fadeDelayMs = 500.0f;
    bool frequencyMod = true;
    float depth = 40.0f;
    DelayRing ring[2];
};

} // namespace zorv::vortan::effect
