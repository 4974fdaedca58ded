/*
 * Works out the values the write dialog starts from and the record it produces, without touching
 * any widget. On opening, the current entry gives the destination, and stored character values are
 * turned into combo items through comboIndexFor. On writing, makeSaveInfo walks the same field
 * table, so the keys shown and the keys saved stay the same set.
 */
#include "ui/browsers/ProgramSaveLogic.h"

namespace zorv::vortan::save_dialog
{

const std::array<const char*, 4> kUserBankLabels = {"USER A", "USER B", "USER C", "USER D"};

Destination openDestination(const Program* current)
{
    // All three conditions are needed: a built-in entry is not proposed as a destination even if
    // its bank is a user bank.
    if (current != nullptr && !current->builtIn && preset_names::isUserBank(current->bank))
        return {current->bank, static_cast<int>(current->number)};
    return {UserBankList[0], -1};
}

const std::array<CharacterField, 7>& characterFields()
{
    // The position of an item is the value that gets stored, so reordering or inserting items
    // would change the meaning of saved entries.
    static const std::array<CharacterField, 7> fields = {{
        {"bright_dark", "BRIGHT/DARK", {304, 96, 104, 28}, {416, 96, 140, 28}, {"---", "BRIGHT", "DARK"}},
        {"percussive_gate", "PERC./GATE", {304, 136, 104, 28}, {416, 136, 140, 28}, {"---", "PERCUSSIVE", "GATE"}},
        {"type", "TYPE", {304, 176, 104, 28}, {416, 176, 140, 28},
         {"---", "ACOUSTIC", "ELECTRIC", "ETHNIC", "SYNTHESIZED"}},
        {"fast_slow", "FAST/SLOW", {592, 96, 104, 28}, {704, 96, 140, 28}, {"---", "FAST", "SLOW"}},
        {"pitch_mod_filter_mod", "MODULATION", {592, 136, 104, 28}, {704, 136, 140, 28},
         {"---", "PITCH MOD", "FILTER MOD"}},
        {"mono_poly", "MONO/POLY", {880, 96, 104, 28}, {992, 96, 140, 28}, {"---", "MONO", "POLY"}},
        {"arp_basic_phrase", "ARPEGGIATOR", {880, 136, 104, 28}, {992, 136, 140, 28},
         {"---", "ARP BASIC", "ARP PHRASE"}},
    }};
    return fields;
}

juce::String modeName(int mode)
{
    return mode == 1 ? preset_names::kCombiMode : preset_names::kProgramMode;
}

int comboIndexFor(int stored, int itemCount)
{
    // With three items, 2 selects the last one, while 3 and -1 select nothing.
    return stored >= 0 && stored < itemCount ? stored : -1;
}

SaveInfo makeSaveInfo(const juce::String& typedName, const std::map<juce::String, int>& characterSelections,
                      int categorySelection)
{
    SaveInfo info;
    info.name = typedName;
    for (const CharacterField& field : characterFields())
    {
        const auto chosen = characterSelections.find(field.key);
        // Each field gets a key in the record. A selection missing from the map is stored as -1,
        // which stays distinct from 0, the chosen "---" item.
        info.characters[field.key] = chosen != characterSelections.end() ? chosen->second : -1;
    }
    info.categoryIndex = categorySelection;
    return info;
}

} // namespace zorv::vortan::save_dialog
