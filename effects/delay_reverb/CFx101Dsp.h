#pragma once

// Type "101: BPM Long Delay": two lines of 65536 frames whose lengths follow tempo, base note,
// times and an adjust of +-2.5 %; each channel feeds itself.

#include "effects/delay_reverb/StereoDelay.h"

namespace zorv::vortan::effect
{

class CFx101Dsp : public CStereoDelayDsp
{
public:
    CFx101Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
};

} // namespace zorv::vortan::effect
