#pragma once

// Type 002 "002: Stereo Compressor": a feed-forward stereo compressor. A peak-hold
// detector on the clipped input feeds a smoothed gain computer with a fixed make-up gain
// per sensitivity; the signal itself passes a pre-equaliser of two first-order shelves
// and a lookahead of 28 samples at 48000 Hz (a ring at the start of the slot memory).

#include "effects/dynamics_mod/DynamicsRules.h"
#include "effects/framework/FxDsp.h"

#include <memory>

namespace zorv::vortan::effect
{

inline constexpr std::size_t kCompressorRingFrames = 256;

/** Work block of type 002 (per channel L, R). */
struct SFx002DspRamFx
{
    float trim[2];
    float wOwn[2];   // weight of the channel's own input in its detector
    float wOther[2]; // weight of the other channel's input
    float peak[2];
    float decay[2];
    float smoothed[2];
    float attack[2];
    float feedback[2];
    float makeUp[2];
    float gain[2];
    SFilterCoefficients lowShelf[2];
    SFilterCoefficients highShelf[2];
    SShelfPreEqState preEq[2];
    uint32_t writeCounter;
    uint32_t mask;
    uint32_t delay;
    float* ring;
};

class CFx002Dsp : public CFxDsp
{
public:
    static constexpr std::size_t kParamEnvelopeSelect = 32;
    static constexpr std::size_t kParamSensitivity = 33;
    static constexpr std::size_t kParamAttack = 34;
    static constexpr std::size_t kParamEqTrim = 35;
    static constexpr std::size_t kParamLowGain = 36;
    static constexpr std::size_t kParamHighGain = 37;
    static constexpr std::size_t kParamOutputLevel = 38;
    static constexpr std::size_t kLastParam = 38;

    CFx002Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx002Dsp() override;

    void process(const float* const* in, float* const* out, std::size_t n) override;
    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    float getDefaultParam(std::size_t index) override;
    void setSampleRate(float fs) override;
    void reset() override;
    void updateMix() override;
    void onRouteValueChanged(std::size_t route, std::size_t sampleOffset) override;

private:
    void writeOutputLevel(std::size_t sampleOffset);
    void writeAttack(std::size_t sampleOffset);
    void writeShelves(std::size_t sampleOffset);
    void clearStates();

    std::unique_ptr<SFx002DspRamFx> work;
    float levelBase = 0.35f;
    float attackValue = 50.0f;
    float lowGainDb = 0.0f;
    float highGainDb = 0.0f;
};

} // namespace zorv::vortan::effect
