#pragma once

// Type 028 "028: St. Auto Fade Mod": a stereo modulated delay with feedback through a
// high-damping filter, mixed with the dry signal by gains of its own. A trigger from
// route 0 starts a fade that, after "Fade-In Delay [msec]", moves the LFO speed towards
// the speed plus route 1's amount and the Wet/Dry balance towards Wet/Dry plus its
// amount. It does not use the common dry gain, so it keeps its dry part in a master
// slot.

#include "effects/framework/FxDsp.h"
#include "effects/framework/ModulationBlocks.h"

#include <memory>

namespace zorv::vortan::effect
{

struct SFx028DspRamFx
{
    float feedback[2];
    float lastOut[2];
    float damping[2];
    float dampState[2];
    int32_t rightOffset;
    int32_t sineWave[2];
    float shape[2];
    float lfoSmoothing[2];
    float lfo[2];
    float depth[2]; // samples
    float delay[2]; // samples
    int32_t baseIncrement;
    uint32_t phase;
    float trigger;
    int32_t counter;
    int32_t fadeDelay; // samples
    int32_t fadeIncrement;
    float fadeSlope;
    float fadeEnvelope;
};

class CFx028Dsp : public CFxDsp
{
public:
    static constexpr std::size_t kLastParam = 44;

    CFx028Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx028Dsp() override;

    void process(const float* const* in, float* const* out, std::size_t n) override;
    float setCommonParam(std::size_t index, float x, std::size_t sampleOffset) override;
    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    float getDefaultParam(std::size_t index) override;
    void setSampleRate(float fs) override;
    void reset() override;
    void updateMix() override;
    void onMixAmountChanged(std::size_t sampleOffset) override;
    void onMixGainsChanged(std::size_t sampleOffset) override;

private:
    void updateTrigger(std::size_t sampleOffset);
    void updateDepth(std::size_t sampleOffset);
    void updateLfoIncrements(std::size_t sampleOffset);
    void updateFadeGains(std::size_t sampleOffset);
    void updateDelays(std::size_t sampleOffset);
    void updateFade(std::size_t sampleOffset);
    void updateDamping(std::size_t sampleOffset);
    void clearState();

    std::unique_ptr<SFx028DspRamFx> work;
    float fadeRate = 0.2f;
    float fadeDelayMs = 50.0f;
    bool frequencyMod = true;
    float delayMs[2] = {400.0f, 400.0f};
    float depth = 15.0f;
    float highDamp = 0.0f;
    bool mixMod = true;
    float frequency = 5.0f;
    float dryStart = 0.0f, wetStart = 0.0f, drySpan = 0.0f, wetSpan = 0.0f;
    float dryCurrent = 0.0f, wetCurrent = 0.0f;
    DelayRing ring[2];
};

} // namespace zorv::vortan::effect
