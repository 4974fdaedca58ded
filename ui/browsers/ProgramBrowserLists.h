#pragma once

// What the program browser shows, without its components: the bank walk of the category view,
// the bank types, the character buttons, the favourite and search filters, the bank pictures'
// resource names and the cell and header texts. Lists hold pointers into the preset library,
// never copies, so a search keystroke over the whole library only copies pointers.

#include "presets/Program.h"

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

namespace zorv::vortan::browser
{

using ProgramList = std::vector<const Program*>;
/** A bank type name ("FACTORY", "OPB-PCM", "GM", "USER") to its bank ids, in key order. */
using BankTypeMap = std::map<juce::String, juce::StringArray>;
/** One entry per character key; 0 filters nothing on that key. */
using CharacterFilter = std::map<juce::String, int>;

/** The banks in the order the category view walks them, "INT-A" first, "USER-D" last. */
const juce::StringArray& browserBankOrder();
/** The bank types of the program and combination-timbre browsers (with "GM"). */
const BankTypeMap& programBankTypes();
/** The bank types of the combination browser (no "GM"). */
const BankTypeMap& combiBankTypes();
/** The bank-type buttons' order: "FACTORY", "OPB-PCM", "GM", "USER" ("GM" left out for
    combinations). */
juce::StringArray bankTypeButtonOrder(bool combi);

struct CharacterButton
{
    const char* label;
    const char* key;
    int value;
    bool linkedToNext; // a connector joins it to the next button
};
inline constexpr int kCharacterButtonCount = 16;
const CharacterButton& characterButton(int i);

/** Every key of kCharacterKeys present and 0. */
CharacterFilter clearedCharacterFilter();

/** The picture resource of a bank ("vortan_bank_inta_png", "vortan_bank_gm_png" for every GM
    bank); empty for a bank without one. */
juce::String bankImageName(const juce::String& bank);

/** The first bank type, in key order, whose banks hold `bank`; `current` when none does. */
juce::String findBankType(const BankTypeMap& types, const juce::String& bank, const juce::String& current);

/** The entries of one bank in library order; empty for a mode or bank the library lacks. */
ProgramList buildBankList(const ProgramLibraryState::Library& library, const juce::String& mode,
                          const juce::String& bank);

/** Every bank of the walk that the library holds, in walk order, keeping the entries of
    `categoryIndex` (-1: all) whose characters hold every non-zero filter value exactly. */
ProgramList buildCategoryList(const ProgramLibraryState::Library& library, const juce::String& mode,
                              int categoryIndex, const CharacterFilter& characters);

/** Whether the favourite and text filters are active, and the entries that pass them: the
    favourites when `favouritesOnly`, whose names contain `text` regardless of case. */
bool filtersActive(bool favouritesOnly, const juce::String& text);
ProgramList filterList(const ProgramList& base, bool favouritesOnly, const juce::String& text);

/** The bank strip's content width for n bank buttons: at least the strip's 917 points. */
int bankStripContentWidth(int banks);

/** A cell's number text: "%03d" of the stored number, plus one in the GM banks. */
juce::String cellNumberText(const Program& entry);
/** The header's number line: the bank's display name (or id) and " : %03d" of the stored
    number, without the GM offset. */
juce::String headerNumberText(const Program& entry);

} // namespace zorv::vortan::browser
