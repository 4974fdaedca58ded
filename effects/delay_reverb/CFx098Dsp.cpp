/*
 * Runs the shared L/C/R delay with the configuration kLcrDelay098 and adds no behaviour here.
 */
#include "effects/delay_reverb/CFx098Dsp.h"

namespace zorv::vortan::effect
{

CFx098Dsp::CFx098Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CLcrDelayDsp(slotDelayMemory, wetOnly_, queueCapacity, kLcrDelay098)
{
}

} // namespace zorv::vortan::effect
