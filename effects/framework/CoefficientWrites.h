#pragma once

// Timed writes of a whole filter section: the five coefficients of a design reach a
// section of the work block at one sample offset.

#include "effects/framework/FilterDesign.h"
#include "effects/framework/FxDsp.h"

#include <cstddef>

namespace zorv::vortan::effect
{

static_assert(sizeof(SFilterCoefficients) == 5 * sizeof(float) && offsetof(SFilterCoefficients, a2) == 4 * sizeof(float),
              "a section's coefficients are five adjacent floats");

/** Writes b0, b1, b2, a1 and a2 of `design` into `section` at the offset. The five
    travel as two queue entries that always land at the same frame: a queue too full
    for both applies its pending writes first, so the section never runs with half
    of a new design. Groups larger than one section switch whole through
    StagedCoefficients. */
inline void pushCoefficients(CFxDsp& fx, std::size_t sampleOffset, SFilterCoefficients& section,
                             const SFilterCoefficients& design)
{
    const float first[4] = {design.b0, design.b1, design.b2, design.a1};
    if (sampleOffset != 0) fx.reserveParamWrites(2);
    fx.pushParamWriteBlock(sampleOffset, reinterpret_cast<float*>(&section), first);
    fx.pushParamWrite(sampleOffset, &section.a2, design.a2);
}

/** The design to the sections of both channels. */
inline void pushCoefficients(CFxDsp& fx, std::size_t sampleOffset, SFilterCoefficients (&sections)[2],
                             const SFilterCoefficients& design)
{
    pushCoefficients(fx, sampleOffset, sections[0], design);
    pushCoefficients(fx, sampleOffset, sections[1], design);
}

/** The same value into every element of a per-channel or per-band field at the offset. */
template <std::size_t N> void pushToAll(CFxDsp& fx, std::size_t sampleOffset, float (&fields)[N], float value)
{
    for (float& f : fields) fx.pushParamWrite(sampleOffset, &f, value);
}

} // namespace zorv::vortan::effect
