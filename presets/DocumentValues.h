#pragma once

// Numbers taken from documents and files: range-checked before they become integers, so a
// hostile value (1e300, -5, "huge") never reaches a cast or an index.

#include <juce_core/juce_core.h>

#include <cmath>

namespace zorv::vortan::document_values
{

/** The value truncated to an integer when it is a finite number within lo..hi, else fallback. */
inline int integer(const juce::var& value, int lo, int hi, int fallback)
{
    if (value.isVoid() || value.isUndefined() || value.isObject() || value.isArray()) return fallback;
    const double number = static_cast<double>(value);
    if (!std::isfinite(number)) return fallback;
    const double whole = std::trunc(number);
    if (whole < lo || whole > hi) return fallback;
    return static_cast<int>(whole);
}

} // namespace zorv::vortan::document_values
