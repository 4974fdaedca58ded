/*
 * Runs the shared stereo delay with the configuration kStereoDelay099 and adds no behaviour here.
 */
#include "effects/delay_reverb/CFx099Dsp.h"

namespace zorv::vortan::effect
{

CFx099Dsp::CFx099Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CStereoDelayDsp(slotDelayMemory, wetOnly_, queueCapacity, kStereoDelay099)
{
}

} // namespace zorv::vortan::effect
