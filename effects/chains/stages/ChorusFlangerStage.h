#pragma once

// The chorus/flanger stage: a delay ring read at a delay that a triangle or parabolic
// LFO sweeps between a base delay and base delay + depth, with feedback, its own
// wet/dry pair and a second output that can carry the inverted tap ("WetInv").

#include "effects/chains/ChainFrame.h"
#include "effects/framework/ModulationBlocks.h"

namespace zorv::vortan::effect
{

enum class RingInputClip
{
    None,
    BelowOne, // -1..0.99999994
    Unit,     // -1..1
};

struct ChorusFlangerConfig
{
    RingInputClip clip = RingInputClip::BelowOne;
    bool feedbackFromOutput = false; // feeds the stage output back instead of the tap
};

class ChorusFlangerStage final : public ChainStage
{
public:
    enum Param
    {
        kRate,       // "LFO Frequency [Hz]" 1..230
        kWaveform,   // "LFO Waveform": 0 triangle, 1 sine
        kDelayTime,  // "Delay Time [msec]" 0..115
        kDepth,      // "Depth" 0..100
        kFeedback,   // "Feedback" -100..100
        kWetDry,     // "Cho/Flng Wet/Dry" -100..100
        kOutputMode, // "Output Mode": 1 inverts the tap in the second output
    };

    static constexpr uint32_t kRingLength = 4096;

    ChorusFlangerStage(float* ring, ChorusFlangerConfig config);

    float writeParam(CFxChainDsp& fx, int local, float v, float x, std::size_t sampleOffset) override;
    void updateSampleRate(CFxChainDsp& fx) override;
    void clear() override;

    /** The second output of the last frame (the right channel where the stage is last). */
    float second() const { return secondOut; }

    /** x: the stage input (the dry signal); xEq: what enters the ring (x, or x through
        a pre-equaliser). Returns the first output. */
    float process(float x, float xEq)
    {
        phase += static_cast<uint32_t>(increment);
        const float s = lfoWave(triangle == 0, phase);
        float r = xEq + feedback * (config.feedbackFromOutput ? firstOut : tap);
        if (config.clip == RingInputClip::BelowOne)
            r = std::clamp(r, -1.0f, kRingInputCeiling);
        else if (config.clip == RingInputClip::Unit)
            r = std::clamp(r, -1.0f, 1.0f);
        ring.write(r);
        // Sized for the longest sweep at 48000 Hz; at higher rates the read is held
        // inside the ring instead of wrapping.
        tap = ring.read(std::min(s * depth + baseDelay, static_cast<float>(kRingLength - 2)));
        firstOut = wet * tap + dry * x;
        secondOut = wet * (invert != 0 ? -tap : tap) + dry * x;
        return firstOut;
    }

private:
    void queueRate(CFxChainDsp& fx, std::size_t sampleOffset);
    void queueDepth(CFxChainDsp& fx, std::size_t sampleOffset);

    DelayRing ring;
    ChorusFlangerConfig config;
    float rateValue = 25.0f;
    float depthValue = 50.0f;
    int32_t increment = 0;
    int32_t triangle = -1;
    int32_t invert = 0;
    float baseDelay = 1.0f;
    float depth = 240.0f;
    float feedback = -0.5f;
    float wet = 0.75f;
    float dry = 0.75f;
    uint32_t phase = 0;
    float tap = 0.0f;
    float firstOut = 0.0f;
    float secondOut = 0.0f;
};

} // namespace zorv::vortan::effect
