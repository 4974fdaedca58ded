#pragma once

// Type "097: Early Reflections": 32 reflections spread over up to 1600 ms after the
// pre-delay; it fades in from silence after a reset.

#include "effects/delay_reverb/EarlyReflections.h"

namespace zorv::vortan::effect
{

class CFx097Dsp : public CEarlyReflectionsDsp
{
public:
    CFx097Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
};

} // namespace zorv::vortan::effect
