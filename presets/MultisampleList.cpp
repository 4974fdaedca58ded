/*
 * Builds the chooser's rows from a fixed table of sample bank ranges plus a shared list of user
 * names. MultisampleFilter::collect folds the search text once and walks the categories in order;
 * collectCategory reads the stored names of a category's groups, or hands the user category to
 * collectUserMultisamples. The user names sit behind a mutex and are copied out whole, so a row
 * loop never holds the lock.
 */
#include "presets/MultisampleList.h"

#include "engine/core/SampleTables.h"

#include <mutex>

namespace zorv::vortan
{

namespace
{
/** One run of multisamples of a category: sample bank, first index, count. */
struct Group
{
    int bank;
    int first;
    int count;
};

struct Category
{
    // Null makes multisampleCategoryName ask sampleBankName for groups[0].bank.
    const char* name; // null: the title of the first group's sample bank
    Group groups[2];
    int groupCount;
};

// The position in the table is the category number. The first 15 entries cut bank 0 into adjoining
// runs: Organ starts at 25, where Piano's 0..24 ends. Entry 20 joins banks 7 and 8 into one list
// of 113 + 80 = 193 rows.
constexpr Category kCategories[kUserMultisampleCategory] = {
    {"Piano", {{0, 0, 25}}, 1},          {"Organ", {{0, 25, 25}}, 1},        {"Mallet/Bell", {{0, 50, 25}}, 1},
    {"Woodwind", {{0, 75, 25}}, 1},      {"Brass", {{0, 100, 13}}, 1},       {"Choir", {{0, 113, 10}}, 1},
    {"String", {{0, 123, 10}}, 1},       {"Guitar", {{0, 133, 21}}, 1},      {"Bass", {{0, 154, 26}}, 1},
    {"Ethnic Plucked", {{0, 180, 15}}, 1}, {"Synth Wave", {{0, 195, 68}}, 1}, {"Single Wave", {{0, 263, 47}}, 1},
    {"SE1", {{0, 310, 38}}, 1},          {"SE2", {{0, 348, 40}}, 1},         {"Drum Wave", {{0, 388, 37}}, 1},
    {nullptr, {{2, 0, 32}}, 1},          {nullptr, {{3, 0, 39}}, 1},         {nullptr, {{4, 0, 275}}, 1},
    {nullptr, {{5, 0, 202}}, 1},         {nullptr, {{6, 0, 158}}, 1},        {nullptr, {{7, 0, 113}, {8, 0, 80}}, 2},
    {nullptr, {{9, 0, 4}}, 1},           {nullptr, {{10, 0, 78}}, 1},
};

std::mutex userNamesMutex;
juce::StringArray userNames;

/** ASCII upper case, as the chooser compares names. */
juce::String folded(const juce::String& text)
{
    juce::String out;
    for (const juce::juce_wchar c : text) out += juce::String::charToString(c >= 'a' && c <= 'z' ? c - 32 : c);
    return out;
}

/** Bank 1: the user multisamples, numbered by their slot. */
constexpr int kUserBank = 1;

void collectUserMultisamples(const juce::String& search, std::vector<MultisampleListEntry>& rows)
{
    const juce::StringArray names = getUserSampleNameList();
    for (int slot = 0; slot < names.size(); ++slot)
    {
        // Skipped names still use up their slot: the names "", "Pad", "", "Bell" give rows with
        // index 1 and 3.
        const juce::String& name = names[slot];
        if (name.isEmpty() || (search.isNotEmpty() && !folded(name).contains(search))) continue;
        rows.push_back({kUserMultisampleCategory, name, kUserBank, slot});
    }
}

void collectCategory(int category, const juce::String& search, std::vector<MultisampleListEntry>& rows)
{
    if (category == kUserMultisampleCategory)
    {
        collectUserMultisamples(search, rows);
        return;
    }
    const Category& c = kCategories[category];
    for (int g = 0; g < c.groupCount; ++g)
    {
        const Group& group = c.groups[g];
        for (int i = 0; i < group.count; ++i)
        {
            const std::string_view stored = storedMultisampleName(group.bank, group.first + i);
            const juce::String name(std::string(stored).c_str());
            // Only the name is folded here; search must arrive already folded, as collect passes
            // it.
            if (search.isNotEmpty() && !folded(name).contains(search)) continue;
            rows.push_back({category, name, group.bank, group.first + i});
        }
    }
}
} // namespace

int MultisampleFilter::collect(std::vector<MultisampleListEntry>& rows) const
{
    rows.clear();
    const juce::String search = folded(searchText);
    // A category outside 0..23 switches the limit off, so every category is listed.
    const bool one = limitToCategory && category >= 0 && category < kMultisampleCategoryCount;
    for (int c = 0; c < kMultisampleCategoryCount; ++c)
        if (!one || c == category) collectCategory(c, search, rows);
    return static_cast<int>(rows.size());
}

juce::String multisampleCategoryName(int category)
{
    // Tested before the table is read: 23 passes the range check below, but kCategories ends at
    // 22.
    if (category == kUserMultisampleCategory) return "User";
    if (category < 0 || category >= kMultisampleCategoryCount) return "---";
    const Category& c = kCategories[category];
    return c.name != nullptr ? juce::String(c.name) : juce::String(std::string(sampleBankName(c.groups[0].bank)));
}

void setUserSampleNameList(const juce::StringArray& names)
{
    const std::lock_guard<std::mutex> lock(userNamesMutex);
    userNames = names;
}

juce::StringArray getUserSampleNameList()
{
    const std::lock_guard<std::mutex> lock(userNamesMutex);
    return userNames;
}

} // namespace zorv::vortan
