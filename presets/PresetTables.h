#pragma once

// The constant tables of the preset library: bank ids with their display names and their two
// ordered lists, the user, General MIDI and excluded banks, the mode names, the category names
// and labels, and the characters (attributes) of the built-in presets. Built once at start,
// read-only after that, safe to read from any thread.

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>

namespace zorv::vortan
{

/** The bank ids as display names, "INT-A" -> "FACTORY A" and so on (29 pairs). */
extern const std::map<juce::String, juce::String> BankDisplayNames;
/** The 29 program bank ids; the position of an id is a program's bank number. */
extern const juce::StringArray ProgramBankList;
/** The 18 combination bank ids; the position of an id is a combination's bank number. */
extern const juce::StringArray CombiBankList;
extern const juce::StringArray UserBankList;
extern const juce::StringArray GmBankList;
/** The built-in banks left out of the library and out of stepping: [0] programs, [1] combis. */
extern const std::array<juce::StringArray, 2> ExcludedBuiltInBanks;
/** "Combi" then "Program": the order in which the user folders are scanned. */
extern const juce::StringArray PresetModeNames;
extern const juce::StringArray ProgramCategoryLabels;
extern const juce::StringArray CombiCategoryLabels;

/** The seven keys of a preset's characters, in record order. */
extern const std::array<const char*, 7> kCharacterKeys;

using Characters = std::map<juce::String, int32_t>;

/** Names and checks of the preset library. Ids compare exactly: case matters. */
namespace preset_names
{
inline constexpr const char* kProgramMode = "Program";
inline constexpr const char* kCombiMode = "Combi";
/** The pseudo bank of a mode's held Init entry. */
inline constexpr const char* kInitBank = "INIT";
inline constexpr const char* kFavouritesFileName = "Favourites.json";
inline constexpr const char* kPatchExtension = ".patch";
inline constexpr int kSlotsPerBank = 128;
inline constexpr int kCategoryCount = 16;

bool isKnownMode(const juce::String& mode);
bool isCombiMode(const juce::String& mode);
/** A bank of the mode's bank list ("G" and "g(1)".."g(d)" are program banks only). */
bool isKnownBank(const juce::String& mode, const juce::String& bank);
bool isValidNumber(int64_t number);

/** The position in CombiBankList for "Combi", else in ProgramBankList; -1 when not listed. */
int bankNumberOf(const juce::String& mode, const juce::String& bank);
const juce::StringArray& bankListOf(const juce::String& mode);
bool isUserBank(const juce::String& bank);
bool isGmBank(const juce::String& bank);
bool isExcludedBuiltInBank(const juce::String& mode, const juce::String& bank);
/** Empty for an id outside BankDisplayNames. */
juce::String bankDisplayName(const juce::String& bank);

/** The stored category name of index 0..15, the whole 16-character field (trailing blanks
    kept): the program table for programs, for combinations the combination table, except the
    banks "OPB-D" and "OPB-E", whose index 14 reads "Favorite". Empty outside 0..15. */
juce::String storedCategoryName(const juce::String& mode, const juce::String& bank, int index);
/** The upper-case label of a category index; empty outside 0..15. */
juce::String categoryLabel(const juce::String& mode, int index);

/** The characters of a built-in preset: all seven keys, zero where the bank has no row. */
Characters builtInCharacters(const juce::String& mode, const juce::String& bank, int64_t number);
} // namespace preset_names

} // namespace zorv::vortan
