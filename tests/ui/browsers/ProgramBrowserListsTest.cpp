// What the program browser lists and shows, from a small library built in memory: the bank
// walk, the category and character filters, favourites and search, bank types, pictures and
// the cell and header texts.

#include "ui/browsers/ProgramBrowserLists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zorv::vortan::browser
{
namespace
{

// Without the last two arguments the program has no character values and is no favourite.
Program entry(const char* mode, const char* bank, int64_t number, const char* name, int category,
              Characters characters = {}, bool favourite = false)
{
    Program p;
    p.mode = mode;
    p.bank = bank;
    p.number = number;
    p.name = name;
    p.categoryIndex = category;
    p.characters = std::move(characters);
    p.favourite = favourite;
    return p;
}

// The outer key is the mode, the inner key the bank. The banks stand neither in walk order here
// nor would plain string order give it, as USER-D sorts before g(1); a list in the right order
// must come from the bank walk.
ProgramLibraryState::Library fixtureLibrary()
{
    ProgramLibraryState::Library lib;
    auto& programs = lib["Program"];
    programs["USER-D"] = {entry("Program", "USER-D", 0, "Last Pad", 3, {{"bright_dark", 2}}, true)};
    programs["g(1)"] = {entry("Program", "g(1)", 0, "GM Piano", 0, {{"bright_dark", 1}})};
    programs["INT-E"] = {entry("Program", "INT-E", 0, "Warm PAD", 3, {{"bright_dark", 2}, {"type", 4}})};
    programs["INT-A"] = {entry("Program", "INT-A", 0, "Grand", 0, {{"bright_dark", 1}, {"type", 1}}),
                         entry("Program", "INT-A", 1, "padded strings", 3, {{"type", 1}}, true),
                         entry("Program", "INT-A", 2, "Lead", 5, {{"bright_dark", 1}, {"fast_slow", 1}})};
    programs["INIT"] = {entry("Program", "INIT", 0, "Init", 0)}; // never walked
    lib["Combi"]["INT-A"] = {entry("Combi", "INT-A", 0, "Stack", 1)};
    return lib;
}

// The lists hold pointers, so the library they were built from must still exist when the names are
// read.
std::vector<std::string> names(const ProgramList& list)
{
    std::vector<std::string> out;
    for (const Program* p : list) out.push_back(p->name.toStdString());
    return out;
}

using Names = std::vector<std::string>;

TEST(ProgramBrowserLists, TheCategoryViewWalksTheBanksInOrder)
{
    const auto lib = fixtureLibrary();
    // Category -1 lets every category through, and the cleared filter sets no character condition.
    // INIT is in the library but not in the expected names.
    EXPECT_EQ(names(buildCategoryList(lib, "Program", -1, clearedCharacterFilter())),
              (Names{"Grand", "padded strings", "Lead", "Warm PAD", "GM Piano", "Last Pad"}));
    EXPECT_EQ(browserBankOrder().size(), 29);
    // The walk has 29 banks, so index 28 is its end.
    EXPECT_EQ(browserBankOrder()[0], "INT-A");
    EXPECT_EQ(browserBankOrder()[28], "USER-D");

    const struct
    {
        int category;
        CharacterFilter characters;
        Names expected;
    } cases[] = {
        {3, {}, {"padded strings", "Warm PAD", "Last Pad"}},
        {-1, {{"bright_dark", 2}}, {"Warm PAD", "Last Pad"}}, // entries without the key are out
        {-1, {{"bright_dark", 1}, {"type", 1}}, {"Grand"}},
        {3, {{"type", 4}}, {"Warm PAD"}},
        {7, {}, {}},
        {-1, {{"fast_slow", 0}}, {"Grand", "padded strings", "Lead", "Warm PAD", "GM Piano", "Last Pad"}},
    };
    for (const auto& c : cases)
    {
        CharacterFilter filter = clearedCharacterFilter();
        // Each case changes only its own keys of a cleared filter. All set keys must match: with
        // bright_dark 1 and type 1 Grand stays, while Lead has no type and padded strings has no
        // bright_dark. Value 0 sets no condition, so fast_slow 0 keeps all six although only Lead
        // has that key.
        for (const auto& [key, value] : c.characters) filter[key] = value;
        EXPECT_EQ(names(buildCategoryList(lib, "Program", c.category, filter)), c.expected) << c.category;
    }
    EXPECT_EQ(names(buildCategoryList(lib, "Combi", -1, clearedCharacterFilter())), Names{"Stack"});
    // A mode the library doesn't have gives an empty list, not an error.
    EXPECT_TRUE(buildCategoryList(lib, "Drums", -1, clearedCharacterFilter()).empty());
}

TEST(ProgramBrowserLists, BankListsKeepLibraryOrderAndNeverInsert)
{
    const auto lib = fixtureLibrary();
    EXPECT_EQ(names(buildBankList(lib, "Program", "INT-A")), (Names{"Grand", "padded strings", "Lead"}));
    // A bank or mode without an entry also gives an empty list, and the library still has its five
    // banks afterwards.
    EXPECT_TRUE(buildBankList(lib, "Program", "OPB-C").empty());
    EXPECT_TRUE(buildBankList(lib, "Nothing", "INT-A").empty());
    EXPECT_EQ(lib.at("Program").size(), 5u);
    // The lists point into the library.
    EXPECT_EQ(buildBankList(lib, "Program", "INT-A")[1], &lib.at("Program").at("INT-A")[1]);
}

TEST(ProgramBrowserLists, FavouriteAndSearchFilters)
{
    const auto lib = fixtureLibrary();
    // Filtering starts from the full list, and the results keep its order.
    const ProgramList base = buildCategoryList(lib, "Program", -1, clearedCharacterFilter());
    const struct
    {
        bool favourites;
        const char* text;
        bool active;
        Names expected;
    } cases[] = {
        {false, "", false, {"Grand", "padded strings", "Lead", "Warm PAD", "GM Piano", "Last Pad"}},
        {false, "pad", true, {"padded strings", "Warm PAD", "Last Pad"}},
        {true, "", true, {"padded strings", "Last Pad"}},
        {true, "LAST", true, {"Last Pad"}},
        {false, "zzz", true, {}},
        {false, "d s", true, {"padded strings"}},
    };
    for (const auto& c : cases)
    {
        // Search ignores case and finds text anywhere in the name, even across a space, as d s in
        // padded strings. Together with favourites both conditions hold: LAST leaves one of the
        // two favourites.
        EXPECT_EQ(filtersActive(c.favourites, c.text), c.active) << c.text;
        // With neither filter set, only the inactive answer is checked and filterList isn't
        // called.
        if (c.active)
        {
            EXPECT_EQ(names(filterList(base, c.favourites, c.text)), c.expected) << c.text;
        }
    }
}

TEST(ProgramBrowserLists, BankTypesAndPictures)
{
    EXPECT_EQ(findBankType(programBankTypes(), "g(d)", "FACTORY"), "GM");
    EXPECT_EQ(findBankType(programBankTypes(), "OPB-I", "FACTORY"), "OPB-PCM");
    // The last argument is the answer for a bank that no type lists, so INT-E returns whatever the
    // caller passes.
    EXPECT_EQ(findBankType(programBankTypes(), "INT-E", "USER"), "USER") << "INT-E has no type";
    EXPECT_EQ(findBankType(combiBankTypes(), "G", "FACTORY"), "FACTORY");
    EXPECT_EQ(combiBankTypes().count("GM"), 0u);
    EXPECT_EQ(bankTypeButtonOrder(false), juce::StringArray({"FACTORY", "OPB-PCM", "GM", "USER"}));
    // The flag gives the order for combinations, which have no GM type and so no GM button.
    EXPECT_EQ(bankTypeButtonOrder(true), juce::StringArray({"FACTORY", "OPB-PCM", "USER"}));
    EXPECT_EQ(programBankTypes().at("OPB-PCM").size(), 9);

    const std::pair<const char*, const char*> pictures[] = {
        {"INT-A", "vortan_bank_inta_png"}, {"INT-E", "vortan_bank_inte_png"}, {"OPB-I", "vortan_bank_opbi_png"},
        {"USER-D", "vortan_bank_userd_png"}, {"G", "vortan_bank_gm_png"}, {"g(d)", "vortan_bank_gm_png"},
        {"INIT", ""}, {"", ""}};
    // Picture names use the bank in lower case without its hyphen, INT-A giving inta; the GM banks
    // share one picture, and an unknown or empty bank gives an empty name.
    for (const auto& [bank, picture] : pictures) EXPECT_EQ(bankImageName(bank), picture) << bank;

    // No banks and four banks both give 917, so a short strip keeps a minimum width. Nine banks,
    // as many as OPB-PCM has, need 1463.
    EXPECT_EQ(bankStripContentWidth(4), 917);
    EXPECT_EQ(bankStripContentWidth(9), 1463);
    EXPECT_EQ(bankStripContentWidth(0), 917);
}

TEST(ProgramBrowserLists, CharacterButtonsAndTexts)
{
    int linked = 0;
    // Counts the buttons joined to their right neighbour, each flag adding 0 or 1.
    for (int i = 0; i < kCharacterButtonCount; ++i) linked += characterButton(i).linkedToNext ? 1 : 0;
    EXPECT_EQ(linked, 9);
    EXPECT_STREQ(characterButton(1).label, "DARK");
    EXPECT_EQ(characterButton(15).value, 4);
    EXPECT_EQ(clearedCharacterFilter().size(), 7u);

    const Program gm = entry("Program", "g(1)", 0, "GM Piano", 0);
    const Program user = entry("Program", "USER-C", 5, "Mine", 0);
    // A GM program counts from 1 in its cell but from 0 in the header, so number 0 reads 001 here
    // and 000 below. Other banks show the same number in both.
    EXPECT_EQ(cellNumberText(gm), "001");
    EXPECT_EQ(headerNumberText(gm), "GM (1) : 000");
    EXPECT_EQ(cellNumberText(user), "005");
    EXPECT_EQ(headerNumberText(user), "USER C : 005");
    // A bank name without a special form goes into the header unchanged, and an empty program name
    // doesn't matter.
    EXPECT_EQ(headerNumberText(entry("Program", "XYZ", 127, "", 0)), "XYZ : 127");
}

} // namespace
} // namespace zorv::vortan::browser
