#pragma once

// Type "046: St.Modulation Delay": a stereo feedback delay whose two delay times move,
// either with an LFO (triangle or sine, shape, a phase per channel, restart from a
// modulation source) or with a modulation source smoothed by "Response" ("Dmod"). The
// delayed signal is read between two samples with linear interpolation; Wet/Dry is
// bipolar, so -100 plays the inverted echo alone.

#include "effects/framework/FxDsp.h"
#include "effects/framework/ModulationBlocks.h"

#include <memory>

namespace zorv::vortan::effect
{

struct SFx046DspRamFx
{
    float feedbackGain[2];
    float feedbackSample[2];
    int32_t phaseOffset[2];
    int32_t sine; // non-zero: the sine, else the triangle
    float shape;
    float lfoSmoothing;
    float lfoSmoothed[2];
    float lfoDepth[2];
    float dmodDepth[2];
    float baseDelay[2];
    int32_t increment;
    uint32_t accumulator;
    float sync;
    float previousSync;
    float dmodTarget;
    float response;
    float dmodSmoothed;
    float dmodInverted; // non-zero: the right channel follows 1 - Dmod
    DelayRing ring[2];
};

class CFx046Dsp : public CFxDsp
{
public:
    static constexpr std::size_t kParamModulationMode = 32;
    static constexpr std::size_t kParamDmodPolarity = 33;
    static constexpr std::size_t kParamResponse = 34;
    static constexpr std::size_t kParamWaveform = 35;
    static constexpr std::size_t kParamShape = 36;
    static constexpr std::size_t kParamFrequency = 37;
    static constexpr std::size_t kParamSync = 38;
    static constexpr std::size_t kParamPhaseL = 39;
    static constexpr std::size_t kParamDepthL = 41;
    static constexpr std::size_t kParamDelayL = 43;
    static constexpr std::size_t kParamFeedbackL = 45;
    static constexpr std::size_t kLastParam = 46;

    CFx046Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx046Dsp() override;

    void process(const float* const* in, float* const* out, std::size_t n) override;
    float setCommonParam(std::size_t index, float x, std::size_t sampleOffset) override;
    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    float getDefaultParam(std::size_t index) override;
    void setSampleRate(float fs) override;
    void reset() override;
    void updateMix() override;

private:
    void writeImage();
    void updateDepth(std::size_t sampleOffset);
    void updateLfoPhase(std::size_t sampleOffset);
    void updateSyncValue(std::size_t sampleOffset);
    void writeRateDependent(std::size_t sampleOffset);
    void clearState();

    std::unique_ptr<SFx046DspRamFx> work;
    bool dmodMode;
    bool sineWave;
    bool syncOn;
    float depth[2];
    float response;
    float phase[2];
    float frequency;
    float delayMs[2];
    float feedback[2];
};

} // namespace zorv::vortan::effect
