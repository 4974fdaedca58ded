// The bank, category and attribute tables of the preset library.

#include "presets/PresetTables.h"

#include <gtest/gtest.h>

namespace zorv::vortan
{
namespace
{

// Compares the preset tables and their lookups with expected values: bank ids, category names and
// the characters of built-in presets. A bank's number is its position in its mode's list, so
// moving or inserting an id renumbers the banks after it; USER-A is 25 for programs but 14 for
// combinations. Unknown ids and indexes outside the tables must give -1, empty text or zeros
// rather than fail.
TEST(PresetTables, BankListsHoldTheIdsInOrder)
{
    ASSERT_EQ(ProgramBankList.size(), 29);
    ASSERT_EQ(CombiBankList.size(), 18);
    EXPECT_EQ(ProgramBankList.joinIntoString(" "),
              "INT-A INT-B INT-C INT-D INT-E G g(1) g(2) g(3) g(4) g(5) g(6) g(7) g(8) g(9) g(d) "
              "OPB-A OPB-B OPB-C OPB-D OPB-E OPB-F OPB-G OPB-H OPB-I USER-A USER-B USER-C USER-D");
    EXPECT_EQ(CombiBankList.joinIntoString(" "),
              "INT-A INT-B INT-C INT-D INT-E OPB-A OPB-B OPB-C OPB-D OPB-E OPB-F OPB-G OPB-H OPB-I "
              "USER-A USER-B USER-C USER-D");
    EXPECT_EQ(BankDisplayNames.size(), 29u);
    EXPECT_EQ(PresetModeNames.joinIntoString(" "), "Combi Program");
}

struct BankCase
{
    const char* mode;
    const char* bank;
    // -1 when the mode's list does not hold the bank.
    int number;
    bool user;
    bool gm;
    // Such a bank still has a number and a display name, as INT-E shows with 4 and "FACTORY E".
    bool excluded;
    const char* displayName;
};

TEST(PresetTables, BankIdsAreComparedExactly)
{
    // Some lookups take the mode and some the id alone: "G" has no number among combinations yet
    // still counts as a GM bank there. Case matters too, so "user-a" is unknown.
    const BankCase cases[] = {
        {"Program", "USER-A", 25, true, false, false, "USER A"},
        {"Combi", "USER-A", 14, true, false, false, "USER A"},
        {"Combi", "G", -1, false, true, false, "GM"},
        {"Program", "G", 5, false, true, false, "GM"},
        {"Program", "g(d)", 15, false, true, false, "GM DRUM"},
        {"Program", "user-a", -1, false, false, false, ""},
        {"Program", "INT-E", 4, false, false, true, "FACTORY E"},
        {"Combi", "INT-E", 4, false, false, true, "FACTORY E"},
        {"Combi", "OPB-I", 13, false, false, false, "OPB-PCM09"},
        {"Program", "OPB-I", 24, false, false, false, "OPB-PCM09"},
        {"Program", "../USER-A", -1, false, false, false, ""},
    };
    for (const BankCase& c : cases)
    {
        SCOPED_TRACE(juce::String(c.mode) + " " + c.bank);
        EXPECT_EQ(preset_names::bankNumberOf(c.mode, c.bank), c.number);
        EXPECT_EQ(preset_names::isKnownBank(c.mode, c.bank), c.number >= 0);
        EXPECT_EQ(preset_names::isUserBank(c.bank), c.user);
        EXPECT_EQ(preset_names::isGmBank(c.bank), c.gm);
        EXPECT_EQ(preset_names::isExcludedBuiltInBank(c.mode, c.bank), c.excluded);
        EXPECT_EQ(preset_names::bankDisplayName(c.bank), juce::String(c.displayName));
    }
}

struct CategoryCase
{
    const char* mode;
    const char* bank;
    int index;
    // Padded with spaces to 16 characters, as "Keyboard" with eight behind it; the label below is
    // the short form without padding.
    const char* name;
    const char* label;
};

TEST(PresetTables, CategoryNamesAreWholeSixteenCharacterFields)
{
    // Index 14 is the case to watch: combinations in OPB-D and OPB-E store "Favorite", while OPB-C
    // and USER-A store "Rhythmic Pattern". Indexes outside 0..15 give empty text.
    const CategoryCase cases[] = {
        {"Program", "INT-A", 0, "Keyboard        ", "KEYBOARD"},
        {"Program", "OPB-D", 14, "Hit/Arpg        ", "HIT/ARPG"},
        {"Combi", "OPB-D", 14, "Favorite        ", "RHYTHMIC"},
        {"Combi", "OPB-E", 14, "Favorite        ", "RHYTHMIC"},
        {"Combi", "OPB-C", 14, "Rhythmic Pattern", "RHYTHMIC"},
        {"Combi", "USER-A", 14, "Rhythmic Pattern", "RHYTHMIC"},
        {"Combi", "OPB-D", 13, "Complex & SE    ", "COMPLEX & SE"},
        {"Program", "INT-A", 6, "Woodwind/Reed   ", "WOOD/REED"},
        {"Combi", "INT-A", 15, "Ds/Hits         ", "Ds/HITS"},
        {"Program", "INT-A", 16, "", ""},
        {"Combi", "INT-A", -1, "", ""},
    };
    for (const CategoryCase& c : cases)
    {
        SCOPED_TRACE(juce::String(c.mode) + " " + c.bank + " " + juce::String(c.index));
        EXPECT_EQ(preset_names::storedCategoryName(c.mode, c.bank, c.index), juce::String(c.name));
        // The label lookup takes no bank, so index 14 of a combination stays "RHYTHMIC" even where
        // the stored name is "Favorite".
        EXPECT_EQ(preset_names::categoryLabel(c.mode, c.index), juce::String(c.label));
    }
}

TEST(PresetTables, CharactersOfBuiltInPresets)
{
    // Flattens a record into a vector in the order of kCharacterKeys, so the expected numbers
    // below depend on that order. Each key must be present even for a bank without records.
    auto record = [](const char* mode, const char* bank, int number)
    {
        const Characters c = preset_names::builtInCharacters(mode, bank, number);
        std::vector<int> values;
        for (const char* key : kCharacterKeys) values.push_back(c.at(key));
        return values;
    };
    EXPECT_EQ(record("Program", "INT-A", 0), (std::vector<int>{1, 1, 2, 2, 0, 0, 4}));
    EXPECT_EQ(record("Program", "INT-A", 1), (std::vector<int>{2, 1, 2, 0, 0, 0, 1}));
    EXPECT_EQ(record("Combi", "INT-A", 0), (std::vector<int>{1, 1, 2, 0, 0, 0, 4}));
    // Banks without characters and unknown names both give seven zeros, as does slot 128, one past
    // the last.
    for (const char* bank : {"g(1)", "g(9)", "USER-A", "INT-E", "nothing"})
        EXPECT_EQ(record("Program", bank, 3), std::vector<int>(7, 0)) << bank;
    EXPECT_EQ(record("Program", "INT-A", 128), std::vector<int>(7, 0));

    // Rows whose records set only their type.
    struct TypeCount
    {
        const char* bank;
        // How many of the 128 slots have type 0 to 4; 119 + 9 and 103 + 22 + 3 both make 128.
        std::array<int, 5> types;
    };
    for (const TypeCount& row : {TypeCount{"g(d)", {0, 119, 0, 0, 9}}, TypeCount{"OPB-C", {0, 103, 0, 22, 3}}})
    {
        std::array<int, 5> types{};
        for (int n = 0; n < 128; ++n)
        {
            const std::vector<int> values = record("Program", row.bank, n);
            // The type is the last value, so the six before it must be zero.
            EXPECT_EQ(std::vector<int>(values.begin(), values.end() - 1), std::vector<int>(6, 0)) << row.bank << n;
            // The clamp keeps an unexpected value from indexing outside the five counters; the
            // range check below would still report it.
            ++types[static_cast<size_t>(std::clamp(values.back(), 0, 4))];
        }
        EXPECT_EQ(types, row.types) << row.bank;
    }

    // Every value of both tables lies in its range.
    for (const char* mode : {"Program", "Combi"})
        for (const juce::String& bank : preset_names::bankListOf(mode))
            for (int n = 0; n < 128; ++n)
            {
                const std::vector<int> values = record(mode, bank.toRawUTF8(), n);
                // Index 6 is the type and may reach 4; the other six values stop at 2.
                for (size_t k = 0; k < values.size(); ++k)
                    ASSERT_TRUE(values[k] >= 0 && values[k] <= (k == 6 ? 4 : 2)) << mode << bank << n << k;
            }
}

} // namespace
} // namespace zorv::vortan
