#pragma once

// Type "098: L/C/R Long Delay": three taps of a 131072-sample line set in milliseconds (up to 2730 ms).

#include "effects/delay_reverb/LcrDelay.h"

namespace zorv::vortan::effect
{

class CFx098Dsp : public CLcrDelayDsp
{
public:
    CFx098Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
};

} // namespace zorv::vortan::effect
