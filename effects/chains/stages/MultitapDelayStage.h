#pragma once

// The multitap delay stage: one ring of 32768 floats written through a clip and a
// one-pole high-damping low-pass; Tap 2 is fed back, Tap 1 only heard, and the taps
// are mixed with the stage input by "Mt.Delay Wet/Dry".

#include "effects/chains/ChainFrame.h"
#include "effects/framework/ModulationBlocks.h"

namespace zorv::vortan::effect
{

enum class TapTimeCurve
{
    Long,  // 0..138: 1 ms steps to 49, 5 ms to 295, 10 ms to 680
    Short, // 0..123: 1 ms steps to 49, 5 ms to 145, 10 ms to 680
};

/** Milliseconds of a normalised tap-time value on its curve (rounded to its step first). */
float tapTimeMs(TapTimeCurve curve, float x);

struct MultitapConfig
{
    TapTimeCurve curve = TapTimeCurve::Long;
    bool clipInput = true;
    float feedbackScale = 1.0f; // 2 where "Feedback (Tap2)" runs -50..50
};

class MultitapDelayStage final : public ChainStage
{
public:
    enum Param
    {
        kTap1Time,  // "Tap1 Time [msec]"
        kTap1Level, // "Tap1 Level"
        kTap2Time,  // "Tap2 Time [msec]"
        kFeedback,  // "Feedback (Tap2)"
        kHighDamp,  // "High Damp [%]"
        kWetDry,    // "Mt.Delay Wet/Dry" 0..100
    };

    static constexpr uint32_t kRingLength = 32768;

    MultitapDelayStage(float* ring, MultitapConfig config);

    float writeParam(CFxChainDsp& fx, int local, float v, float x, std::size_t sampleOffset) override;
    void updateSampleRate(CFxChainDsp& fx) override;
    void clear() override;

    float process(float u)
    {
        float s = feedbackSample * feedback + u;
        if (config.clipInput) s = std::clamp(s, -1.0f, kRingInputCeiling);
        ring.write(dampedStage(damping, s, damp));
        const float t2 = ring.at(static_cast<uint32_t>(tap2));
        const float t1 = ring.at(static_cast<uint32_t>(tap1));
        feedbackSample = t2;
        return (t1 * tap1Level + t2) * wet + u * dry;
    }

private:
    int32_t tapSamples(CFxChainDsp& fx, float x) const;

    DelayRing ring;
    MultitapConfig config;
    float highDampValue = 100.0f;
    int32_t tap1 = 0;
    int32_t tap2 = 0;
    float tap1Level = 0.3f;
    float feedback = 0.0f;
    float damp = 1.0f; // "High Damp [%]" / 100
    float wet = 0.75f;
    float dry = 0.75f;
    float damping = 0.0f;
    float feedbackSample = 0.0f;
};

} // namespace zorv::vortan::effect
