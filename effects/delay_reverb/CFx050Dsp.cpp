/*
 * Binds the kStereoDelay050 variant to CStereoDelayDsp, which does all the processing.
 */
#include "effects/delay_reverb/CFx050Dsp.h"

namespace zorv::vortan::effect
{

CFx050Dsp::CFx050Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CStereoDelayDsp(slotDelayMemory, wetOnly_, queueCapacity, kStereoDelay050)
{
}

} // namespace zorv::vortan::effect
