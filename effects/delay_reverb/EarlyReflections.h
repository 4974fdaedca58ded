#pragma once

// The early-reflection pattern shared by types 041 and 097: the clipped input sum,
// trimmed, passes a low and a high shelf into a long ring; a fixed pattern of taps
// spread over "ER Time" after "Pre Delay", each with a gain from the pattern "Type"
// chooses, is summed, diffused by two all-passes and given one more all-pass per side.
// 097 has 32 taps, up to 1600 ms and the frame's ramps; 041 has 16 taps, up to 800 ms,
// and plays at once after a reset.

#include "effects/framework/FilterDesign.h"
#include "effects/framework/FxDsp.h"
#include "effects/framework/FxOwnParams.h"
#include "effects/framework/ModulationBlocks.h"

#include <memory>

namespace zorv::vortan::effect
{

inline constexpr int kMaxReflectionTaps = 32;

/** The 32 tap time factors n / 32768 of the pattern. */
extern const int16_t kReflectionTapFactors[kMaxReflectionTaps];

struct EarlyReflectionsConfig
{
    int tapCount;       // 32, or 16 taking the odd-numbered factors
    const int16_t (*gainRows)[kMaxReflectionTaps]; // four rows of tapCount values
    float gainDivisor;  // n / divisor / 3
    std::size_t mainRingLength;
    float allpassGain[4]; // A, B, C, D
    bool frameRamps;
    FxOwnParams params;
};

extern const EarlyReflectionsConfig kEarlyReflections041;
extern const EarlyReflectionsConfig kEarlyReflections097;

struct SEarlyReflectionsRamFx
{
    float trimGain;
    SFilterCoefficients shelf[2]; // low, high
    float x1;                     // the last mono input
    float y1[2];                  // the last low-shelf and high-shelf outputs
    int32_t tapDelay[kMaxReflectionTaps];
    float tapGain[kMaxReflectionTaps];
    int32_t allpassDelay[4];
    float allpassGain[4];
    DelayRing main;
    DelayRing allpass[4];
};

class CEarlyReflectionsDsp : public CFxDsp
{
public:
    static constexpr std::size_t kParamType = 32;
    static constexpr std::size_t kParamErTime = 33;
    static constexpr std::size_t kParamPreDelay = 34;
    static constexpr std::size_t kParamEqTrim = 35;
    static constexpr std::size_t kParamPreLeq = 36;
    static constexpr std::size_t kParamPreHeq = 37;
    static constexpr std::size_t kLastParam = 37;

    CEarlyReflectionsDsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity,
                         const EarlyReflectionsConfig& config);
    ~CEarlyReflectionsDsp() override;

    void process(const float* const* in, float* const* out, std::size_t n) override;
    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    float getDefaultParam(std::size_t index) override;
    void setSampleRate(float fs) override;
    void reset() override;
    void updateMix() override;

    /** Floats of slot memory the rings use from its start. */
    std::size_t memoryFloats() const { return config.mainRingLength + 4 * 2048; }

private:
    void writeImage();
    void attachRings();
    void updateTaps();
    void updateShelf(int k, std::size_t sampleOffset);
    void clearState();

    const EarlyReflectionsConfig config;
    std::unique_ptr<SEarlyReflectionsRamFx> work;
    float cornerCoeff[2] = {0.0f, 0.0f};
    float shelfGainDb[2] = {0.0f, 0.0f};
    float preDelayMs = 0.0f;
    float erTimeMs = 110.0f;
};

} // namespace zorv::vortan::effect
