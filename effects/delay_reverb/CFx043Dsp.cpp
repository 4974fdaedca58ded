/*
 * Binds the shared L/C/R delay base class to its constants, adding no processing.
 */
#include "effects/delay_reverb/CFx043Dsp.h"

namespace zorv::vortan::effect
{

CFx043Dsp::CFx043Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CLcrDelayDsp(slotDelayMemory, wetOnly_, queueCapacity, kLcrDelay043)
{
}

} // namespace zorv::vortan::effect
