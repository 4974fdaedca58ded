/*
 * Copies a block at once, with no frame loop and no state of its own.
 */
#include "effects/dynamics_mod/CFx000Dsp.h"

#include <cstring>

namespace zorv::vortan::effect
{

CFx000Dsp::CFx000Dsp(float* slotDelayMemory, bool wetOnly_, std::size_t queueCapacity)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity)
{
}

void CFx000Dsp::process(const float* const* in, float* const* out, std::size_t n)
{
    if (wetOnly || n == 0) return;
    // A channel processed in place needs no copy, and memmove lets its input and output overlap.
    for (int c = 0; c < 2; ++c)
        if (out[c] != in[c]) std::memmove(out[c], in[c], n * sizeof(float));
}

} // namespace zorv::vortan::effect
