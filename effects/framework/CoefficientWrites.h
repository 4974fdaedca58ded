#pragma once

// Timed writes of a whole filter section: the five coefficients of a design reach a
// section of the work block at one sample offset.

#include "effects/framework/FilterDesign.h"
#include "effects/framework/FxDsp.h"

namespace zorv::vortan::effect
{

/** Writes b0, b1, b2, a1 and a2 of `design` into `section` at the offset. */
inline void pushCoefficients(CFxDsp& fx, std::size_t sampleOffset, SFilterCoefficients& section,
                             const SFilterCoefficients& design)
{
    fx.pushParamWrite(sampleOffset, &section.b0, design.b0);
    fx.pushParamWrite(sampleOffset, &section.b1, design.b1);
    fx.pushParamWrite(sampleOffset, &section.b2, design.b2);
    fx.pushParamWrite(sampleOffset, &section.a1, design.a1);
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
