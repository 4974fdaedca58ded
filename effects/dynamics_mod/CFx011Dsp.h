#pragma once

// Type 011 "011: St. Exciter/Enhncr": a pre-equaliser, an exciter that adds a short-delay
// second difference of the signal, and an enhancer that subtracts a delayed copy of the
// opposite channel. Two delay lines at the start of the slot memory.

#include "effects/dynamics_mod/DynamicsRules.h"
#include "effects/framework/FxDsp.h"

#include <memory>

namespace zorv::vortan::effect
{

inline constexpr uint32_t kExciterLineFrames = 64;    // four floats per frame
inline constexpr uint32_t kEnhancerLineFrames = 16384; // two floats per frame

/** Work block of type 011. */
struct SFx011DspRamFx
{
    float trim[2];
    uint32_t exciterMask;
    uint32_t enhancerMask;
    int32_t enhancerDelay[2];
    uint32_t writeCounter; // counts down: older frames lie at higher indexes
    float* exciterLine;
    float* enhancerLine;
    SFilterCoefficients lowShelf[2];
    SFilterCoefficients highShelf[2];
};

class CFx011Dsp : public CFxDsp
{
public:
    static constexpr std::size_t kParamBlend = 32;
    static constexpr std::size_t kParamEmphaticPoint = 33;
    static constexpr std::size_t kParamDelayLeft = 34;
    static constexpr std::size_t kParamDelayRight = 35;
    static constexpr std::size_t kParamDepth = 36;
    static constexpr std::size_t kParamEqTrim = 37;
    static constexpr std::size_t kParamLowGain = 38;
    static constexpr std::size_t kParamHighGain = 39;
    static constexpr std::size_t kLastParam = 39;
    static constexpr std::size_t kMemoryFloats = 4 * kExciterLineFrames + 2 * kEnhancerLineFrames;

    CFx011Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~CFx011Dsp() override;

    void process(const float* const* in, float* const* out, std::size_t n) override;
    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    float getDefaultParam(std::size_t index) override;
    void setSampleRate(float fs) override;
    void reset() override;
    void updateMix() override;
    void onRouteValueChanged(std::size_t route, std::size_t sampleOffset) override;

private:
    void writeBlend(std::size_t sampleOffset);
    void writeExciterDelay(std::size_t sampleOffset);
    void writeDepth(std::size_t sampleOffset);
    void writeEnhancerDelay(int channel, std::size_t sampleOffset);
    void writeShelves(std::size_t sampleOffset);
    void attachLines();
    void clearStates();

    std::unique_ptr<SFx011DspRamFx> work;
    SShelfPreEqState preEq[2];
    float blendBase = 0.5f;
    float delayBase = 2.0f;
    float depthBase = 0.0f;
    int enhancerMs[2] = {82, 100};
    float lowGainDb = 0.0f;
    float highGainDb = 0.0f;
};

} // namespace zorv::vortan::effect
