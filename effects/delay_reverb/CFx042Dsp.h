#pragma once

// Type "042: Auto Reverse": records the input sum into a ring and, each time a trigger
// has risen above a threshold and fallen back, plays the most recent audio backwards
// for about as long as the trigger was up (at most "Reverse Time"). A gate fades the
// reversed sound; "Direct Mix" keeps the direct sound always, never, or between
// playbacks. The trigger is the input's level or a modulation source; "Single" freezes
// the recording during playback.

#include "effects/framework/FxDsp.h"
#include "effects/framework/ModulationBlocks.h"

#include <memory>

namespace zorv::vortan::effect
{

struct SFx042DspRamFx
{
    float detectorGain;
    int32_t inputMode;
    float dmodLevel;
    float envelope;
    float decay;
    float detector;
    float threshold;
    float hysteresis;
    int32_t request;
    int32_t settled;
    float gate;
    float gateCoefficient;
    float gate1;
    float gate2;
    float freeze;
    int32_t single;
    int32_t wasPlaying;
    int32_t starting;
    float position;
    int32_t startOffset;
    float countdown;
    int32_t step;
    int32_t wasAbove;
    uint32_t reverseOffset;
    uint32_t loopOffset;
    float crossFadeShare;
    float constantShare;
    DelayRing ring;
};

class CFx042Dsp : public CFxDsp
{
public:
    static constexpr std::size_t kParamRecMode = 32;
    static constexpr std::size_t kParamReverseTime = 33;
    static constexpr std::size_t kParamEnvelopeSelect = 34;
    static constexpr std::size_t kParamThreshold = 35;
    static constexpr std::size_t kParamResponse = 36;
    static constexpr std::size_t kParamDirectMix = 37;
    static constexpr std::size_t kLastParam = 37;

    CFx042Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx042Dsp() override;

    void process(const float* const* in, float* const* out, std::size_t n) override;
    float setCommonParam(std::size_t index, float x, std::size_t sampleOffset) override;
    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    float getDefaultParam(std::size_t index) override;
    void setSampleRate(float fs) override;
    void reset() override;
    void updateMix() override;

private:
    void writeImage();
    void updateDecay(std::size_t sampleOffset);
    void updateLength(std::size_t sampleOffset);

    std::unique_ptr<SFx042DspRamFx> work;
    float reverseTime = 222.0f;
    float response = 10.0f;
    bool inputMode = false;
    bool single = true;
};

} // namespace zorv::vortan::effect
