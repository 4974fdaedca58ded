/*
 * Keeps the library of preset entries, tracks which one is current, and moves state between the
 * processor and the patch files. The library, its folders and the program change map live in one
 * process-wide object, while the current entry, edited flag, listeners and snapshot belong to each
 * manager. Loading runs from a guarded file read through JSON parsing to the processor, and saving
 * goes the opposite way through an atomic file replacement. File errors are raised as exceptions,
 * so callers must be ready to catch them. Several operations are empty or minimal here and take
 * their real behaviour from a derived class.
 */
#include "presets/ProgramManagerBase.h"

#include "plugin/JsonGuard.h"
#include "plugin/PluginProcessorBase.h"
#include "plugin/UserFolders.h"
#include "presets/ProgramEntries.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace zorv::vortan
{

// Does not return. The file readers and path checks below rely on that and carry on without
// testing for failure again.
void throwPresetError(const juce::String& message)
{
    throw std::runtime_error(message.toStdString());
}

namespace
{
const juce::String kSettingsQuoted = "\"dsp_settings\"";

juce::String invalidPatch(const juce::File& file, const juce::String& reason)
{
    return "Patch file " + file.getFullPathName() + " is invalid: " + reason;
}

bool isRegularFile(const juce::File& file)
{
    // The error_code overload returns false on a file system error instead of throwing, so an
    // unreadable path is reported like any other non-regular file. Symbolic links are followed, so
    // a link to a regular file passes.
    std::error_code error;
    return std::filesystem::is_regular_file(file.getFullPathName().toStdString(), error);
}
} // namespace

ProgramManagerBase::ProgramManagerBase(PluginProcessorBase* owner) : processor(owner) {}

ProgramManagerBase::~ProgramManagerBase() = default;

ProgramLibraryState& ProgramManagerBase::sharedLibrary() const
{
    // One static object serves every manager in the process, so a folder, bank or map entry
    // changed through one manager is seen by all of them.
    static ProgramLibraryState state;
    return state;
}

// ---------------------------------------------------------------------------------------
// Library

void ProgramManagerBase::initialise()
{
    ProgramLibraryState& shared = sharedLibrary();
    // The first manager to finish the scans fills the library for the others, which return here.
    // Folders that are already set are kept; only empty ones get defaults.
    if (shared.loaded) return;
    // Every folder of this layer hangs off the one documents root; the settings folder is
    // created by the managers that keep files there, when they write them.
    if (shared.settingsFolder == juce::File()) shared.settingsFolder = user_folders::documentsRoot().getChildFile("Settings");
    if (shared.userFolder == juce::File()) shared.userFolder = user_folders::documentsRoot().getChildFile("Presets");
    if (shared.factoryFolder == juce::File())
        shared.factoryFolder = juce::File::getSpecialLocation(juce::File::commonApplicationDataDirectory)
                                   .getChildFile("ZORV")
                                   .getChildFile("VORTAN")
                                   .getChildFile("Presets");
    // Both calls are virtual, and the base version does nothing, so the derived class decides what
    // is read. The first argument tells the factory pass (0) from the user pass (1).
    scanFolder(0, 0, shared.factoryFolder, {}, {});
    scanFolder(1, 0, shared.userFolder, {}, {});
    // Set last, so a scan that throws leaves the library marked as not loaded and a later call
    // tries again.
    shared.loaded = true;
}

// Creates the bank on first use with a full set of Init entries, each knowing its own mode, bank
// and slot number. Only an empty bank is resized, so pointers to its entries survive later calls.
ProgramLibraryState::Bank& ProgramManagerBase::getBank(const juce::String& mode, const juce::String& bank)
{
    ProgramLibraryState::Bank& slots = sharedLibrary().library[mode][bank];
    if (slots.empty())
    {
        slots.resize(static_cast<size_t>(preset_names::kSlotsPerBank));
        for (size_t i = 0; i < slots.size(); ++i)
        {
            Program& entry = slots[i];
            entry.mode = mode;
            entry.bank = bank;
            entry.number = static_cast<int64_t>(i);
            makeInitEntry(entry, preset_names::isCombiMode(mode));
        }
    }
    return slots;
}

// Looks up without creating anything, unlike getBank. An unknown mode or bank, a negative index,
// or an index equal to the bank's size gives nullptr.
Program* ProgramManagerBase::findEntry(const juce::String& mode, const juce::String& bank, int64_t index) const
{
    ProgramLibraryState::Library& library = sharedLibrary().library;
    const auto byMode = library.find(mode);
    if (byMode == library.end()) return nullptr;
    const auto byBank = byMode->second.find(bank);
    if (byBank == byMode->second.end()) return nullptr;
    if (index < 0 || index >= static_cast<int64_t>(byBank->second.size())) return nullptr;
    return &byBank->second[static_cast<size_t>(index)];
}

// Only moves the selection: no file is read and no parameter changes. When the slot is not found,
// there is no current entry and dashes stand in for the name.
void ProgramManagerBase::selectProgram(const juce::String& mode, const juce::String& bank, int64_t index)
{
    nameOverride = {};
    currentProgram = findEntry(mode, bank, index);
    if (currentProgram == nullptr) nameOverride = "--------";
}

void ProgramManagerBase::loadProgram(const Program* entry)
{
    if (entry == nullptr) return;
    // Read before anything changes: if the file is missing or invalid, this throws and the
    // previous entry stays current.
    const juce::var document = readPatchFile(entry->file);
    currentProgram = entry;
    processor->readState(document, false, false);
    nameOverride = {};
    // Cleared after readState, because parameter changes made while loading can raise the flag.
    setEdited(false);
}

// Pastes the file's data into the given target. The current entry, the name and the edited flag
// are not set here.
void ProgramManagerBase::applyProgram(const Program* entry, const juce::var& target)
{
    if (entry == nullptr) return;
    processor->pasteData(readPatchFile(entry->file), target);
}

void ProgramManagerBase::initialiseProgram()
{
    processor->resetParametersToDefaults();
    currentProgram = nullptr;
    notifyProgramChanged();
    setEdited(false);
}

void ProgramManagerBase::notifyProgramChanged()
{
    forEachListener([](IProgramListener& l) { l.programChanged(); });
}

void ProgramManagerBase::saveProgram()
{
    if (currentProgram == nullptr || !canSaveProgram()) return;
    setEdited(false);
    // Writes over the file the entry came from; canSaveProgram is virtual, so a derived class can
    // widen or narrow what may be saved.
    writeProgramFile(currentProgram->file, {}, false);
}

void ProgramManagerBase::saveProgramAs(const juce::String&, const juce::String&, int64_t, const juce::String&,
                                       const juce::String&)
{
}

bool ProgramManagerBase::canSaveProgram() const
{
    // Matches the source name that readProgramInfo gives to files outside the factory folder.
    return currentProgram != nullptr && currentProgram->bank == userSourceName;
}

void ProgramManagerBase::deleteProgram(const Program*) {}

// The returned pointers refer straight into the library's slots, so they hold only as long as
// those vectors are not resized.
std::vector<const Program*> ProgramManagerBase::getFavourites() const
{
    std::vector<const Program*> favourites;
    for (const auto& [mode, banks] : sharedLibrary().library)
        for (const auto& [bank, slots] : banks)
            for (const Program& entry : slots)
                if (entry.favourite) favourites.push_back(&entry);
    return favourites;
}

void ProgramManagerBase::addFavourite(const Program*) {}

void ProgramManagerBase::removeFavourite(const Program*) {}

void ProgramManagerBase::programChange(int number)
{
    const auto& map = sharedLibrary().programChangeMap;
    const auto found = map.find(number);
    if (found == map.end()) return;
    // Listeners hear of the program change before the load, so they are told even if reading the
    // file then throws. A number without a mapping does nothing at all.
    forEachListener([number](IProgramListener& l) { l.programChangeReceived(number); });
    loadProgram(found->second);
}

const Program* ProgramManagerBase::getAdjacentProgram(bool) const
{
    return currentProgram;
}

void ProgramManagerBase::scanFolder(int, int, const juce::File&, const juce::String&, const juce::String&) {}

// Stores the pointer without taking ownership and replaces any earlier entry for the number. The
// entry must outlive the mapping or be taken out with removeProgramChangeEntry first.
void ProgramManagerBase::setProgramChangeEntry(int number, Program* entry)
{
    sharedLibrary().programChangeMap[number] = entry;
}

void ProgramManagerBase::removeProgramChangeEntry(int number)
{
    sharedLibrary().programChangeMap.erase(number);
}

// ---------------------------------------------------------------------------------------
// Listeners and the edited flag

void ProgramManagerBase::addListener(IProgramListener* listener)
{
    listeners.push_back(listener);
}

void ProgramManagerBase::removeListener(IProgramListener* listener)
{
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

void ProgramManagerBase::setEdited(bool flag)
{
    // The exchange sets the flag and yields the old value in one step, so only a real change leads
    // to a notice, even when several threads call this.
    if (edited.exchange(flag) == flag) return;
    // Parameter changes reach here on host threads, the audio thread included, where posting
    // would allocate and lock: there the notice waits for the message thread's next pick-up.
    if (juce::MessageManager::existsAndIsCurrentThread())
        postEditedNotice();
    else
        noticePending_.store(true);
}

void ProgramManagerBase::postEditedNotice()
{
    UICallbackMessage::postWhileAlive(alive_,
                                      [this]
                                      {
                                          // Read when the message runs, not when it was posted: if
                                          // the flag goes true and then false before delivery,
                                          // both notices report false.
                                          const bool now = edited.load();
                                          forEachListener([now](IProgramListener& l) { l.programEditedChanged(now); });
                                      });
}

void ProgramManagerBase::deliverPendingNotices()
{
    // Takes and clears the mark in one step, so a change marked just afterwards waits for the next
    // call. Several changes marked since the last call become one notice.
    if (noticePending_.exchange(false)) postEditedNotice();
}

// ---------------------------------------------------------------------------------------
// Snapshots

void ProgramManagerBase::takeSnapshot()
{
    snapshot.reset();
    // The edited flag is kept beside the state so that restoreSnapshot can bring back both.
    snapshotEdited = edited.load();
    processor->getStateInformation(snapshot);
}

void ProgramManagerBase::restoreSnapshot()
{
    const juce::var state = PluginProcessorBase::parseStateChunk(snapshot.getData(), snapshot.getSize());
    if (state.isObject()) processor->readState(state, true, false);
    // Must follow readState, whose parameter changes could otherwise overwrite the restored flag.
    // When the snapshot does not parse to an object, the parameters are left alone, but the flag
    // and the notice still go out.
    setEdited(snapshotEdited);
    notifyProgramChanged();
}

// ---------------------------------------------------------------------------------------
// Preset files

juce::String ProgramManagerBase::readGuardedText(const juce::File& file) const
{
    const juce::String path = file.getFullPathName();
    if (!file.exists()) throwPresetError("File " + path + " does not exist on disc.");
    // Only regular files: a pipe or device in a preset folder would block the read or never end.
    if (!isRegularFile(file)) throwPresetError("Could not read file " + path + ".");
    // The size is tested before loading, so an oversized file is refused without being read into
    // memory.
    if (file.getSize() > static_cast<int64_t>(json_guard::kMaxTextBytes))
        throwPresetError(invalidPatch(file, json_guard::describe(json_guard::Verdict::tooLarge)));
    juce::MemoryBlock data;
    if (!file.loadFileAsData(data)) throwPresetError("Could not read file " + path + ".");
    const std::string_view bytes(static_cast<const char*>(data.getData()), data.getSize());
    // The raw bytes are checked before they become a string and reach the JSON parser.
    if (const json_guard::Verdict verdict = json_guard::check(bytes); verdict != json_guard::Verdict::ok)
        throwPresetError(invalidPatch(file, json_guard::describe(verdict)));
    return juce::String::fromUTF8(bytes.data(), static_cast<int>(bytes.size()));
}

juce::var ProgramManagerBase::readPatchFile(const juce::File& file) const
{
    const juce::String text = readGuardedText(file);
    juce::var parsed;
    if (const juce::Result result = juce::JSON::parse(text, parsed); result.failed())
        throwPresetError(invalidPatch(file, result.getErrorMessage()));
    return parsed;
}

// Parses only what precedes the settings, which spares a folder scan from building the whole
// parameter tree. A text such as {"a": 1, "dsp_settings": ... is cut to {"a": 1, and closed with a
// brace, so the parser has to accept the trailing comma. Keys stored after the settings are not
// seen, and a file without the settings key is rejected.
juce::var ProgramManagerBase::readPatchHeader(const juce::File& file) const
{
    const juce::String text = readGuardedText(file);
    const int end = text.indexOf(kSettingsQuoted);
    if (end < 0) throwPresetError(invalidPatch(file, {}));
    juce::var parsed;
    if (const juce::Result result = juce::JSON::parse(text.substring(0, end) + "}", parsed); result.failed())
        throwPresetError(invalidPatch(file, result.getErrorMessage()));
    return parsed;
}

Program ProgramManagerBase::readProgramInfo(const juce::File& file) const
{
    const juce::var header = readPatchHeader(file);
    const juce::var info = header["general_program_information"];
    Program entry;
    // A JUCE var holding an array can also answer true to isObject, hence the second test. Without
    // usable information the caller gets a default entry, with no file set, rather than an
    // exception.
    if (!info.isObject() || info.isArray()) return entry;
    // The name comes from the file name, so renaming the file renames the preset whatever its
    // header says.
    entry.name = file.getFileNameWithoutExtension();
    if (file.getFullPathName().startsWith(sharedLibrary().factoryFolder.getFullPathName()))
        entry.bank = hideFactorySource ? juce::String() : factorySourceName;
    else
        entry.bank = userSourceName;
    entry.category = info.hasProperty("category") ? info["category"].toString() : juce::String();
    entry.author = info.hasProperty("author") ? info["author"].toString() : juce::String();
    entry.file = file;
    return entry;
}

bool ProgramManagerBase::writeTextFile(const juce::File& file, const juce::String& text) const
{
    const juce::String path = file.getFullPathName();
    // Nothing takes the file's place before its content is whole: a first save makes the
    // file by the rename, and a failed write leaves an existing one as it was.
    const bool existed = file.existsAsFile();
    const user_folders::AtomicWrite outcome = user_folders::replaceFileAtomically(file, text);
    // A failed creation counts as such only if no file was there before; otherwise the error
    // speaks of overwriting. Failure always throws, so the return value is only ever true.
    if (outcome == user_folders::AtomicWrite::couldNotCreate && !existed)
        throwPresetError("Could not create file " + path + ".");
    if (outcome != user_folders::AtomicWrite::done) throwPresetError("Could not overwrite file " + path + ".");
    return true;
}

void ProgramManagerBase::writeProgramFile(const juce::File& file, const juce::String& prefix, bool full)
{
    forEachListener([](IProgramListener& l) { l.programAboutToBeSaved(); });
    // The state is collected after the first notice, so whatever listeners change in response is
    // included. The second notice goes out only if the write succeeded, since a failure throws.
    const juce::var document = processor->writeStateJSON(full, true, prefix, {});
    // Written on a single line, with up to 15 decimal places for floating-point values.
    writeTextFile(file, juce::JSON::toString(document, true, 15));
    forEachListener([](IProgramListener& l) { l.programSaved(); });
}

juce::File ProgramManagerBase::makeProgramPath(const juce::String& mode, const juce::String& bank,
                                               int64_t number) const
{
    // Only the user slots are files: nothing else of a document ever becomes part of a path.
    if (!preset_names::isKnownMode(mode) || !preset_names::isUserBank(bank) || !preset_names::isValidNumber(number))
        throwPresetError("Not a user preset slot: " + mode + " " + bank + " " + juce::String(number) + ".");
    // Reached only after the slot has been validated, so a refused request leaves no folder
    // behind. Missing folders are created here, which means that asking for a path can change the
    // disk.
    const juce::File folder = sharedLibrary().userFolder.getChildFile(mode).getChildFile(bank);
    if (!folder.isDirectory() && !folder.createDirectory())
        throwPresetError("Could not create category folder in user bank: " + folder.getFullPathName() + ".");
    return folder.getChildFile(juce::String::formatted(fileNameFormat, static_cast<int>(number)) +
                               preset_names::kPatchExtension);
}

juce::String ProgramManagerBase::makeTooltip(const Program& entry) const
{
    return "Name: " + entry.name + "\nBank: " + entry.bank + "\nCategory: " + entry.category +
           "\nAuthor: " + entry.author + "\nFile: " + entry.file.getFullPathName();
}

} // namespace zorv::vortan
