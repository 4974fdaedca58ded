/*
 * Answers questions about an effect column by turning it into a DSP index and asking the effect
 * catalogue under that index. Text, default and range share this step, so they use the same
 * descriptor.
 */
#include "engine/params/EffectColumns.h"

#include "effects/framework/EffectCatalogue.h"

namespace zorv::vortan
{

using effect::EffectCatalogue;

uint8_t effectColumnDspIndex(uint64_t effectType, uint64_t column)
{
    bool found = false;
    bool mapped = false;
    const uint8_t dsp = EffectCatalogue::dspIndexOfColumn(effectType, column, found, mapped);
    // Only found decides: an unknown column falls back to index 0, so its default and range are
    // those the catalogue gives for index 0.
    return found ? dsp : 0;
}

uint64_t getEffectParamCount(uint64_t effectType)
{
    return EffectCatalogue::getParamCount(effectType);
}

std::string getEffectColumnValueText(uint64_t effectType, uint64_t column, int32_t value)
{
    return EffectCatalogue::getValueText(effectType, effectColumnDspIndex(effectType, column), value);
}

int32_t getEffectColumnDefault(uint64_t effectType, uint64_t column)
{
    return EffectCatalogue::getDefault(effectType, effectColumnDspIndex(effectType, column));
}

ValueRange getEffectColumnRange(uint64_t effectType, uint64_t column)
{
    const uint8_t dsp = effectColumnDspIndex(effectType, column);
    return {EffectCatalogue::getMin(effectType, dsp), EffectCatalogue::getMax(effectType, dsp)};
}

int64_t findEffectColumnByBit(uint64_t effectType, uint64_t byteIndex, uint64_t bitIndex)
{
    // Works on packed bits, so no DSP index is needed.
    return EffectCatalogue::findColumnByBit(effectType, byteIndex, bitIndex);
}

} // namespace zorv::vortan
