#pragma once

// Type "049: L/C/R BPM Delay": three taps of a line over the whole slot memory, set by tempo,
// base note and times; it plays without fade-in and input or output ramps.

#include "effects/delay_reverb/LcrDelay.h"

namespace zorv::vortan::effect
{

class CFx049Dsp : public CLcrDelayDsp
{
public:
    CFx049Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
};

} // namespace zorv::vortan::effect
