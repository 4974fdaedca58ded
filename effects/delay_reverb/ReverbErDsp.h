#pragma once

// reverbErDsp, the room reverbs 056 "Reverb Room" and 057 "Reverb BrightRoom": the
// reverb network with a fixed peaking pre-equaliser, combs that feed one side directly
// and the other through a tap, and four early reflections read from the pre-delay
// ring ahead of the pre-delay, mixed with the reverb by "ER Level" and "Reverb Level".
// The input is trimmed with a headroom of 3.2768; after a reset the output rises from
// silence.

#include "effects/delay_reverb/ReverbNetwork.h"

namespace zorv::vortan::effect
{

class reverbErDsp : public CReverbNetworkDsp
{
public:
    static constexpr std::size_t kParamErLevel = 36;
    static constexpr std::size_t kParamReverbLevel = 37;
    static constexpr std::size_t kParamEqTrim = 38;
    static constexpr std::size_t kParamPreLeq = 39;
    static constexpr std::size_t kParamPreHeq = 40;
    static constexpr std::size_t kLastParam = 40;

    reverbErDsp(float* slotDelayMemory, bool wetOnly, const ReverbAlgorithmTable* table,
                std::size_t queueCapacity = kDefaultWriteQueueCapacity);
    ~reverbErDsp() override;

    float setOwnParam(std::size_t index, float x, float v, std::size_t sampleOffset) override;
    void setSampleRate(float fs) override;
    void reset() override;
    void updateMix() override;

private:
    void processChunk(const float* const* in, float* const* out, std::size_t n, std::size_t base) override;

    float erGain[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float reverbLevel = 0.0f;
    float peakingGain;
};

} // namespace zorv::vortan::effect
