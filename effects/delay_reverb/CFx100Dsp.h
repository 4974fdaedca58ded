#pragma once

// Type "100: L/C/R BPM Long Delay": three taps of a 131072-sample line set by tempo, base
// note and times.

#include "effects/delay_reverb/LcrDelay.h"

namespace zorv::vortan::effect
{

class CFx100Dsp : public CLcrDelayDsp
{
public:
    CFx100Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
};

} // namespace zorv::vortan::effect
