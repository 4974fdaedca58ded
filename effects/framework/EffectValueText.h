#pragma once

// Display texts of effect parameter values.
//
// Every descriptor of the catalogue carries a display kind (EffectValueFormat, 0 to
// 141) that says how its value in engine units reads on the effect pages: "Dry",
// "45: 55", "1.25", "2.50k", "MIDI", "x4", "1/16", "EL84", "CMP -> WAH". The kinds
// that show a physical value go through the same curves as the effects
// (ValueCurves.h), so the text states what the effect plays.
//
// Numbers are written without the C locale (the decimal separator is always '.').

#include <cstdint>
#include <string>

namespace zorv::vortan::effect
{

/** Display kind of an effect parameter, 0 to 141. */
using EffectValueFormat = uint32_t;

inline constexpr EffectValueFormat kLastEffectValueFormat = 141;

/** Number of dynamic modulation sources ("Off" to "Tempo"). */
inline constexpr int kModulationSourceCount = 32;

/** Name of a modulation source 0..31 as the "Src" parameters show it; values above 31
    read as the last one ("Tempo"). */
const char* modulationSourceName(uint32_t source);

/** The text of an effect parameter value v (engine units) under a display kind.
    Kind 43 and every kind above 141 give the empty text. Never fails; values outside
    a kind's list read as the nearest entry. Pure and reentrant. */
std::string formatEffectValue(float v, EffectValueFormat kind);

} // namespace zorv::vortan::effect
