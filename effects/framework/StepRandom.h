#pragma once

// The step-random generator of the random filter and the random modulation types: a
// 32-bit state advanced once per frame, read like a phase (ModulationBlocks.h).

#include "effects/framework/ModulationBlocks.h"

#include <cstdint>

namespace zorv::vortan::effect
{

/** v = (v >> 1) + 4 v + 256 with an arithmetic shift, modulo 2^32. From 0 it yields 256,
    1408, 6592, 29920, 134896, 607288, ...; the same in every instance. */
struct StepRandom
{
    uint32_t state = 0;

    uint32_t next()
    {
        state = static_cast<uint32_t>(static_cast<int32_t>(state) >> 1) + 4u * state + 256u;
        return state;
    }

    /** |v * 2^-31|, 0 to 1. */
    float value() const { return lfoTriangle(state); }
};

} // namespace zorv::vortan::effect
