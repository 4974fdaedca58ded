#pragma once

// Type "099: Stereo Cross Long Delay": two lines of 65536 frames, times up to 1360.0 ms, Stereo or
// Cross feedback and a spread of the image.

#include "effects/delay_reverb/StereoDelay.h"

namespace zorv::vortan::effect
{

class CFx099Dsp : public CStereoDelayDsp
{
public:
    CFx099Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
};

} // namespace zorv::vortan::effect
