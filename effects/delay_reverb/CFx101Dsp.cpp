/*
 * Runs the shared stereo delay with the configuration kStereoDelay101 and adds no behaviour here.
 */
#include "effects/delay_reverb/CFx101Dsp.h"

namespace zorv::vortan::effect
{

CFx101Dsp::CFx101Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CStereoDelayDsp(slotDelayMemory, wetOnly_, queueCapacity, kStereoDelay101)
{
}

} // namespace zorv::vortan::effect
