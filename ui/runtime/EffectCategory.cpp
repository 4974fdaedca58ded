/*
 * Builds the category table on the first call, expanding inclusive number ranges into explicit
 * type lists, and returns the same table from then on.
 */
#include "ui/runtime/EffectCategory.h"

namespace zorv::vortan
{

namespace
{
// Nothing is sorted here, so ranges must be passed in ascending order; {94, 94} yields the single
// type 94.
std::vector<int> types(std::initializer_list<std::pair<int, int>> ranges)
{
    std::vector<int> result;
    for (const auto& [first, last] : ranges)
        for (int type = first; type <= last; ++type) result.push_back(type);
    return result;
}
} // namespace

const std::array<EffectCategory, 6>& getEffectCategories()
{
    static const std::array<EffectCategory, 6> categories{{
        {"Filter/Dynamic", types({{1, 15}, {90, 93}})},
        {"Pitch/Phase Mod.", types({{16, 31}, {94, 94}})},
        {"Mod./Pitch Shift", types({{32, 40}, {95, 96}})},
        {"ER/Delay", types({{41, 51}, {97, 102}})},
        {"Reverb", types({{52, 57}})},
        {"Mono-Mono Chain", types({{58, 89}})},
    }};
    return categories;
}

} // namespace zorv::vortan
