// Stepping to the next or previous entry over the listed banks of a mode, optionally keeping
// to the current category.

#include "presets/ProgramManager.h"

namespace zorv::vortan
{

// Steps one slot from the entry and carries into the neighbouring listed bank of its mode; at
// either end of the list the step stays on the same slot.
const Program* ProgramManager::stepProgram(bool next, const Program* entry) const
{
    if (entry == nullptr) return nullptr;
    juce::StringArray banks;
    for (const juce::String& bank : getBankList(entry->mode))
        if (!preset_names::isExcludedBuiltInBank(entry->mode, bank)) banks.add(bank);
    // An entry whose bank is not listed steps as if it stood in the first listed bank.
    const int p = std::max(0, banks.indexOf(entry->bank));
    const int64_t n = entry->number + (next ? 1 : -1);
    int target = p;
    int64_t number = n;
    if (n < 0)
    {
        target = std::max(0, p - 1);
        number = target != p ? preset_names::kSlotsPerBank - 1 : 0;
    }
    else if (n >= preset_names::kSlotsPerBank)
    {
        target = std::min(p + 1, banks.size() - 1);
        // From slot 127, n is 128: slot 0 of the following bank, or 127 again when the bank is the
        // last.
        number = target != p ? 0 : preset_names::kSlotsPerBank - 1;
    }
    return findEntry(entry->mode, banks[target], number);
}

const Program* ProgramManager::getAdjacentProgram(bool next) const
{
    if (currentProgram == nullptr) return nullptr;
    if (!categoryLock) return stepProgram(next, currentProgram);
    const int32_t category = currentProgram->categoryIndex;
    const Program* from = currentProgram;
    for (;;)
    {
        const Program* to = stepProgram(next, from);
        if (to == nullptr) return nullptr;
        // A step that lands where it began marks the end of the banks; without this check the
        // search for the category would loop forever there.
        if (to->bank == from->bank && to->number == from->number) return currentProgram;
        if (to->categoryIndex == category) return to;
        from = to;
    }
}

} // namespace zorv::vortan
