// The write dialog's decisions: where it opens, its character fields and the record it saves.

#include "ui/browsers/ProgramSaveLogic.h"

#include <gtest/gtest.h>

#include <set>

namespace zorv::vortan::save_dialog
{
namespace
{

// openDestination gives back a bank and a slot. Only a non-built-in entry of a USER bank keeps its
// own place, for example USER-C 17 opens on USER-C with slot 17. The other cases fall back to
// USER-A with slot -1, which is distinct from slot 0, the valid first slot.
TEST(ProgramSaveLogic, OpensOnTheCurrentUserSlotOrOnUserA)
{
    const auto make = [](const char* bank, int64_t number, bool builtIn)
    {
        Program p;
        p.bank = bank;
        p.number = number;
        p.builtIn = builtIn;
        return p;
    };
    const struct
    {
        Program entry;
        bool present;
        const char* bank;
        int slot;
    } cases[] = {
        {make("USER-C", 17, false), true, "USER-C", 17},
        {make("USER-A", 0, false), true, "USER-A", 0},
        {make("INT-B", 5, true), true, "USER-A", -1},  // factory: USER A, nothing highlighted
        {make("INIT", 9, true), true, "USER-A", -1},   // the held Init entry
        {make("INIT", 9, false), true, "USER-A", -1},
        {make("USER-B", 3, true), true, "USER-A", -1}, // built-in flag wins
        {{}, false, "USER-A", -1},                     // no current entry
    };
    for (const auto& c : cases)
    {
        // A null pointer stands for having no current entry, so the default-constructed Program of
        // the last case is used only in the failure text.
        const Destination d = openDestination(c.present ? &c.entry : nullptr);
        EXPECT_EQ(d.bank, c.bank) << c.entry.bank << " " << c.entry.number;
        EXPECT_EQ(d.slot, c.slot) << c.entry.bank << " " << c.entry.number;
    }
}

TEST(ProgramSaveLogic, CharacterFieldsCoverEveryKeyOnce)
{
    // The set ignores the order in which the fields are listed, so the comparison with
    // kCharacterKeys is about which keys occur.
    std::set<juce::String> keys;
    for (const CharacterField& f : characterFields())
    {
        keys.insert(f.key);
        EXPECT_EQ(f.items[0], "---") << f.key;
        EXPECT_EQ(f.labelBounds.getY(), f.comboBounds.getY()) << f.key;
        // Each label ends 8 pixels left of its combo box and shares its top edge.
        EXPECT_EQ(f.labelBounds.getRight() + 8, f.comboBounds.getX()) << f.key;
    }
    EXPECT_EQ(keys, std::set<juce::String>(kCharacterKeys.begin(), kCharacterKeys.end()));
    EXPECT_EQ(characterFields()[2].items.size(), 5);
}

// comboIndexFor takes a stored value and an item count. Values from 0 to count - 1 pass through,
// so with three items 2 stays 2 while 3 becomes -1.
TEST(ProgramSaveLogic, TheSaveRecordKeepsWhatWasChosen)
{
    // Stored values beyond a box's items select nothing and are saved as -1.
    EXPECT_EQ(comboIndexFor(2, 3), 2);
    EXPECT_EQ(comboIndexFor(3, 3), -1);
    EXPECT_EQ(comboIndexFor(-4, 3), -1);
    EXPECT_EQ(comboIndexFor(0, 3), 0);

    // Only three of the seven keys are given here. makeSaveInfo fills in the others with -1, so
    // the record holds an entry for each key and at() finds mono_poly.
    const SaveInfo info = makeSaveInfo("  My Pad  ", {{"bright_dark", 2}, {"type", 4}, {"fast_slow", -1}}, 11);
    EXPECT_EQ(info.name, "  My Pad  ") << "saved untrimmed, as typed";
    EXPECT_TRUE(info.author.isEmpty());
    EXPECT_EQ(info.categoryIndex, 11);
    EXPECT_EQ(info.characters.size(), 7u);
    EXPECT_EQ(info.characters.at("bright_dark"), 2);
    EXPECT_EQ(info.characters.at("type"), 4);
    EXPECT_EQ(info.characters.at("fast_slow"), -1);
    EXPECT_EQ(info.characters.at("mono_poly"), -1) << "a box without a selection";
    EXPECT_EQ(modeName(1), "Combi");
    EXPECT_EQ(modeName(0), "Program");
}

} // namespace
} // namespace zorv::vortan::save_dialog
