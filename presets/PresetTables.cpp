/*
 * Keeps the bank and category tables of the presets and answers questions about them. The program
 * and combination lists, the category labels and the display names are derived once at start-up
 * from two constant tables, and the preset_names functions look things up in them. A bank's number
 * is its position in the list of its mode, so programs and combinations can number the same bank
 * differently. The derived lists are dynamically initialised globals: a global in another source
 * file must not read them during its own initialisation.
 */
#include "presets/PresetTables.h"

#include "engine/params/BuiltinBanks.h"

#include <algorithm>
#include <vector>

namespace zorv::vortan
{

namespace
{
/** One bank id: its display name and its position in the two ordered lists (-1: not listed). */
struct BankRow
{
    const char* id;
    const char* displayName;
    int programPosition;
    int combiPosition;
};

// The positions in each column must be unique and without gaps, 0 to 28 for programs and 0 to 17
// for combinations: listOf sorts by them, and the index in its result serves as the bank number. A
// gap would shift the banks after it.
constexpr BankRow kBanks[] = {
    {"INT-A", "FACTORY A", 0, 0},   {"INT-B", "FACTORY B", 1, 1},   {"INT-C", "FACTORY C", 2, 2},
    {"INT-D", "FACTORY D", 3, 3},   {"INT-E", "FACTORY E", 4, 4},   {"G", "GM", 5, -1},
    {"g(1)", "GM (1)", 6, -1},      {"g(2)", "GM (2)", 7, -1},      {"g(3)", "GM (3)", 8, -1},
    {"g(4)", "GM (4)", 9, -1},      {"g(5)", "GM (5)", 10, -1},     {"g(6)", "GM (6)", 11, -1},
    {"g(7)", "GM (7)", 12, -1},     {"g(8)", "GM (8)", 13, -1},     {"g(9)", "GM (9)", 14, -1},
    {"g(d)", "GM DRUM", 15, -1},    {"OPB-A", "OPB-PCM01", 16, 5},  {"OPB-B", "OPB-PCM02", 17, 6},
    {"OPB-C", "OPB-PCM03", 18, 7},  {"OPB-D", "OPB-PCM04", 19, 8},  {"OPB-E", "OPB-PCM05", 20, 9},
    {"OPB-F", "OPB-PCM06", 21, 10}, {"OPB-G", "OPB-PCM07", 22, 11}, {"OPB-H", "OPB-PCM08", 23, 12},
    {"OPB-I", "OPB-PCM09", 24, 13}, {"USER-A", "USER A", 25, 14},   {"USER-B", "USER B", 26, 15},
    {"USER-C", "USER C", 27, 16},   {"USER-D", "USER D", 28, 17},
};

/** Category index -> program name, program label, combination name, combination label. */
struct CategoryRow
{
    const char* programName;
    const char* programLabel;
    const char* combiName;
    const char* combiLabel;
};

// The row number is the category index, in the labels as well as in the stored names, so
// reordering rows changes the meaning of saved indices.
constexpr CategoryRow kCategories[16] = {
    {"Keyboard", "KEYBOARD", "Keyboard", "KEYBOARD"},
    {"Organ", "ORGAN", "Organ", "ORGAN"},
    {"Bell/Mallet", "BELL/MALLET", "Bell/Mallet/Perc", "BELL/MALLET/PERC"},
    {"Strings", "STRINGS", "Strings", "STRINGS"},
    {"Vocal/Airy", "VOCAL/AIRY", "BrassReed", "BRASS REED"},
    {"Brass", "BRASS", "Orchestral", "ORCHESTRAL"},
    {"Woodwind/Reed", "WOOD/REED", "World", "WORLD"},
    {"Guitar/Plucked", "GUITAR/PLUCKED", "Guitar/Plucked", "GUITAR/PLUCKED"},
    {"Bass", "BASS", "Pads", "PADS"},
    {"SlowSynth", "SLOW SYNTH", "Motion Synth", "MOTION SYNTH"},
    {"FastSynth", "FAST SYNTH", "Synth", "SYNTH"},
    {"LeadSynth", "LEAD SYNTH", "LeadSplits", "LEAD SPLITS"},
    {"MotionSynth", "MOTION SYNTH", "BassSplits", "BASS SPLITS"},
    {"SE", "SE", "Complex & SE", "COMPLEX & SE"},
    {"Hit/Arpg", "HIT/ARPG", "Rhythmic Pattern", "RHYTHMIC"},
    {"Drums", "DRUMS", "Ds/Hits", "Ds/HITS"},
};
/** The one entry in which the third table of stored names differs from the combination table. */
constexpr int kAlternativeCategoryIndex = 14;
// Stands in for "Rhythmic Pattern" in OPB-D and OPB-E. The banks are given by position below, so
// those numbers must follow when combination positions in kBanks change.
constexpr const char* kAlternativeCategoryName = "Favorite";
/** The combination banks (positions in CombiBankList) that take the third table. */
constexpr int kAlternativeTableBanks[] = {8, 9};

// Names are filled up to this length but not cut. "Rhythmic Pattern" and "Bell/Mallet/Perc"
// already use all 16 characters.
constexpr int kCategoryNameLength = 16;

// Drops the rows with position -1 and sorts the rest. For combinations the GM rows fall out, so
// OPB-A at 5 directly follows INT-E at 4.
template <typename Pick>
juce::StringArray listOf(Pick pick)
{
    std::vector<std::pair<int, const char*>> placed;
    for (const BankRow& row : kBanks)
        if (const int position = pick(row); position >= 0) placed.emplace_back(position, row.id);
    std::sort(placed.begin(), placed.end());
    juce::StringArray list;
    for (const auto& entry : placed) list.add(entry.second);
    return list;
}

template <typename Pick>
juce::StringArray labelsOf(Pick pick)
{
    juce::StringArray labels;
    for (const CategoryRow& row : kCategories) labels.add(pick(row));
    return labels;
}

std::map<juce::String, juce::String> displayNames()
{
    std::map<juce::String, juce::String> names;
    for (const BankRow& row : kBanks) names.emplace(row.id, row.displayName);
    return names;
}
} // namespace

const std::map<juce::String, juce::String> BankDisplayNames = displayNames();
const juce::StringArray ProgramBankList = listOf([](const BankRow& r) { return r.programPosition; });
const juce::StringArray CombiBankList = listOf([](const BankRow& r) { return r.combiPosition; });
const juce::StringArray UserBankList{"USER-A", "USER-B", "USER-C", "USER-D"};
const juce::StringArray GmBankList{"G",    "g(1)", "g(2)", "g(3)", "g(4)", "g(5)",
                                   "g(6)", "g(7)", "g(8)", "g(9)", "g(d)"};
// Programs are at 0 and combinations at 1, as isExcludedBuiltInBank indexes it. PresetModeNames
// has the opposite order, so an index for one does not fit the other.
const std::array<juce::StringArray, 2> ExcludedBuiltInBanks{juce::StringArray{"INT-E"}, juce::StringArray{"INT-E"}};
const juce::StringArray PresetModeNames{"Combi", "Program"};
const juce::StringArray ProgramCategoryLabels = labelsOf([](const CategoryRow& r) { return r.programLabel; });
const juce::StringArray CombiCategoryLabels = labelsOf([](const CategoryRow& r) { return r.combiLabel; });

// builtInCharacters stores record[k] under key k, so this order must stay that of the values in
// AttributeRecord.
const std::array<const char*, 7> kCharacterKeys = {"bright_dark",          "fast_slow",        "mono_poly",
                                                   "percussive_gate",      "pitch_mod_filter_mod",
                                                   "arp_basic_phrase",     "type"};

namespace preset_names
{

bool isKnownMode(const juce::String& mode)
{
    return mode == kProgramMode || mode == kCombiMode;
}

bool isCombiMode(const juce::String& mode)
{
    return mode == kCombiMode;
}

bool isKnownBank(const juce::String& mode, const juce::String& bank)
{
    // The mode is tested separately because bankNumberOf takes any word other than the combination
    // mode as program.
    return isKnownMode(mode) && bankNumberOf(mode, bank) >= 0;
}

bool isValidNumber(int64_t number)
{
    return number >= 0 && number < kSlotsPerBank;
}

const juce::StringArray& bankListOf(const juce::String& mode)
{
    return isCombiMode(mode) ? CombiBankList : ProgramBankList;
}

// Gives -1 for a bank the mode does not have: USER-A is 25 for programs and 14 for combinations,
// while G is 5 and -1.
int bankNumberOf(const juce::String& mode, const juce::String& bank)
{
    // StringArray::indexOf compares exactly unless told otherwise.
    return bankListOf(mode).indexOf(bank);
}

bool isUserBank(const juce::String& bank)
{
    return UserBankList.contains(bank);
}

bool isGmBank(const juce::String& bank)
{
    return GmBankList.contains(bank);
}

bool isExcludedBuiltInBank(const juce::String& mode, const juce::String& bank)
{
    return ExcludedBuiltInBanks[isCombiMode(mode) ? 1 : 0].contains(bank);
}

juce::String bankDisplayName(const juce::String& bank)
{
    const auto found = BankDisplayNames.find(bank);
    return found != BankDisplayNames.end() ? found->second : juce::String();
}

// Combination category 14 gives "Favorite" and 8 blanks in OPB-D, but "Rhythmic Pattern" in INT-A.
// For programs the bank plays no part: category 8 is "Bass" and 12 blanks. An index out of range
// gives an empty string without padding.
juce::String storedCategoryName(const juce::String& mode, const juce::String& bank, int index)
{
    if (index < 0 || index >= kCategoryCount) return {};
    const CategoryRow& row = kCategories[index];
    juce::String name = row.programName;
    if (isCombiMode(mode))
    {
        name = row.combiName;
        const int position = CombiBankList.indexOf(bank);
        for (const int alternative : kAlternativeTableBanks)
            if (position == alternative && index == kAlternativeCategoryIndex) name = kAlternativeCategoryName;
    }
    return name.paddedRight(' ', kCategoryNameLength);
}

// Unlike the stored name, the label is not padded and does not depend on the bank: category 14
// reads RHYTHMIC in OPB-D, too.
juce::String categoryLabel(const juce::String& mode, int index)
{
    if (index < 0 || index >= kCategoryCount) return {};
    return (isCombiMode(mode) ? CombiCategoryLabels : ProgramCategoryLabels)[index];
}

Characters builtInCharacters(const juce::String& mode, const juce::String& bank, int64_t number)
{
    // The rows are held by the built-in banks in the engine's own bank numbering, which the
    // first positions of the two bank lists follow; user banks have no row.
    const bool combi = isCombiMode(mode);
    const int engineBank = bankNumberOf(mode, bank);
    const int engineBankCount = combi ? kCombinationBankCount : kProgramBankCount;
    // An entry the built-in banks do not have keeps this initial record, so the result still holds
    // all seven keys.
    AttributeRecord record{};
    // The number is tested as int64_t before the cast to int, which could otherwise fold a huge
    // value into the valid range.
    if (engineBank >= 0 && engineBank < engineBankCount && isValidNumber(number))
        record = BuiltinBanks::instance().attributes(combi ? 0 : 1, engineBank, static_cast<int>(number));
    Characters characters;
    for (size_t k = 0; k < kCharacterKeys.size(); ++k) characters[kCharacterKeys[k]] = record[k];
    return characters;
}

} // namespace preset_names

} // namespace zorv::vortan
