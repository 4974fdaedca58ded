#pragma once

// Effect parameter columns (0 .. 24, the position the parameter model and the editor use)
// described through the effect catalogue. A column without a descriptor uses DSP index 0.

#include "engine/params/ParameterRegistry.h"

#include <cstdint>
#include <string>

namespace zorv::vortan
{

/** The DSP index of a column of an effect type (0 when the type has no such column). */
uint8_t effectColumnDspIndex(uint64_t effectType, uint64_t column);
uint64_t getEffectParamCount(uint64_t effectType);
/** The value text of a column's value (not clamped); "N/A" without a descriptor. */
std::string getEffectColumnValueText(uint64_t effectType, uint64_t column, int32_t value);
int32_t getEffectColumnDefault(uint64_t effectType, uint64_t column);
ValueRange getEffectColumnRange(uint64_t effectType, uint64_t column);
/** The column whose packed bits contain that bit of the 16-byte block, or -1. */
int64_t findEffectColumnByBit(uint64_t effectType, uint64_t byteIndex, uint64_t bitIndex);

} // namespace zorv::vortan
