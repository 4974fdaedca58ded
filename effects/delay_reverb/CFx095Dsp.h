#pragma once

// Type "095: Stereo Pitch Shifter": per channel a two-head delay-line pitch shifter
// (two read heads half a window apart, cross-faded) followed by a delay line with high
// damping and feedback taken before or after the shifter. The right channel follows
// the left's pitch or plays the mirrored interval. Pitch has a route in semitones and
// cents, the input level a second one.

#include "effects/framework/FxDsp.h"
#include "effects/framework/ModulationBlocks.h"

#include <memory>

namespace zorv::vortan::effect
{

/** The head increment per semitone -24..24 over 2^21: close to -(2^(s/12) - 1) x 2^21. */
extern const int32_t kPitchShiftTable[49];

struct SFx095DspRamFx
{
    uint32_t window;
    float preGain;
    float postGain;
    float feedbackSample[2];
    float highDamp;
    float lowPass[2];
    int32_t increment[2];
    uint32_t accumulator[2];
    int32_t delayLength[2];
    int32_t linked; // non-zero: the right heads follow the left accumulator
    float spread;
    DelayRing shifter[2];
    DelayRing delay[2];
};

class CFx095Dsp : public CFxDsp
{
public:
    static constexpr std::size_t kParamMode = 32;
    static constexpr std::size_t kParamPitch = 33;
    static constexpr std::size_t kParamFine = 34;
    static constexpr std::size_t kParamFineAmount = 35;
    static constexpr std::size_t kParamDelayL = 36;
    static constexpr std::size_t kParamDelayR = 37;
    static constexpr std::size_t kParamFeedbackPosition = 38;
    static constexpr std::size_t kParamFeedback = 39;
    static constexpr std::size_t kParamHighDamp = 40;
    static constexpr std::size_t kParamInputDepth = 41;
    static constexpr std::size_t kParamSpread = 42;
    static constexpr std::size_t kParamLrPitch = 43;
    static constexpr std::size_t kLastParam = 43;

    CFx095Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx095Dsp() override;

    void process(const float* const* in, float* const* out, std::size_t n) override;
    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    float getDefaultParam(std::size_t index) override;
    void setSampleRate(float fs) override;
    void reset() override;
    void updateMix() override;
    void onRouteSourceChanged(std::size_t route, std::size_t sampleOffset) override;
    void onRouteValueChanged(std::size_t route, std::size_t sampleOffset) override;

private:
    void writeImage();
    uint32_t windowLength() const;
    void updatePitch(std::size_t sampleOffset);
    void updateDelayLengths(std::size_t sampleOffset);
    void updateFeedbackRouting(std::size_t sampleOffset);
    void updateInputLevel(std::size_t sampleOffset);
    void clearState();

    std::unique_ptr<SFx095DspRamFx> work;
    int mode = 0;
    int pitch = -12;
    int fine = 0;
    int fineAmount = 0;
    float inputDepth = 1.0f;
    float highDamp = 0.0f;
    bool post = false;
    float feedback = 0.0f;
    int delayMs[2] = {0, 0};
};

} // namespace zorv::vortan::effect
