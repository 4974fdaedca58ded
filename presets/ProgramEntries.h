#pragma once

// How the library makes its entries: the Init entry of an empty slot.

#include "presets/Program.h"

namespace zorv::vortan
{

/** "Init Combi" or "Init Program". */
inline juce::String initEntryName(bool combi)
{
    return combi ? "Init Combi" : "Init Program";
}

/** Turns an entry into an Init entry of its mode; mode, bank, number and sample names stay. */
inline void makeInitEntry(Program& entry, bool combi)
{
    entry.name = initEntryName(combi);
    entry.builtIn = false;
    entry.favourite = false;
    entry.categoryIndex = 0;
    entry.category = preset_names::storedCategoryName(entry.mode, entry.bank, 0);
    entry.characters.clear();
    entry.author = {};
    entry.bankNumber = 0;
    entry.programNumber = 0;
    entry.file = juce::File();
}

} // namespace zorv::vortan
