/*
 * Fills the preset library with built-in entries from the engine and user entries from slot files,
 * and carries the chosen entry into the engine and the plugin's parameters. Selecting only moves
 * pointers, while loading sends the sound; callers normally select first, since loadProgram reads
 * currentProgram to choose the space for a user entry. A built-in sound is loaded by the engine
 * and its values are read back into the parameters, whereas defaults and timbre blocks are written
 * to both sides. The last program and last combination are remembered separately for mode
 * switches, and timbrePrograms keeps the name, bank and number behind each timbre.
 */
#include "presets/ProgramManager.h"

#include "engine/core/VortanLibrary.h"
#include "plugin/UserFolders.h"
#include "plugin/VortanPluginAudioProcessor.h"
#include "presets/DocumentValues.h"
#include "presets/ParameterValues.h"
#include "presets/ProgramEntries.h"

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace zorv::vortan
{

using parameter_values::normalisedFor;
using parameter_values::truncatedPlain;

namespace
{
constexpr int kFirstLoadedIndex = 16;   // a load leaves the first 16 indexes of a space alone
constexpr int kFirstTimbreIndex = 15;   // the first 15 indexes of a timbre block are its own
// A block holds the offsets 0..5589, and offset i stands for program index i, so a program's
// values move into a timbre by adding the block's start.
constexpr int kTimbreBlockSize = 5590;
constexpr int kTimbreBankStride = 47;
constexpr int kTimbreProgramBank = 127;

// High comes before low, as in the entries' name arrays; the loads rely on this when they pass k
// == 0 to the engine as the flag for high.
const char* const kSampleEndings[2] = {"_high", "_low"};

// The key counts oscillators from 1: oscillator 0 with k = 1 gives "user_sample_name_osc1_low".
juce::String sampleKey(int oscillator, int k)
{
    return "user_sample_name_osc" + juce::String(oscillator + 1) + kSampleEndings[k];
}

/** Whether file lies inside folder once links are resolved (the scan reads nothing else). */
bool liesInside(const juce::File& file, const juce::File& folder)
{
    std::error_code error;
    // weakly_canonical resolves links in the part of the path that exists and accepts a missing
    // tail; with the error code it reports failure there instead of throwing. A path that cannot
    // be resolved counts as outside.
    const auto root = std::filesystem::weakly_canonical(folder.getFullPathName().toStdString(), error);
    if (error) return false;
    const auto path = std::filesystem::weakly_canonical(file.getFullPathName().toStdString(), error);
    if (error) return false;
    // The comparison goes by whole path components, so a sibling "Presets2" does not pass as part
    // of "Presets". The file must also have at least one component beyond the folder, so the
    // folder itself is not inside.
    const auto [rootEnd, pathAt] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return rootEnd == root.end() && pathAt != path.end();
}
} // namespace

ProgramManager::ProgramManager(VortanPluginAudioProcessor& processorToUse, VortanLibrary& engineToUse)
    : ProgramManagerBase(&processorToUse), owner(processorToUse), engine(engineToUse)
{
    // Mode and bank are set before makeInitEntry because it derives the category name from them.
    for (Program* held : {&initProgram, &initCombination})
    {
        const bool combi = held == &initCombination;
        held->mode = combi ? preset_names::kCombiMode : preset_names::kProgramMode;
        held->bank = preset_names::kInitBank;
        makeInitEntry(*held, combi);
    }
}

ProgramManager::~ProgramManager() = default;

juce::String ProgramManager::getInitName(bool combi)
{
    return initEntryName(combi);
}

// ---------------------------------------------------------------------------------------
// Library

void ProgramManager::initialise()
{
    ProgramLibraryState& shared = sharedLibrary();
    shared.userFolder = user_folders::documentsRoot().getChildFile("Presets");
    shared.settingsFolder = user_folders::documentsRoot().getChildFile("Settings");
    // From here the favourites are looked up by bank as well as by mode.
    configured = true;
    hideFactorySource = true;
    // Slot files are named by three digits, so slot 5 is "005.patch". The format must be set
    // before scanBanks runs, which builds the file names from it.
    fileNameFormat = "%03d";
    buildBuiltInList();
    for (int i = 0; i < UserBankList.size(); ++i)
    {
        // The user banks answer to bank select MSB 0 and LSB 32 upwards in list order: the first
        // is 32, the second 33. Programs and combinations use the same numbers.
        const auto lsb = static_cast<uint8_t>(32 + i);
        programBankSelectMap[0][lsb] = UserBankList[i];
        combiBankSelectMap[0][lsb] = UserBankList[i];
    }
    if (!shared.loaded) shared.settingsFolder.createDirectory();
    ProgramManagerBase::initialise();
    try
    {
        // The flags live in the entries and readUserSlot replaces whole entries, so marking
        // belongs after the slots are filled.
        loadFavourites();
    }
    catch (const std::runtime_error&)
    {
        // A damaged favourites file marks nothing at start; the favourite operations raise
        // its error when they are used.
    }

    // Either pointer may be null if the library has no such slot; the default banks then fall back
    // to the plain id.
    lastProgram = findEntry(preset_names::kProgramMode, "INT-A", 0);
    lastCombination = findEntry(preset_names::kCombiMode, "INT-A", 0);
    defaultProgramBank = lastProgram != nullptr ? lastProgram->bank : juce::String("INT-A");
    defaultCombiBank = lastCombination != nullptr ? lastCombination->bank : juce::String("INT-A");

    // The combination goes first and the program last, since each built-in load sets the engine's
    // mode. The start thus ends in program mode with the combination space filled too. A null
    // combination is simply passed over.
    loadProgram(lastCombination);
    if (lastProgram != nullptr)
    {
        selectProgram(lastProgram->mode, lastProgram->bank, 0);
        loadProgram(lastProgram);
    }
}

Program ProgramManager::makeBuiltInEntry(bool combi, const juce::String& bank, int engineBank, int number) const
{
    // The first argument is 0 for combinations and 1 for programs, the same numbering as the
    // engine's mode.
    const PresetNameEntry factory = engine.getFactoryPresetName(combi ? 0 : 1, engineBank, number);
    const std::string_view stored = factory.name();
    Program entry;
    // The name ends at its first NUL if there is one; a name that fills the whole field has none
    // and is taken in full.
    entry.name = juce::String::fromUTF8(stored.data(), static_cast<int>(stored.find('\0') == std::string_view::npos
                                                                             ? stored.size()
                                                                             : stored.find('\0')));
    entry.mode = combi ? preset_names::kCombiMode : preset_names::kProgramMode;
    entry.bank = bank;
    entry.number = number;
    // The cast makes the category a signed byte, so 255 becomes -1, for which storedCategoryName
    // returns an empty text.
    entry.categoryIndex = static_cast<int8_t>(factory.category());
    // Built-in entries name their category from the ordinary table of their mode.
    entry.category = preset_names::storedCategoryName(entry.mode, {}, entry.categoryIndex);
    entry.characters = preset_names::builtInCharacters(entry.mode, bank, number);
    entry.builtIn = true;
    // This is the engine's own bank index, which loadBuiltInProgram and loadBuiltInCombination
    // hand back to the engine to select the sound.
    entry.bankNumber = engineBank;
    entry.programNumber = number;
    return entry;
}

void ProgramManager::buildBuiltInList()
{
    for (const bool combi : {false, true})
    {
        const juce::String mode = combi ? preset_names::kCombiMode : preset_names::kProgramMode;
        const int bankCount = combi ? kCombinationBankCount : kProgramBankCount;
        BankSelectMap& selects = combi ? combiBankSelectMap : programBankSelectMap;
        for (int b = 0; b < bankCount; ++b)
        {
            // Names are trimmed so that they compare equal to the listed ids, and a bank whose
            // name is all blanks is skipped below.
            const juce::String bank =
                juce::String(combi ? engine.getCombinationBankName(b) : engine.getProgramBankName(b)).trim();
            // A bank skipped here gets neither library slots nor a bank select entry.
            if (bank.isEmpty() || preset_names::isExcludedBuiltInBank(mode, bank)) continue;
            // The bank select bytes of slot 0 stand for the whole bank.
            const PresetNameEntry first = engine.getFactoryPresetName(combi ? 0 : 1, b, 0);
            selects[static_cast<uint8_t>(first.bankSelectMsb())][static_cast<uint8_t>(first.bankSelectLsb())] = bank;
            ProgramLibraryState::Bank& slots = sharedLibrary().library[mode][bank];
            // The library is shared by the managers of the process, so a later one finds the bank
            // filled. It must not be rebuilt, because pointers to its entries are held elsewhere.
            // The bank select entry is set before this test so that it is recorded either way.
            if (!slots.empty()) continue;
            slots.reserve(static_cast<size_t>(preset_names::kSlotsPerBank));
            for (int n = 0; n < preset_names::kSlotsPerBank; ++n) slots.push_back(makeBuiltInEntry(combi, bank, b, n));
        }
    }
}

void ProgramManager::scanFolder(int kind, int, const juce::File& folder, const juce::String&, const juce::String&)
{
    // Only folders of kind 1 are scanned, and only for the user banks; other kinds are ignored.
    if (kind == 1) scanBanks(folder, UserBankList);
}

void ProgramManager::scanBanks(const juce::File& folder, const juce::StringArray& banks)
{
    for (const juce::String& mode : PresetModeNames)
        for (const juce::String& bank : banks)
        {
            // Bank ids name folders: only ids of the mode's list, which hold no separators.
            if (!preset_names::isKnownBank(mode, bank)) continue;
            // Each slot is visited even if it has no file, so that an empty one becomes an Init
            // entry.
            for (int slot = 0; slot < preset_names::kSlotsPerBank; ++slot)
            {
                const juce::File file = folder.getChildFile(mode).getChildFile(bank).getChildFile(
                    juce::String::formatted(fileNameFormat, slot) + preset_names::kPatchExtension);
                if (file.exists() && !liesInside(file, folder))
                    readUserSlot({}, mode, bank, slot); // a link out of the folder is not read
                else
                    readUserSlot(file, mode, bank, slot);
            }
        }
}

// Returns whether a file was there, not whether it could be read: a damaged file gives an Init
// entry and still returns true.
bool ProgramManager::readUserSlot(const juce::File& file, const juce::String& mode, const juce::String& bank, int slot)
{
    if (!preset_names::isValidNumber(slot)) return false;
    ProgramLibraryState::Bank& slots = getBank(mode, bank);
    const bool combi = preset_names::isCombiMode(mode);
    const bool exists = file != juce::File() && file.exists();
    Program entry;
    bool readable = false;
    if (exists)
    {
        try
        {
            entry = readUserProgram(file);
            readable = true;
        }
        catch (const std::runtime_error&)
        {
            readable = false;
        }
    }
    if (!readable)
    {
        entry = Program();
        // Set ahead of makeInitEntry, which needs them for the category name.
        entry.mode = mode;
        entry.bank = bank;
        makeInitEntry(entry, combi);
    }
    // The place in the folders wins over the mode and bank written in the file, so an entry always
    // agrees with the slot it sits in.
    entry.mode = mode;
    entry.bank = bank;
    entry.number = slot;
    entry.bankNumber = preset_names::bankNumberOf(mode, bank);
    entry.programNumber = slot;
    // The entry is replaced in place, which keeps pointers to it valid. A slot beyond the bank's
    // size is dropped; the bank is never grown here.
    if (static_cast<size_t>(slot) < slots.size()) slots[static_cast<size_t>(slot)] = entry;
    return exists;
}

// Reads only the descriptive header; the sound itself is read by loadProgram or
// assignUserProgramToTimbre. Number and bank numbers are left for readUserSlot to set.
Program ProgramManager::readUserProgram(const juce::File& file) const
{
    const juce::var info = readPatchHeader(file)["general_program_information"];
    Program entry;
    if (!info.isObject() || info.isArray()) return entry;
    entry.name = info["name"].toString();
    entry.mode = info["mode"].toString();
    entry.bank = info["bank"].toString();
    entry.category = info["category"].toString();
    entry.author = info["author"].toString();
    entry.categoryIndex = document_values::integer(info["categoryIndex"], 0, preset_names::kCategoryCount - 1, 0);
    entry.file = file;
    // A file without characters leaves the map empty; with them, all seven keys are set, within
    // 0..4.
    if (info.hasProperty("characters"))
    {
        const juce::var characters = info["characters"];
        for (const char* key : kCharacterKeys)
            entry.characters[key] = document_values::integer(characters[key], 0, 4, 0);
    }
    if (const juce::Array<juce::var>* timbres = info["timbres"].getArray())
    {
        for (int t = 0; t < 8; ++t)
            for (int o = 0; o < 2; ++o)
                for (int k = 0; k < 2; ++k)
                {
                    // The index is tested because getReference must not be called past the end. A
                    // file with fewer than eight timbres gives empty names for the rest.
                    const juce::var element = t < timbres->size() ? timbres->getReference(t) : juce::var();
                    // Four names per timbre: timbre 2, oscillator 1, high is 4 * 2 + 2 * 1 + 0 =
                    // 10.
                    entry.timbreSampleNames[static_cast<size_t>(4 * t + 2 * o + k)] =
                        element.isObject() ? element[juce::Identifier(sampleKey(o, k))].toString() : juce::String();
                }
    }
    for (int o = 0; o < 2; ++o)
        for (int k = 0; k < 2; ++k)
            entry.sampleNames[static_cast<size_t>(2 * o + k)] = info[juce::Identifier(sampleKey(o, k))].toString();
    return entry;
}

// Sizes the bank to 128 slots once and for all. The new entries have an empty mode and bank, which
// readUserSlot fills in later.
void ProgramManager::fillBank(ProgramLibraryState::Bank& bank, bool combi)
{
    bank.resize(static_cast<size_t>(preset_names::kSlotsPerBank));
    for (Program& entry : bank) makeInitEntry(entry, combi);
}

// ---------------------------------------------------------------------------------------
// Selection and loading

void ProgramManager::selectProgram(const juce::String& mode, const juce::String& bank, int64_t index)
{
    // A name override belongs to the earlier selection and must not carry over to the new one.
    nameOverride = {};
    const bool combi = preset_names::isCombiMode(mode);
    // The library is asked first, then the held Init entry, and anything else leaves no current
    // program. Nothing is sent to the engine here.
    if (const Program* entry = findEntry(mode, bank, index))
    {
        currentProgram = entry;
        (combi ? lastCombination : lastProgram) = entry;
    }
    else if (bank == preset_names::kInitBank)
    {
        // The held entry becomes current but not the mode's last entry, so a later switch back to
        // this mode goes to a library entry.
        currentProgram = combi ? &initCombination : &initProgram;
    }
    else
    {
        currentProgram = nullptr;
    }
}

// Unlike selectProgram, this keeps the name override and never searches the library.
void ProgramManager::selectInitProgram(const juce::String& mode)
{
    currentProgram = preset_names::isCombiMode(mode) ? &initCombination : &initProgram;
}

// Copies the engine's values into the parameters after the engine has loaded a sound by itself.
// Indexes below 16 keep what they show.
void ProgramManager::takeEngineValues(bool combi)
{
    for (DSPParameterVortan* p : getParameterList(combi))
    {
        if (p == nullptr || p->getEngineIndex() < kFirstLoadedIndex) continue;
        const auto index = static_cast<uint64_t>(p->getEngineIndex());
        const int value = combi ? engine.getCombinationParameter(index) : engine.getProgramParameter(index);
        parameter_values::showEngineValue(*p, value);
    }
}

void ProgramManager::loadBuiltInProgram(const Program& entry)
{
    // The mode is set before the selection, and the values are read back only once the engine
    // holds the new program.
    engine.setMode(1);
    engine.selectProgram(static_cast<int>(entry.bankNumber), static_cast<int>(entry.programNumber));
    takeEngineValues(false);
}

void ProgramManager::loadBuiltInCombination(const Program& entry)
{
    engine.setMode(0);
    engine.selectCombination(static_cast<int>(entry.bankNumber), static_cast<int>(entry.programNumber));
    takeEngineValues(true);
    for (int t = 0; t < 8; ++t)
    {
        TimbreProgramRef& reference = timbrePrograms[t];
        // The names come from the engine because a built-in combination has no file to tell which
        // programs its timbres use.
        reference.programName = juce::String::fromUTF8(engine.getTimbreProgramName(t, 0).c_str());
        // The bank number of timbre t is at 127 + 47 * t, so timbre 2 is read from 221. It is a
        // position in ProgramBankList; one outside the list gives an empty bank name.
        const int bank = engine.getCombinationParameter(static_cast<uint64_t>(kTimbreProgramBank + kTimbreBankStride * t));
        reference.bankName = bank >= 0 && bank < ProgramBankList.size() ? ProgramBankList[bank] : juce::String();
        reference.programNumber =
            engine.getCombinationParameter(static_cast<uint64_t>(getTimbreProgramNumberIndex(t)));
    }
}

void ProgramManager::loadProgram(const Program* entry)
{
    if (entry == nullptr) return;
    const bool combiEntry = preset_names::isCombiMode(entry->mode);
    // A built-in entry is loaded by its own mode, whatever is current.
    if (entry->builtIn)
    {
        if (combiEntry)
            loadBuiltInCombination(*entry);
        else
            loadBuiltInProgram(*entry);
    }
    else
    {
        // For a user entry the mode of the current program decides, not that of the entry, and no
        // current program counts as a combination. This is why the entry has to be selected before
        // it is loaded.
        const bool combi = currentProgram == nullptr || preset_names::isCombiMode(currentProgram->mode);
        if (combi)
            engine.selectCombination(static_cast<int>(entry->bankNumber), static_cast<int>(entry->programNumber));
        else
            engine.selectProgram(static_cast<int>(entry->bankNumber), static_cast<int>(entry->programNumber));
        if (entry->file != juce::File())
        {
            const juce::var document = readPatchFile(entry->file);
            owner.readState(document, true, false);
            // The state names its own slot; a file copied or misnamed by hand must not make
            // another slot current (a save would overwrite that one).
            if (findEntry(entry->mode, entry->bank, entry->number) == entry)
                selectProgram(entry->mode, entry->bank, entry->number);
        }
        else
        {
            // A slot without a file is an Init entry and has no stored values, so it gets the
            // defaults.
            resetToDefaults(entry);
        }
    }
    nameOverride = {};
    // Cleared after the values are in place, so that a load ends without an edit.
    setEdited(false);

    // Worked out again because the selection may have changed while the file was read.
    const bool combi = currentProgram == nullptr || preset_names::isCombiMode(currentProgram->mode);
    if (combi)
    {
        // User samples are assigned after the values are loaded. Empty names are skipped, which
        // leaves what the load put there.
        for (int t = 0; t < 8; ++t)
            for (int o = 0; o < 2; ++o)
                for (int k = 0; k < 2; ++k)
                    if (const juce::String& name = entry->timbreSampleNames[static_cast<size_t>(4 * t + 2 * o + k)];
                        name.isNotEmpty())
                        engine.assignUserMultisample(0, t, o, k == 0, name.toStdString());
    }
    else
    {
        for (int o = 0; o < 2; ++o)
            for (int k = 0; k < 2; ++k)
                if (const juce::String& name = entry->sampleNames[static_cast<size_t>(2 * o + k)]; name.isNotEmpty())
                    engine.assignUserMultisample(1, 0, o, k == 0, name.toStdString());
    }
    // Listeners are told last, when engine, parameters and selection agree.
    notifyProgramChanged();
}

// Restores a held Init entry from saved information. It changes only the entry; it neither selects
// nor loads it. Anything but an object is ignored.
void ProgramManager::setInitProgramInfo(const juce::var& info)
{
    if (!info.isObject() || info.isArray()) return;
    const bool combi = preset_names::isCombiMode(info["mode"].toString());
    Program& target = combi ? initCombination : initProgram;
    target.mode = combi ? preset_names::kCombiMode : preset_names::kProgramMode;
    target.name = info["name"].toString();
    target.bank = info["bank"].toString();
    target.category = info["category"].toString();
    target.author = info["author"].toString();
    target.number = document_values::integer(info["number"], 0, preset_names::kSlotsPerBank - 1, 0);
    target.categoryIndex = document_values::integer(info["categoryIndex"], 0, preset_names::kCategoryCount - 1, 0);
    // Every bank outside the user banks counts as built in, so loadProgram would fetch such an
    // entry from the engine by the two numbers set below.
    target.builtIn = !preset_names::isUserBank(target.bank);
    target.file = juce::File();
    // The upper limit follows the mode's bank list, as programs and combinations have lists of
    // different length.
    target.bankNumber =
        document_values::integer(info["vortan_bank_number"], 0, getBankList(target.mode).size() - 1, 0);
    target.programNumber =
        document_values::integer(info["vortan_program_number"], 0, preset_names::kSlotsPerBank - 1, 0);
    // The seven attribute keys are taken whether or not the held entry had them: it starts
    // with none, and a host's restore must give back the characters it saved.
    if (info.hasProperty("characters"))
    {
        const juce::var characters = info["characters"];
        for (const char* key : kCharacterKeys)
            if (characters.hasProperty(key)) target.characters[key] = document_values::integer(characters[key], 0, 4, 0);
    }
}

void ProgramManager::followEngineMode(bool toProgram)
{
    // Goes on only if the current entry is of the other mode: a combination when turning to
    // programs, or a program when turning to combinations. With toProgram true and a program
    // current, false != true ends the call.
    if (currentProgram == nullptr || preset_names::isCombiMode(currentProgram->mode) != toProgram) return;
    // The edit area of the other mode still holds the entry last selected there; whatever
    // shows the current entry is told.
    const Program* last = toProgram ? lastProgram : lastCombination;
    if (last == nullptr || last == currentProgram) return;
    // Only the pointer moves; no values are loaded, so edits in that mode's area survive.
    currentProgram = last;
    notifyProgramChanged();
}

void ProgramManager::switchMode(bool toProgram)
{
    if (currentProgram == nullptr) return;
    const bool currentIsCombi = preset_names::isCombiMode(currentProgram->mode);
    // Turning to combinations while one is current gives null and ends the call. Turning to
    // programs while one is current is caught by the mode comparison below.
    const Program* target = toProgram ? lastProgram : (currentIsCombi ? nullptr : lastCombination);
    if (target == nullptr || target->mode == currentProgram->mode) return;
    // Unlike followEngineMode this loads the entry afresh, and selecting comes first because
    // loadProgram looks at the current program.
    selectProgram(target->mode, target->bank, target->number);
    loadProgram(target);
}

void ProgramManager::resetToDefaults(const Program* entry)
{
    // No entry means the combination space, matching how loadProgram treats a missing current
    // program.
    const bool combi = entry == nullptr || preset_names::isCombiMode(entry->mode);
    std::vector<ParameterChange> changes;
    for (DSPParameterVortan* p : getParameterList(combi))
    {
        if (p == nullptr || isExcludedParameterId(p->getParameterIDRef())) continue;
        // The engine gets the default as a plain whole number, while the parameter below takes the
        // normalised one. Excluded parameters are left out on both sides and keep their values.
        changes.push_back({static_cast<uint64_t>(p->getEngineIndex()), truncatedPlain(p->getDefaultPlainValue())});
        p->setValueFromEngine(p->getDefaultValue());
    }
    if (combi)
    {
        engine.setCombinationParameters(changes);
        // The timbres now hold default sounds, so their references go back to the Init program in
        // the first program bank.
        for (TimbreProgramRef& reference : timbrePrograms) reference = {getInitName(false), ProgramBankList[0], 0};
    }
    else
    {
        engine.setProgramParameters(changes);
    }
    applyEngineMode(entry);
    notifyProgramChanged();
}

void ProgramManager::initialiseCurrentProgram()
{
    if (currentProgram == nullptr) return;
    resetToDefaults(currentProgram);
    // A copy is taken because currentProgram may point to a library entry, which must keep its
    // name and bank. It may also be the held entry itself, in which case the assignment below is
    // harmless.
    Program copy = *currentProgram;
    const bool combi = preset_names::isCombiMode(copy.mode);
    copy.name = getInitName(combi);
    copy.bank = preset_names::kInitBank;
    Program& held = combi ? initCombination : initProgram;
    held = copy;
    currentProgram = &held;
    // The Init sound holds no edit.
    setEdited(false);
    notifyProgramChanged();
}

// Queues a reload for the entry's mode, 0 for combinations and 1 for programs. Without an entry
// nothing is queued.
void ProgramManager::applyEngineMode(const Program* entry)
{
    if (entry == nullptr) return;
    engine.queueReload(preset_names::isCombiMode(entry->mode) ? 0 : 1);
}

// Position i of the list is index i of the space. An index without a parameter stays in the list
// as null, so callers must test each pointer.
std::vector<DSPParameterVortan*> ProgramManager::getParameterList(bool combi) const
{
    const int count = combi ? kCombinationParamCount : kProgramParamCount;
    std::vector<DSPParameterVortan*> list;
    list.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        list.push_back(combi ? owner.getCombinationParameter(i) : owner.getProgramParameter(i));
    return list;
}

bool ProgramManager::isExcludedParameterId(const juce::String& id) const
{
    // Plain containment: the question marks of the texts are ordinary characters.
    for (const juce::String& text : owner.getExcludedIdTexts())
        if (id.contains(text)) return true;
    return false;
}

// ---------------------------------------------------------------------------------------
// Program change

const Program* ProgramManager::programChangeEntry(int number) const
{
    if (!preset_names::isValidNumber(number)) return nullptr;
    // The engine's mode decides which kind of entry a program change picks, not the current entry.
    const bool combi = engine.getMode() == 0;
    const juce::String mode = combi ? preset_names::kCombiMode : preset_names::kProgramMode;
    juce::String bank = combi ? defaultCombiBank : defaultProgramBank;
    const BankSelectMap& selects = getBankSelectMap(combi);
    // The bank select takes effect only if both its MSB and LSB are known; otherwise the mode's
    // default bank stands. The result may be null if the slot does not exist.
    if (const auto byMsb = selects.find(bankSelectMsb.load()); byMsb != selects.end())
        if (const auto byLsb = byMsb->second.find(bankSelectLsb.load()); byLsb != byMsb->second.end())
            bank = byLsb->second;
    return findEntry(mode, bank, number);
}

void ProgramManager::programChange(int number)
{
    const Program* entry = programChangeEntry(number);
    if (entry == nullptr) return;
    selectProgram(entry->mode, entry->bank, entry->number);
    loadProgram(entry);
    // Sent after the load, so a listener that looks up the current program already sees the new
    // one.
    forEachListener([number](IProgramListener& l) { l.programChangeReceived(number); });
}

// ---------------------------------------------------------------------------------------
// Combination timbres

TimbreProgramRef ProgramManager::getCombiTimbreProgram(int timbre) const
{
    return timbre >= 0 && timbre < 8 ? timbrePrograms[timbre] : TimbreProgramRef{};
}

void ProgramManager::setCombiTimbreProgramRef(int timbre, const TimbreProgramRef& reference)
{
    if (timbre >= 0 && timbre < 8) timbrePrograms[timbre] = reference;
}

void ProgramManager::setStatusParameter(int timbre, int plain)
{
    // Parameter ids count timbres from 1, so timbre 0 is "combi_timbre_1_status". The plain value
    // is normalised first, as the parameter takes it in that form.
    if (DSPParameterVortan* status = owner.findParameter("combi_timbre_" + juce::String(timbre + 1) + "_status"))
        status->setValueAndNotify(normalisedFor(*status, plain));
}

void ProgramManager::assignProgramToTimbre(int timbre, const juce::String& bank, int64_t number)
{
    if (timbre < 0 || timbre >= 8 || !preset_names::isValidNumber(number)) return;
    if (!preset_names::isUserBank(bank))
        assignBuiltInProgramToTimbre(timbre, bank, number);
    else
        assignUserProgramToTimbre(timbre, bank, number);
    applyEngineMode(currentProgram);
    notifyProgramChanged();
    // An assignment sets the status to 0, whereas clearCombiTimbre sets it to 1.
    setStatusParameter(timbre, 0);
}

void ProgramManager::assignBuiltInProgramToTimbre(int timbre, const juce::String& bank, int64_t number)
{
    // The position in the list is the bank number the engine expects; a bank that is not listed
    // leaves the timbre's sound as it was.
    const int b = ProgramBankList.indexOf(bank);
    if (b < 0 || b >= kProgramBankCount) return;
    engine.setTimbreProgram(timbre, b, static_cast<int>(number));
    const juce::String prefix = "combi_timbre_" + juce::String(timbre + 1);
    // These two parameters are shown separately, because the loop below covers only the program
    // part of the block.
    if (DSPParameterVortan* p = owner.findParameter(prefix + "_program_bank")) parameter_values::showEngineValue(*p, b);
    if (DSPParameterVortan* p = owner.findParameter(prefix + "_program_no"))
        parameter_values::showEngineValue(*p, static_cast<int>(number));

    const int start = getTimbreBlockStart(timbre);
    std::vector<ParameterChange> changes;
    for (int index = start + kFirstTimbreIndex; index < start + kTimbreBlockSize; ++index)
    {
        DSPParameterVortan* p = owner.getCombinationParameter(index);
        if (p == nullptr) continue;
        // Read after setTimbreProgram, so these are the values of the new program as the engine
        // laid them out in the block.
        const int value = engine.getCombinationParameter(static_cast<uint64_t>(index));
        changes.push_back({static_cast<uint64_t>(index), value});
        parameter_values::showEngineValue(*p, value);
    }
    engine.setCombinationParameters(changes);
    const ProgramLibraryState::Bank& slots = getBank(preset_names::kProgramMode, bank);
    timbrePrograms[timbre] = {slots[static_cast<size_t>(number)].name, bank, static_cast<int32_t>(number)};
}

void ProgramManager::assignUserProgramToTimbre(int timbre, const juce::String& bank, int64_t number)
{
    const Program* found = findEntry(preset_names::kProgramMode, bank, number);
    if (found == nullptr) return;
    const Program entry = *found;
    // Keyed by program index, the form writeTimbreBlock expects.
    std::map<int, int> values;
    if (entry.file != juce::File() && entry.file.existsAsFile())
    {
        // By "key": "index" is this processor's dense key in its own files but the engine
        // index in imported ones.
        const juce::var document = readPatchFile(entry.file);
        if (const juce::Array<juce::var>* elements = document["dsp_settings"].getArray())
            for (const juce::var& element : *elements)
            {
                if (!element.isObject() || element.isArray()) continue;
                const DSPParameterVortan* p = owner.findParameter(element["key"].toString());
                // Only parameters tied to the engine's program space have a place in a timbre
                // block; other elements of the file are skipped.
                if (p == nullptr || !p->isEngineBound() || p->getSpace() != ParameterSpace::Program) continue;
                // If a key appears twice in the file, the later value wins.
                values[p->getEngineIndex()] = document_values::integer(element["value"], -2000000000, 2000000000, 0);
            }
    }
    else
    {
        // With no file on disk the timbre gets the program defaults, chosen by the same exclusion
        // rule as in resetToDefaults.
        for (DSPParameterVortan* p : getParameterList(false))
            if (p != nullptr && !isExcludedParameterId(p->getParameterIDRef()))
                values[p->getEngineIndex()] = truncatedPlain(p->getDefaultPlainValue());
    }
    writeTimbreBlock(timbre, values);
    timbrePrograms[timbre] = {entry.name, bank, static_cast<int32_t>(number)};
}

// Writes a program's values into a timbre's block by offset: program index 135 goes to start +
// 135. The first 15 indexes are not touched, so the timbre keeps its own settings.
void ProgramManager::writeTimbreBlock(int timbre, const std::map<int, int>& values)
{
    const int start = getTimbreBlockStart(timbre);
    std::vector<ParameterChange> changes;
    for (int index = start + kFirstTimbreIndex; index < start + kTimbreBlockSize; ++index)
    {
        DSPParameterVortan* p = owner.getCombinationParameter(index);
        if (p == nullptr) continue;
        const auto found = values.find(index - start);
        // A value missing from the map is written as 0, not skipped, so nothing of the timbre's
        // previous program remains.
        const int value = found != values.end() ? found->second : 0;
        changes.push_back({static_cast<uint64_t>(index), value});
        parameter_values::showEngineValue(*p, value);
    }
    engine.setCombinationParameters(changes);
}

// Gives the program part of a timbre its combination defaults. Unlike writeTimbreBlock it leaves
// excluded parameters alone instead of writing 0 to them.
void ProgramManager::initialiseCombiTimbre(int timbre)
{
    if (timbre < 0 || timbre >= 8) return;
    const int start = getTimbreBlockStart(timbre);
    std::vector<ParameterChange> changes;
    for (int index = start + kFirstTimbreIndex; index < start + kTimbreBlockSize; ++index)
    {
        DSPParameterVortan* p = owner.getCombinationParameter(index);
        if (p == nullptr || isExcludedParameterId(p->getParameterIDRef())) continue;
        changes.push_back({static_cast<uint64_t>(index), truncatedPlain(p->getDefaultPlainValue())});
        p->setValueFromEngine(p->getDefaultValue());
    }
    engine.setCombinationParameters(changes);
    applyEngineMode(currentProgram);
    notifyProgramChanged();
    // The bank is left empty, which marks a sound that comes from no bank.
    timbrePrograms[timbre] = {getInitName(false), {}, 0};
}

// Resets the sound and then sets the status to 1; the reset alone does not touch the status
// through setStatusParameter.
void ProgramManager::clearCombiTimbre(int timbre)
{
    if (timbre < 0 || timbre >= 8) return;
    initialiseCombiTimbre(timbre);
    setStatusParameter(timbre, 1);
}

} // namespace zorv::vortan
