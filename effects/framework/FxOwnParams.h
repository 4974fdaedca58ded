#pragma once

// The own parameters of an effect class: its range table for the indexes from 32 on
// and, where the class has one, its own Wet/Dry record. One place answers what every
// class's getDefaultParam and setParam ask of the table.

#include "effects/framework/FxDsp.h"
#include "effects/framework/ValueCurves.h"

#include <cstddef>

namespace zorv::vortan::effect
{

struct FxOwnParams
{
    const FxParamRange* ranges = nullptr;
    std::size_t count = 0;
    FxParamRange wetDry{0.0f, 100.0f, 100.0f};
    bool hasWetDry = false;

    std::size_t lastIndex() const { return kFirstOwnParam + count - 1; }
    bool owns(std::size_t index) const { return index >= kFirstOwnParam && index <= lastIndex(); }
    const FxParamRange& range(std::size_t index) const { return ranges[index - kFirstOwnParam]; }
    /** denormalize(x) over the index's native range. */
    float native(std::size_t index, float x) const
    {
        const FxParamRange& r = range(index);
        return denormalize(x, r.minimum, r.maximum);
    }
    /** denormalizeToInt(x) over the index's native range: the integer a stepped value
        (samples, steps, modes) stands for, rounded. */
    int nativeInt(std::size_t index, float x) const
    {
        const FxParamRange& r = range(index);
        return denormalizeToInt(x, r.minimum, r.maximum);
    }
    /** The native default of an own index. */
    float nativeDefault(std::size_t index) const { return range(index).defaultValue; }

    /** Below 32 the base's answer (or the class's Wet/Dry default for index 1), the
        normalised table default for the own indexes, 0 above them. */
    float defaultParam(std::size_t index, float baseDefault) const
    {
        if (index == 1 && hasWetDry) return normalize(wetDry.defaultValue, wetDry.minimum, wetDry.maximum);
        if (index < kFirstOwnParam) return baseDefault;
        if (!owns(index)) return 0.0f;
        const FxParamRange& r = range(index);
        return normalize(r.defaultValue, r.minimum, r.maximum);
    }
};

/** A class's own parameters with its Wet/Dry record {minimum, maximum, default}. */
template <std::size_t N>
constexpr FxOwnParams ownParams(const FxParamRange (&table)[N], FxParamRange wetDry)
{
    return FxOwnParams{table, N, wetDry, true};
}

/** A class's own parameters; Wet/Dry keeps the base's default. */
template <std::size_t N> constexpr FxOwnParams ownParams(const FxParamRange (&table)[N])
{
    return FxOwnParams{table, N, {0.0f, 100.0f, 100.0f}, false};
}

} // namespace zorv::vortan::effect
