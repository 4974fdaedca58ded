/*
 * Checks the table of effect categories as a whole: the types 1 to 102 must each belong to exactly
 * one category, and sample types must belong to the expected one. The test turns the list into a
 * map from type to category name, then judges completeness, ownership and the position of the
 * first and last category.
 */
#include "ui/runtime/EffectCategory.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace zorv::vortan
{
namespace
{

TEST(EffectCategory, EveryEffectTypeLiesInOneCategory)
{
    struct Case
    {
        int type;
        const char* category;
    };
    const Case cases[] = {{1, "Filter/Dynamic"},    {15, "Filter/Dynamic"},  {90, "Filter/Dynamic"},
                          {93, "Filter/Dynamic"},   {16, "Pitch/Phase Mod."}, {31, "Pitch/Phase Mod."},
                          {94, "Pitch/Phase Mod."}, {32, "Mod./Pitch Shift"}, {96, "Mod./Pitch Shift"},
                          {41, "ER/Delay"},         {97, "ER/Delay"},        {102, "ER/Delay"},
                          {52, "Reverb"},           {57, "Reverb"},          {58, "Mono-Mono Chain"},
                          {89, "Mono-Mono Chain"}};
    // A type listed twice makes emplace() return false, and the first owner stays in the map.
    std::map<int, std::string> owner;
    for (const EffectCategory& category : getEffectCategories())
        for (int type : category.effectTypes)
            EXPECT_TRUE(owner.emplace(type, category.name).second) << "type " << type << " twice";
    // The keys are integers, so 102 distinct ones between 1 and 102 leave no gap.
    EXPECT_EQ(owner.size(), 102u);
    EXPECT_EQ(owner.begin()->first, 1);
    EXPECT_EQ(owner.rbegin()->first, 102);
    for (const Case& c : cases) EXPECT_EQ(owner[c.type], c.category) << c.type;
    EXPECT_STREQ(getEffectCategories().front().name, "Filter/Dynamic");
    EXPECT_STREQ(getEffectCategories().back().name, "Mono-Mono Chain");
}

} // namespace
} // namespace zorv::vortan
