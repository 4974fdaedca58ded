#pragma once

// Type "050: St. BPM Delay": two lines of 32768 frames whose lengths follow tempo, base note,
// times and an adjust of +-2.5 %; each channel feeds itself.

#include "effects/delay_reverb/StereoDelay.h"

namespace zorv::vortan::effect
{

class CFx050Dsp : public CStereoDelayDsp
{
public:
    CFx050Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
};

} // namespace zorv::vortan::effect
