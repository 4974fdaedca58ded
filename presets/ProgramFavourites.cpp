// Favourites: "Favourites.json" (mode -> bank -> slot numbers in the order added) and the
// favourite flag of each entry, which mirrors it.

#include "presets/DocumentValues.h"
#include "presets/ProgramManager.h"

namespace zorv::vortan
{

namespace
{
/** The bank's array of the file's object, or null. */
const juce::Array<juce::var>* bankArray(const juce::var& favourites, const juce::String& mode, const juce::String& bank)
{
    const juce::var byMode = favourites[juce::Identifier(mode)];
    // A juce::var holding an array also answers true to isObject(), so arrays have to be ruled out
    // separately.
    if (!byMode.isObject() || byMode.isArray()) return nullptr;
    // The pointer leads into data that the caller's var keeps alive by reference count, so it must
    // not be used after that var is gone.
    return byMode[juce::Identifier(bank)].getArray();
}

/** A slot number of the file; -1 for texts, other values and numbers out of range. */
int slotNumber(const juce::var& element)
{
    // The type is tested first because a var would also convert a text or a bool to a number.
    if (!element.isInt() && !element.isInt64() && !element.isDouble()) return -1;
    return document_values::integer(element, 0, preset_names::kSlotsPerBank - 1, -1);
}

// The test for 0 or more matters when number is -1: without it an unusable element, which
// slotNumber also reports as -1, would count as a match.
bool holdsNumber(const juce::Array<juce::var>* numbers, int64_t number)
{
    if (numbers == nullptr) return false;
    for (const juce::var& element : *numbers)
        if (slotNumber(element) >= 0 && slotNumber(element) == number) return true;
    return false;
}

// juce::Identifier must not be built from an empty text, so the lookups test their ids with this
// first.
bool isIdentifier(const juce::String& text)
{
    return text.isNotEmpty();
}
} // namespace

juce::File ProgramManagerBase::getFavouritesFile() const
{
    return sharedLibrary().settingsFolder.getChildFile(preset_names::kFavouritesFileName);
}

// The result is an object in every case, a new empty one if the root is anything else, so callers
// can set properties on it without a check.
juce::var ProgramManagerBase::readFavourites() const
{
    const juce::var parsed = readPatchFile(getFavouritesFile());
    return parsed.isObject() && !parsed.isArray() ? parsed : juce::var(new juce::DynamicObject());
}

void ProgramManagerBase::loadFavourites()
{
    // The flags are cleared before the file is looked at, so a missing file, or one whose root is
    // no object, leaves no entry marked.
    ProgramLibraryState& shared = sharedLibrary();
    for (auto& [mode, banks] : shared.library)
        for (auto& [bank, slots] : banks)
            for (Program& entry : slots) entry.favourite = false;
    if (!getFavouritesFile().existsAsFile()) return;
    const juce::var favourites = readPatchFile(getFavouritesFile());
    juce::DynamicObject* object = favourites.getDynamicObject();
    if (object == nullptr || favourites.isArray()) return;
    for (const auto& mode : object->getProperties())
    {
        // A mode or bank of the wrong type is passed over on its own; the others are still read.
        juce::DynamicObject* banks = mode.value.getDynamicObject();
        if (banks == nullptr || mode.value.isArray()) continue;
        for (const auto& bank : banks->getProperties())
            if (const juce::Array<juce::var>* numbers = bank.value.getArray())
                for (const juce::var& element : *numbers)
                    if (Program* entry = findEntry(mode.name.toString(), bank.name.toString(), slotNumber(element)))
                        entry->favourite = true;
    }
}

// Answers from the file, read anew on each call, and not from the entry's flag.
bool ProgramManagerBase::isInFavouritesFile(const juce::String& mode, const juce::String& bank, int64_t number) const
{
    if (!getFavouritesFile().existsAsFile() || !isIdentifier(mode) || !isIdentifier(bank)) return false;
    return holdsNumber(bankArray(readPatchFile(getFavouritesFile()), mode, bank), number);
}

bool ProgramManagerBase::isNameInFavouritesFile(const juce::String& mode, const juce::String& bank,
                                                const juce::String& name) const
{
    if (!getFavouritesFile().existsAsFile() || !isIdentifier(mode)) return false;
    const juce::var favourites = readPatchFile(getFavouritesFile());
    const juce::Array<juce::var>* names = nullptr;
    // Two layouts are told apart here. A configured manager looks under mode, then bank; otherwise
    // the array of names sits directly under the mode and the bank argument is ignored.
    if (configured)
        names = isIdentifier(bank) ? bankArray(favourites, mode, bank) : nullptr;
    else
        names = favourites[juce::Identifier(mode)].getArray();
    return names != nullptr && names->contains(juce::var(name));
}

void ProgramManager::addFavourite(const Program* entry)
{
    if (entry == nullptr) return;
    // The flag is set on the library's own entry at that mode, bank and number, because the entry
    // passed in is const and need not be the library's object.
    if (Program* slot = findEntry(entry->mode, entry->bank, entry->number)) slot->favourite = true;
    const juce::File file = getFavouritesFile();
    if (!file.existsAsFile() && !file.create()) throwPresetError("Could not create file " + file.getFullPathName() + ".");
    const juce::var favourites = readFavourites();
    // A number already listed ends the call without a write, so adding the same entry twice gives
    // no duplicate.
    if (holdsNumber(bankArray(favourites, entry->mode, entry->bank), entry->number)) return;

    const juce::Identifier mode(entry->mode), bank(entry->bank);
    juce::var byMode = favourites[mode];
    // A missing mode, or one that holds something other than an object, starts as a new object,
    // since setProperty below needs one.
    if (!byMode.isObject() || byMode.isArray()) byMode = juce::var(new juce::DynamicObject());
    juce::Array<juce::var> numbers;
    // The bank's array is copied, extended at the end and stored again, which keeps the order of
    // adding: [3, 7] with 5 added becomes [3, 7, 5].
    if (const juce::Array<juce::var>* existing = byMode[bank].getArray()) numbers = *existing;
    numbers.add(static_cast<int>(entry->number));
    byMode.getDynamicObject()->setProperty(bank, numbers);
    // Needed when byMode was created above, as a new object is not yet part of the file's root.
    favourites.getDynamicObject()->setProperty(mode, byMode);
    writeTextFile(file, juce::JSON::toString(favourites, false, 15));
}

// The flag is cleared first, even if there is no file or the number is not listed. The file is
// written only when a number was taken out of it.
void ProgramManager::removeFavourite(const Program* entry)
{
    if (entry == nullptr) return;
    if (Program* slot = findEntry(entry->mode, entry->bank, entry->number)) slot->favourite = false;
    const juce::File file = getFavouritesFile();
    if (!file.existsAsFile()) return;
    const juce::var favourites = readFavourites();
    const juce::Array<juce::var>* existing = bankArray(favourites, entry->mode, entry->bank);
    if (existing == nullptr) return;
    juce::Array<juce::var> numbers = *existing;
    for (int i = 0; i < numbers.size(); ++i)
        if (slotNumber(numbers[i]) >= 0 && slotNumber(numbers[i]) == entry->number)
        {
            numbers.remove(i);
            juce::var byMode = favourites[juce::Identifier(entry->mode)];
            // byMode is known to be an object here, because bankArray found the bank's array
            // inside it.
            byMode.getDynamicObject()->setProperty(juce::Identifier(entry->bank), numbers);
            writeTextFile(file, juce::JSON::toString(favourites, false, 15));
            return;
        }
}

} // namespace zorv::vortan
