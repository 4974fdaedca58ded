#pragma once

// Numbers taken from documents and files: range-checked before they become integers, so a
// hostile value (1e300, -5, "huge") never reaches a cast or an index.

#include "plugin/JsonGuard.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace zorv::vortan::document_values
{

/** The value as a double; NaN for what is no number, and for a text the framework's number
    reader could not take safely (it reads texts as well). */
inline double number(const juce::var& value)
{
    if (value.isVoid() || value.isUndefined() || value.isObject() || value.isArray()) return std::nan("");
    if (value.isString() && json_guard::check(value.toString().toStdString()) != json_guard::Verdict::ok)
        return std::nan("");
    return static_cast<double>(value);
}

/** The value truncated to an integer when it is a finite number within lo..hi, else fallback. */
inline int integer(const juce::var& value, int lo, int hi, int fallback)
{
    const double number = document_values::number(value);
    if (!std::isfinite(number)) return fallback;
    const double whole = std::trunc(number);
    if (whole < lo || whole > hi) return fallback;
    return static_cast<int>(whole);
}

/** The value as an integer clamped to lo..hi (fractions cut towards zero); lo for what is not
    a finite number. */
inline int clamped(const juce::var& value, int lo, int hi)
{
    const double v = number(value);
    if (!std::isfinite(v)) return lo;
    return static_cast<int>(std::trunc(std::clamp(v, static_cast<double>(lo), static_cast<double>(hi))));
}

} // namespace zorv::vortan::document_values
