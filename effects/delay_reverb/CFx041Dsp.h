#pragma once

// Type "041: Early Reflections": 16 reflections spread over up to 800 ms after the pre-delay;
// it plays at once after a reset, without fade-in.

#include "effects/delay_reverb/EarlyReflections.h"

namespace zorv::vortan::effect
{

class CFx041Dsp : public CEarlyReflectionsDsp
{
public:
    CFx041Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
};

} // namespace zorv::vortan::effect
