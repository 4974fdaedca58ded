#pragma once

// What the dynamics, filter and equaliser type tests add to the shared effect rig:
// parameter writes in the catalogue's units and a few signal shorthands.

#include "effects/framework/EffectCatalogue.h"
#include "effects/support/EffectRig.h"
#include "support/Signal.h"

namespace zorv::vortan::effect::test
{

inline constexpr std::size_t kSecond = 48000;

/** Writes a parameter of the type in the catalogue's units (what the user sees). */
inline void show(EffectRig& rig, uint64_t type, std::size_t index, float value)
{
    rig.set(index, value, static_cast<float>(EffectCatalogue::getMin(type, index)),
            static_cast<float>(EffectCatalogue::getMax(type, index)));
}

inline double dbOf(double amplitude, double reference = 1.0)
{
    return vortan_test::toDb(amplitude / reference);
}

inline Signal tail(const Signal& s, std::size_t from)
{
    return slice(s, from, s.size());
}

/** Level of a frequency in the second half of a signal. */
inline double settledLevel(const Signal& s, double hz, double fs = 48000.0)
{
    return vortan_test::levelAt(tail(s, s.size() / 2), hz, fs);
}

} // namespace zorv::vortan::effect::test
