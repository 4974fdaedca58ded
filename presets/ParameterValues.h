#pragma once

// Plain engine values into and out of the processor's parameters, for the preset managers.

#include "plugin/DSPParameter.h"

#include <algorithm>
#include <cmath>

namespace zorv::vortan::parameter_values
{

/** The normalised form of a plain value, kept inside 0..1. */
inline float normalisedFor(const DSPParameter& parameter, int plain)
{
    return std::clamp(parameter.convertTo0to1(static_cast<float>(plain)), 0.0f, 1.0f);
}

/** A plain value as the whole number the engine takes; 0 for a value that is not finite. */
inline int truncatedPlain(float plain)
{
    return std::isfinite(plain) ? static_cast<int>(std::trunc(std::clamp(plain, -2.0e9f, 2.0e9f))) : 0;
}

/** Stores a value the engine holds into the parameter without its change callback. */
inline void showEngineValue(DSPParameter& parameter, int plain)
{
    parameter.setValueFromEngine(normalisedFor(parameter, plain));
}

} // namespace zorv::vortan::parameter_values
