/*
 * Binds the kLcrDelay049 variant to CLcrDelayDsp, which does all the processing.
 */
#include "effects/delay_reverb/CFx049Dsp.h"

namespace zorv::vortan::effect
{

CFx049Dsp::CFx049Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CLcrDelayDsp(slotDelayMemory, wetOnly_, queueCapacity, kLcrDelay049)
{
}

} // namespace zorv::vortan::effect
