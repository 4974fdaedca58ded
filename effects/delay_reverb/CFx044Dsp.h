#pragma once

// Type "044: Stereo/Cross Delay": two lines of 32768 frames, times up to 680.0 ms, Stereo or Cross
// feedback and a spread of the image; the line input is held within -1..+1.

#include "effects/delay_reverb/StereoDelay.h"

namespace zorv::vortan::effect
{

class CFx044Dsp : public CStereoDelayDsp
{
public:
    CFx044Dsp(float* slotDelayMemory, bool wetOnly, std::size_t queueCapacity = kDefaultWriteQueueCapacity);
};

} // namespace zorv::vortan::effect
