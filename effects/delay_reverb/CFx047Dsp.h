#pragma once

// Type "047: St. Dynamic Delay": a stereo feedback delay with damping and spread whose
// output level or feedback follows the input's level. An envelope follower on the
// input sum drives a detector with hysteresis; a control value moves towards 1 while
// it is on ("Attack") and towards 0 while it is off ("Release"); "Polarity" "-" ducks
// the delay while the input plays, "+" lets it through only then.

#include "effects/delay_reverb/DelayLineParts.h"
#include "effects/framework/FxDsp.h"

#include <memory>

namespace zorv::vortan::effect
{

struct SFx047DspRamFx
{
    int32_t delay[2];
    int32_t inputDelay[2];
    float inputRead[2];
    float feedback[2];
    float highDamp;
    float lowDamp;
    DampedTap damping[2];
    float detectorGain;
    float decay;
    float envelope;
    float detector;
    float attack;
    float release;
    float control;
    float offset;
    int32_t toOutput;
    int32_t toFeedback;
    int32_t inverted;
    float spread[2];
    DelayRing main[2];
    DelayRing input[2];
};

class CFx047Dsp : public CFxDsp
{
public:
    static constexpr std::size_t kParamTarget = 32;
    static constexpr std::size_t kParamPolarity = 33;
    static constexpr std::size_t kParamThreshold = 34;
    static constexpr std::size_t kParamOffset = 35;
    static constexpr std::size_t kParamAttack = 36;
    static constexpr std::size_t kParamRelease = 37;
    static constexpr std::size_t kParamDelayL = 38;
    static constexpr std::size_t kParamFeedback = 40;
    static constexpr std::size_t kParamHighDamp = 41;
    static constexpr std::size_t kParamLowDamp = 42;
    static constexpr std::size_t kParamSpread = 43;
    static constexpr std::size_t kLastParam = 43;

    CFx047Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx047Dsp() override;

    void process(const float* const* in, float* const* out, std::size_t n) override;
    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    float getDefaultParam(std::size_t index) override;
    void setSampleRate(float fs) override;
    void reset() override;
    void updateMix() override;

private:
    void writeImage();
    void updateAttack(std::size_t sampleOffset);
    void updateRelease(std::size_t sampleOffset);
    void updateDelays(std::size_t sampleOffset);
    void clearState();

    std::unique_ptr<SFx047DspRamFx> work;
    float highDamp;
    float lowDamp;
    int attack;
    int release;
    float delayMs[2];
};

} // namespace zorv::vortan::effect
