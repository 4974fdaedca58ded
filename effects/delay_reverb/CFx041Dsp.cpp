/*
 * Hands the shared early-reflection base class its constant set and adds no processing.
 */
#include "effects/delay_reverb/CFx041Dsp.h"

namespace zorv::vortan::effect
{

CFx041Dsp::CFx041Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CEarlyReflectionsDsp(slotDelayMemory, wetOnly_, queueCapacity, kEarlyReflections041)
{
}

} // namespace zorv::vortan::effect
