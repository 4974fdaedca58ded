// The effect-catalogue lookups the effect pages make through the engine root.

#include "engine/core/VortanLibrary.h"

#include "effects/framework/EffectCatalogue.h"

namespace zorv::vortan
{

using effect::EffectCatalogue;

// Each lookup addresses an effect parameter by effect type and column and leaves the work to
// EffectCatalogue, without engine state or a read scope.
int64_t VortanLibrary::findEffectColumnByBit(size_t effectType, size_t byteIndex, size_t bitIndex)
{
    return EffectCatalogue::findColumnByBit(effectType, byteIndex, bitIndex);
}

ValueRange VortanLibrary::getEffectColumnRange(size_t effectType, size_t column)
{
    const effect::EffectParamDescriptor* d = EffectCatalogue::findByColumn(effectType, column);
    // A column without a descriptor reports 0 to 0, so the caller gets a usable range instead of
    // an error.
    return d != nullptr ? ValueRange{d->minimum, d->maximum} : ValueRange{0, 0};
}

std::string VortanLibrary::getEffectColumnValueText(size_t effectType, size_t column, int value)
{
    bool found = false;
    bool drives = false;
    // The index in dsp counts only when found is set; drives is filled by the call but not needed
    // here.
    const uint8_t dsp = EffectCatalogue::dspIndexOfColumn(effectType, column, found, drives);
    return found ? EffectCatalogue::getValueText(effectType, dsp, value) : std::string("N/A");
}

} // namespace zorv::vortan
