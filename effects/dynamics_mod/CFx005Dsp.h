#pragma once

// Type 005 "005: Stereo Gate": a stereo gate with hysteresis and a delay line that lets the
// gate open ahead of the delayed signal. The gate follows the audio level or a modulation
// source read as an on/off switch, and can be reversed so that it closes on a signal.

#include "effects/framework/FxDsp.h"

#include <memory>

namespace zorv::vortan::effect
{

inline constexpr uint32_t kGateRingFrames = 8192;

/** Work block of type 005. */
struct SFx005DspRamFx
{
    float trigger;
    float f1, f2, f3, f4;
    int32_t delay;
    float detectorGain;
    float decay;
    float peak;
    float hysteresis;
    float attack;
    float release;
    float level;
    int32_t polarity;
    uint32_t writeCounter;
    float* ring;
};

class CFx005Dsp : public CFxDsp
{
public:
    static constexpr std::size_t kParamEnvelopeSelect = 32;
    static constexpr std::size_t kParamPolarity = 33;
    static constexpr std::size_t kParamThreshold = 34;
    static constexpr std::size_t kParamAttack = 35;
    static constexpr std::size_t kParamRelease = 36;
    static constexpr std::size_t kParamDelayTime = 37;
    static constexpr std::size_t kLastParam = 37;
    static constexpr int kTriggerSourceSteps = 5;

    CFx005Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx005Dsp() override;

    void process(const float* const* in, float* const* out, std::size_t n) override;
    float setCommonParam(std::size_t index, float x, std::size_t sampleOffset) override;
    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    float getParam(std::size_t index) override;
    float getDefaultParam(std::size_t index) override;
    void setSampleRate(float fs) override;
    void reset() override;
    void updateMix() override;

private:
    void writeSteps(std::size_t sampleOffset);
    void writeDelay(std::size_t sampleOffset);
    void clearStates();

    std::unique_ptr<SFx005DspRamFx> work;
    int envelopeSelect = 2;
    int delayMs = 0;
    float attackValue = 10.0f;
    float releaseValue = 50.0f;
};

} // namespace zorv::vortan::effect
