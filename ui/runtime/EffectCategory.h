#pragma once

// The six effect categories under which the editors group the effect types, in menu order.

#include <array>
#include <vector>

namespace zorv::vortan
{

struct EffectCategory
{
    const char* name;
    std::vector<int> effectTypes; // ascending
};

/** Process-wide and read-only; every effect type 1 to 102 lies in exactly one category. */
const std::array<EffectCategory, 6>& getEffectCategories();

} // namespace zorv::vortan
