#pragma once

// ADAPTER: engine-root operations the processor needs that VortanLibrary does not offer
// (yet). Each one is built here from what the engine and the effect catalogue do offer;
// when the engine root grows the operation, the call site switches to it and the function
// here goes.

#include "effects/framework/EffectCatalogue.h"
#include "engine/core/VortanLibrary.h"

#include <algorithm>
#include <string>

namespace zorv::vortan::engine_adapter
{

/** The number of parameter columns of an effect type. */
inline int getEffectParamCount(int effectType)
{
    return effectType < 0
               ? 0
               : static_cast<int>(effect::EffectCatalogue::getParamCount(static_cast<uint64_t>(effectType)));
}

/** The default of an effect type's column (0 when the column is not found). */
inline int getEffectColumnDefault(int effectType, int column)
{
    if (effectType < 0 || column < 0) return 0;
    const auto* descriptor = effect::EffectCatalogue::findByColumn(static_cast<uint64_t>(effectType),
                                                                   static_cast<uint64_t>(column));
    return descriptor != nullptr ? descriptor->defaultValue : 0;
}

/** The global MIDI channel 0..15. */
inline int getGlobalChannel(const VortanLibrary& engine)
{
    return std::clamp(engine.getGlobalParameter(0), 0, 15);
}

} // namespace zorv::vortan::engine_adapter
