/*
 * Runs the shared L/C/R delay with the configuration kLcrDelay100 and adds no behaviour here.
 */
#include "effects/delay_reverb/CFx100Dsp.h"

namespace zorv::vortan::effect
{

CFx100Dsp::CFx100Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CLcrDelayDsp(slotDelayMemory, wetOnly_, queueCapacity, kLcrDelay100)
{
}

} // namespace zorv::vortan::effect
