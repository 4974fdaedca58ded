#pragma once

// The write dialog's decisions, without its components: where an opened dialog points (bank
// and highlighted slot), its seven character fields, and the save record made from what the
// user typed and chose.

#include "presets/ProgramManager.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <map>

namespace zorv::vortan::save_dialog
{

/** The user banks offered as destinations, with their button texts. */
extern const std::array<const char*, 4> kUserBankLabels;

struct Destination
{
    juce::String bank;
    int slot; // -1: none highlighted
};

/** A user entry opens on its own bank and slot; no entry, a built-in one or any other (the
    held Init entry) opens on "USER-A" with no slot. */
Destination openDestination(const Program* current);

struct CharacterField
{
    const char* key;
    const char* label;
    juce::Rectangle<int> labelBounds, comboBounds;
    juce::StringArray items; // item index = stored value; 0 is "---"
};
const std::array<CharacterField, 7>& characterFields();

/** "Combi" for the combination dialog (mode 1), else "Program". */
juce::String modeName(int mode);

/** The combo item a stored value selects: -1 (nothing selected) outside the items. */
int comboIndexFor(int stored, int itemCount);

/** The record WRITE hands to the program manager: the name as typed (untrimmed), no author,
    each character as its box's selected item (-1 without a selection), the category's. */
SaveInfo makeSaveInfo(const juce::String& typedName, const std::map<juce::String, int>& characterSelections,
                      int categorySelection);

} // namespace zorv::vortan::save_dialog
