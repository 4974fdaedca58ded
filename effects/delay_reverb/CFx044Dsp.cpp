/*
 * Selects the constants for the shared stereo delay base class, adding no processing.
 */
#include "effects/delay_reverb/CFx044Dsp.h"

namespace zorv::vortan::effect
{

CFx044Dsp::CFx044Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CStereoDelayDsp(slotDelayMemory, wetOnly_, queueCapacity, kStereoDelay044)
{
}

} // namespace zorv::vortan::effect
