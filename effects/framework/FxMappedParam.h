#pragma once

// A parameter map entry for the effect classes that keep their own parameters by DSP
// index in a map instead of the base's value vector. Each entry knows its native
// range and default and the setter that turns a native value into the class's
// derived values at a sample offset.

#include "effects/framework/ValueCurves.h"

#include <cstddef>
#include <functional>

namespace zorv::vortan::effect
{

struct FxMappedParam
{
    float min = 0.0f;
    float max = 1.0f;
    float defaultValue = 0.0f; // native units
    float value = 0.0f;        // normalised, the value last written
    std::function<void(float nativeValue, std::size_t sampleOffset)> setter;

    /** Stores x; when a setter is present, calls it with denormalize(x, min, max). */
    void set(float x, std::size_t sampleOffset)
    {
        value = x;
        if (setter) setter(denormalize(x, min, max), sampleOffset);
    }

    /** normalize(default, min, max): what getDefaultParam reports. */
    float defaultNormalized() const { return normalize(defaultValue, min, max); }
};

} // namespace zorv::vortan::effect
