/*
 * Hands the input back as the wet signal inside the common frame, while answering for the
 * parameters of whichever effect type it was made for. The catalogue drives both parameter steps:
 * the constructor sizes the store from it once, and an own parameter's default is looked up there
 * on request.
 */
#include "effects/framework/CFxPassThroughDsp.h"

#include "effects/framework/EffectCatalogue.h"
#include "effects/framework/ValueCurves.h"

#include <algorithm>

namespace zorv::vortan::effect
{

namespace
{

/** 32 plus the own parameters the catalogue names for the type. */
std::size_t paramCountOf(uint64_t effectType)
{
    std::size_t count = kFirstOwnParam;
    if (const EffectTypeEntry* entry = EffectCatalogue::getEntry(effectType))
        for (int32_t i = 0; i < entry->count; ++i)
        {
            // The highest index decides, not the number of entries: own parameters at 32 and 40
            // give a count of 41, gap included. A type the catalogue does not know keeps the 32
            // common ones.
            const uint8_t index = entry->params[i].dspIndex;
            if (index != kNoDspIndex && index >= kFirstOwnParam)
                count = std::max<std::size_t>(count, std::size_t{index} + 1);
        }
    return count;
}

constexpr FrameConstants kFrame{1.0f, 1.0f, false, false, FrameCrossFade::WithInput};

} // namespace

CFxPassThroughDsp::CFxPassThroughDsp(uint64_t effectType_, float* slotDelayMemory, bool wetOnly_,
                                     std::size_t queueCapacity, const ReverbAlgorithmTable* algorithmTable_)
    : CFxDsp(slotDelayMemory, wetOnly_, queueCapacity), effectType(effectType_),
      algorithmTable(algorithmTable_)
{
    setParamCount(paramCountOf(effectType));
}

void CFxPassThroughDsp::process(const float* const* in, float* const* out, std::size_t n)
{
    runFrame(in, out, n, kFrame,
             [](const FrameInput& frame, float wet[2])
             {
                 wet[0] = frame.x[0];
                 wet[1] = frame.x[1];
             });
}

float CFxPassThroughDsp::getDefaultParam(std::size_t index)
{
    if (index < kFirstOwnParam || index >= getParamCount()) return CFxDsp::getDefaultParam(index);
    const EffectParamDescriptor* d = EffectCatalogue::findByDspIndex(effectType, index);
    // An index inside a gap is within the count but has no descriptor, so its default is 0.
    if (d == nullptr) return 0.0f;
    return normalize(static_cast<float>(d->defaultValue), static_cast<float>(d->minimum),
                     static_cast<float>(d->maximum));
}

} // namespace zorv::vortan::effect
