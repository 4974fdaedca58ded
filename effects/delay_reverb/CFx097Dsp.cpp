/*
 * Selects the 32-tap configuration kEarlyReflections097 for the shared early-reflections engine
 * and adds no processing.
 */
#include "effects/delay_reverb/CFx097Dsp.h"

namespace zorv::vortan::effect
{

CFx097Dsp::CFx097Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CEarlyReflectionsDsp(slotDelayMemory, wetOnly_, queueCapacity, kEarlyReflections097)
{
}

} // namespace zorv::vortan::effect
