#pragma once

// Type "043: L/C/R Delay": three taps of a 65536-sample line set in milliseconds (up to 1360 ms).

#include "effects/delay_reverb/LcrDelay.h"

namespace zorv::vortan::effect
{

class CFx043Dsp : public CLcrDelayDsp
{
public:
    CFx043Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
};

} // namespace zorv::vortan::effect
