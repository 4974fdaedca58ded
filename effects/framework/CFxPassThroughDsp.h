#pragma once

// The stand-in for an effect type whose algorithm is not built yet: the common frame
// with the identity as its algorithm. It keeps every parameter the type's catalogue
// entry names (so values read back), mixes dry and wet without the gain law (so the
// output is the input whatever Wet/Dry says, the wet part only in a master slot) and
// fades in after a reset like every other effect.

#include "effects/framework/FxDsp.h"

#include <cstdint>

namespace zorv::vortan::effect
{

struct ReverbAlgorithmTable;

class CFxPassThroughDsp : public CFxDsp
{
public:
    CFxPassThroughDsp(uint64_t effectType, float* slotDelayMemory, bool wetOnly,
                      std::size_t queueCapacity = kDefaultWriteQueueCapacity,
                      const ReverbAlgorithmTable* algorithmTable = nullptr);

    void process(const float* const* in, float* const* out, std::size_t n) override;
    float getDefaultParam(std::size_t index) override;

    uint64_t getEffectType() const { return effectType; }
    /** The reverb table the factory handed over (reverb types only). */
    const ReverbAlgorithmTable* getAlgorithmTable() const { return algorithmTable; }

private:
    uint64_t effectType;
    const ReverbAlgorithmTable* algorithmTable;
};

} // namespace zorv::vortan::effect
