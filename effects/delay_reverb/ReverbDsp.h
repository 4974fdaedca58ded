#pragma once

// reverbDsp, the hall and plate reverbs 052 "Reverb Hall", 053 "Reverb SmoothHall",
// 054 "Reverb Wet Plate" and 055 "Reverb Dry Plate": mono in, stereo out. The clipped
// input sum passes the pre-equaliser, the pre-delay and two diffusion all-passes into
// four damped feedback combs; two sets of comb taps, each through one more all-pass,
// make the left and right reverb. One class serves the four types; the factory hands
// it the type's algorithm table. The reverb has no fade-in after a reset.

#include "effects/delay_reverb/ReverbNetwork.h"

namespace zorv::vortan::effect
{

class reverbDsp : public CReverbNetworkDsp
{
public:
    static constexpr std::size_t kParamEqTrim = 36;
    static constexpr std::size_t kParamPreLeq = 37;
    static constexpr std::size_t kParamPreHeq = 38;
    static constexpr std::size_t kLastParam = 38;

    reverbDsp(float* slotDelayMemory, bool wetOnly, const ReverbAlgorithmTable* table,
              std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~reverbDsp() override;

    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    void setSampleRate(float fs) override;
    void reset() override;
    void updateMix() override;

private:
    void processChunk(const float* const* in, float* const* out, std::size_t n, std::size_t base) override;
};

} // namespace zorv::vortan::effect
