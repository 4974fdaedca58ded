#pragma once

// Type 000 "000: No Effect": what an empty slot holds. In an insert slot the output is
// an exact copy of the input; in a master slot (wet-only) the output buffers are left
// as they are, so an empty master slot adds nothing.

#include "effects/framework/FxDsp.h"

namespace zorv::vortan::effect
{

class CFx000Dsp : public CFxDsp
{
public:
    CFx000Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);

    void process(const float* const* in, float* const* out, std::size_t n) override;
};

} // namespace zorv::vortan::effect
