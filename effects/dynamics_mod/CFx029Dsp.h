#pragma once

// Type 029 "029: 2Voice Resonator": two comb resonators, each tuned to a note (one
// period of the note as delay, its fraction through a first-order all-pass), fed with
// the mono sum of the input and mixed back in stereo with a level and a pan per voice.
// The resonance is fixed per voice ("Manual"), or driven by an LFO or by route 0.

#include "effects/framework/FxDsp.h"
#include "effects/framework/ModulationBlocks.h"

#include <memory>

namespace zorv::vortan::effect
{

struct SFx029DspRamFx
{
    float trim;
    int32_t increment;
    uint32_t phase;
    float smoothed;
    float smoothing;
    float target;
    int32_t lfoMode;
    int32_t manualMode;
    float resonance[2];
    float depth[2];
    uint32_t counter;
    uint32_t mask;
    float* buffer; // 4096 frames, voice 1 at even and voice 2 at odd indexes
    int32_t delay[2];
    float allpass[2];
    float allpassState[2];
    float damped[2];
    float follow[2]; // (100 - "High Damp [%]") / 100
    float level[2];
    float pan[2];
};

class CFx029Dsp : public CFxDsp
{
public:
    static constexpr std::size_t kLastParam = 48;

    CFx029Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx029Dsp() override;

    void process(const float* const* in, float* const* out, std::size_t n) override;
    float setCommonParam(std::size_t index, float x, std::size_t sampleOffset) override;
    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    float getDefaultParam(std::size_t index) override;
    void setSampleRate(float fs) override;
    void reset() override;
    void updateMix() override;

private:
    void updateVoiceDelay(int voice, std::size_t sampleOffset);
    void updateDepths(std::size_t sampleOffset);
    void updateTarget(std::size_t sampleOffset);
    void clearState();

    std::unique_ptr<SFx029DspRamFx> work;
    float frequency = 25.0f;
    bool inverted = false;
    float modDepth = 0.9f;
    float pitch[2] = {79.0f, 84.0f};
    float fine[2] = {0.0f, 5.0f};
    float highDamp[2] = {0.0f, 0.0f};
};

} // namespace zorv::vortan::effect
