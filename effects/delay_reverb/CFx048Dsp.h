#pragma once

// Type "048: St. AutoPanningDly": a delay line per channel with feedback and damping
// in the loop, whose two delayed signals one LFO pans across the stereo field; "LFO
// Phase" sets how the right line moves against the left one, "Panning Depth" (with its
// route) how far they travel.

#include "effects/delay_reverb/DelayLineParts.h"
#include "effects/framework/FxDsp.h"

#include <memory>

namespace zorv::vortan::effect
{

struct SFx048DspRamFx
{
    float feedbackGain[2];
    int32_t length[2];
    float highDamp;
    float lowDamp;
    DampedTap damping[2]; // the high-pass output is the delayed line and what it feeds back
    int32_t increment;
    uint32_t accumulator;
    int32_t phaseOffset;
    int32_t sine;
    float shape;
    DelayRing ring[2];
};

class CFx048Dsp : public CFxDsp
{
public:
    static constexpr std::size_t kParamDelayL = 32;
    static constexpr std::size_t kParamFeedbackL = 34;
    static constexpr std::size_t kParamHighDamp = 36;
    static constexpr std::size_t kParamLowDamp = 37;
    static constexpr std::size_t kParamWaveform = 38;
    static constexpr std::size_t kParamShape = 39;
    static constexpr std::size_t kParamFrequency = 40;
    static constexpr std::size_t kParamPhase = 41;
    static constexpr std::size_t kParamDepth = 42;
    static constexpr std::size_t kLastParam = 42;

    CFx048Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx048Dsp() override;

    void process(const float* const* in, float* const* out, std::size_t n) override;
    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    float getDefaultParam(std::size_t index) override;
    void setTempo(float bpm, std::size_t sampleOffset) override;
    void setSampleRate(float fs) override;
    void reset() override;
    void updateMix() override;
    void onRouteValueChanged(std::size_t route, std::size_t sampleOffset) override;

private:
    void writeImage();
    void updateLengths(std::size_t sampleOffset);
    void updatePanDepth(std::size_t sampleOffset);
    void updateIncrement(std::size_t sampleOffset);
    void clearLines();

    std::unique_ptr<SFx048DspRamFx> work;
    float highDamp;
    float lowDamp;
    float frequency;
    float depth;
    float delayMs[2];
};

} // namespace zorv::vortan::effect
