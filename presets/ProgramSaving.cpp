// Saving the current sound into a user slot and deleting user presets.

#include "presets/ProgramEntries.h"
#include "presets/ProgramManager.h"

#include "engine/core/VortanLibrary.h"

namespace zorv::vortan
{

bool ProgramManager::canSaveProgram() const
{
    // Only user slots have files the scan reads again: a held Init entry ("INIT") or any other
    // bank would be written where the next start never looks.
    return currentProgram != nullptr && !currentProgram->builtIn && preset_names::isUserBank(currentProgram->bank) &&
           preset_names::isKnownMode(currentProgram->mode) && preset_names::isValidNumber(currentProgram->number);
}

void ProgramManager::saveProgram()
{
    if (!canSaveProgram()) return;
    const SaveInfo info{currentProgram->name, currentProgram->author, currentProgram->characters,
                        currentProgram->categoryIndex};
    const juce::String mode = currentProgram->mode, bank = currentProgram->bank; // the slot is replaced
    writeProgram(mode, bank, currentProgram->number, info);
}

void ProgramManager::saveProgramAs(const juce::String& mode, const juce::String& bank, int64_t index,
                                   const juce::String& name, const juce::String& author)
{
    // No category comes with this request: the current entry's is kept.
    const SaveInfo info{name, author, {}, currentProgram != nullptr ? currentProgram->categoryIndex : 0};
    writeProgram(mode, bank, index, info);
}

void ProgramManager::writeProgram(const juce::String& mode, const juce::String& bank, int64_t index,
                                  const SaveInfo& info)
{
    Program saved;
    saved.file = makeProgramPath(mode, bank, index); // raises before anything changes
    saved.mode = mode;
    saved.bank = bank;
    saved.number = index;
    saved.name = info.name;
    saved.author = info.author;
    saved.characters = info.characters;
    saved.categoryIndex = std::clamp(info.categoryIndex, 0, preset_names::kCategoryCount - 1);
    saved.category = preset_names::storedCategoryName(mode, bank, saved.categoryIndex);
    saved.bankNumber = preset_names::bankNumberOf(mode, bank);
    saved.programNumber = index;

    // The document the processor writes names the current entry, so the slot takes the new
    // entry first; a write that fails puts the library back as it was.
    Program& slot = getBank(mode, bank)[static_cast<size_t>(index)];
    const Program before = slot;
    const auto current = currentProgram;
    slot = saved;
    currentProgram = &slot;
    try
    {
        writeProgramFile(slot.file, preset_names::isCombiMode(mode) ? "combi_" : "prog_", true);
    }
    catch (...)
    {
        slot = before;
        currentProgram = current;
        throw;
    }
    setEdited(false);
    notifyProgramChanged();
}

void ProgramManager::deleteProgram(const Program* entry)
{
    if (entry == nullptr) return;
    if (isInFavouritesFile(entry->mode, entry->bank, entry->number)) removeFavourite(entry);

    // Only the slot's own file inside the user folder is ever deleted.
    if (preset_names::isKnownMode(entry->mode) && preset_names::isUserBank(entry->bank) &&
        preset_names::isValidNumber(entry->number))
    {
        const juce::File slotFile = getUserFolder().getChildFile(entry->mode).getChildFile(entry->bank).getChildFile(
            juce::String::formatted(fileNameFormat, static_cast<int>(entry->number)) + preset_names::kPatchExtension);
        if (entry->file == slotFile && slotFile.existsAsFile()) slotFile.deleteFile();
    }

    if (Program* slot = findEntry(entry->mode, entry->bank, entry->number))
        makeInitEntry(*slot, preset_names::isCombiMode(slot->mode));
    engine.queueReload(preset_names::isCombiMode(entry->mode) ? 0 : 1);
}

bool ProgramManager::isLegalProgramName(const juce::String& name)
{
    return juce::File::createLegalFileName(name) == name && name.trim().isNotEmpty();
}

} // namespace zorv::vortan
