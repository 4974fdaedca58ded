/*
 * Tracks which preset is selected, as a mode, bank and number, and keeps the engine's mode in step
 * with it. A selection is validated by the name rules first, then stored as the current entry and,
 * in ProgramManager, also remembered for its mode. When the engine changes mode by itself, the
 * remembered entry of that mode becomes current again. The selection, the listeners and the timbre
 * references are guarded by lock_, while the edited flag is atomic. Selecting does not notify
 * listeners; programChange does so after a successful selection.
 */
#include "plugin/PresetServices.h"

#include "engine/core/VortanLibrary.h"
#include "plugin/VortanPluginAudioProcessor.h"

#include <algorithm>

namespace zorv::vortan
{

namespace preset_names
{
namespace
{
bool isLetterBank(const juce::String& bank, const char* prefix, char last)
{
    const juce::String head(prefix);
    // Exactly one capital letter may follow the prefix. With "INT-" and 'E', "INT-C" passes, while
    // "INT-F", "INT-c" and "INT-" fail.
    return bank.length() == head.length() + 1 && bank.startsWith(head) && bank.getLastCharacter() >= 'A' &&
           bank.getLastCharacter() <= static_cast<juce::juce_wchar>(last);
}
} // namespace

bool isKnownMode(const juce::String& mode)
{
    return mode == kProgramMode || mode == kCombiMode;
}

// The letter banks are accepted whatever the mode, so the mode needs its own isKnownMode test. GM
// exists for programs only.
bool isKnownBank(const juce::String& mode, const juce::String& bank)
{
    if (isLetterBank(bank, "INT-", 'E') || isLetterBank(bank, "OPB-", 'I') ||
        isLetterBank(bank, "USER-", 'D'))
        return true;
    return mode == kProgramMode && bank == "GM";
}

bool isValidNumber(int number)
{
    return number >= 0 && number <= 127;
}
} // namespace preset_names

// ---------------------------------------------------------------------------------------

void ProgramManagerBase::addListener(IProgramListener* listener)
{
    const juce::ScopedLock sl(lock_);
    // A listener is stored once, however often it is added, so one removal is enough. The list
    // does not own it.
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void ProgramManagerBase::removeListener(IProgramListener* listener)
{
    const juce::ScopedLock sl(lock_);
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

std::optional<Program> ProgramManagerBase::getCurrentProgram() const
{
    const juce::ScopedLock sl(lock_);
    return current_;
}

bool ProgramManagerBase::selectProgram(const juce::String& mode, const juce::String& bank, int number)
{
    // A rejected selection leaves the current entry and the edited flag as they were.
    if (!preset_names::isKnownMode(mode) || !preset_names::isKnownBank(mode, bank) ||
        !preset_names::isValidNumber(number))
        return false;
    Program program;
    program.mode = mode;
    program.bank = bank;
    program.number = number;
    program.programIndex = number;
    {
        const juce::ScopedLock sl(lock_);
        current_ = program;
    }
    setEdited(false);
    return true;
}

void ProgramManagerBase::setEdited(bool edited)
{
    edited_.store(edited);
}

void ProgramManagerBase::notifyProgramChanged()
{
    std::vector<IProgramListener*> listeners;
    {
        // The callbacks run on a copy without the lock, so a listener may add or remove listeners
        // from inside its callback. One removed meanwhile can still be called in this round and
        // must stay alive until the round ends.
        const juce::ScopedLock sl(lock_);
        listeners = listeners_;
    }
    for (IProgramListener* listener : listeners) listener->programChanged();
}

void ProgramManagerBase::programChange(int number)
{
    const std::optional<Program> program = getCurrentProgram();
    if (!program || !preset_names::isValidNumber(number)) return;
    // Keeps the current mode and bank. After selectInitProgram the bank is "INIT", which is not a
    // known bank, so the selection fails and nobody is notified.
    if (selectProgram(program->mode, program->bank, number)) notifyProgramChanged();
}

// ---------------------------------------------------------------------------------------

ProgramManager::ProgramManager(VortanPluginAudioProcessor& processor, VortanLibrary& engine)
    : processor_(processor), engine_(engine)
{
}

// The combination is selected first and the program second: both modes then have a remembered
// entry, and the program is the one left current for the engine.
void ProgramManager::initialise()
{
    selectProgram(preset_names::kCombiMode, "INT-A", 0);
    selectProgram(preset_names::kProgramMode, "INT-A", 0);
    applyEngineMode(getCurrentProgram());
}

juce::String ProgramManager::builtInProgramName(const juce::String& mode, int bankIndex, int number) const
{
    if (bankIndex < 0 || bankIndex >= kBanksPerSet || !preset_names::isValidNumber(number)) return {};
    // The engine's memory is read under its queue mutex. selectProgram calls this with lock_ held,
    // so the order is lock_, then the queue mutex.
    std::lock_guard<std::recursive_mutex> lock(engine_.queueMutex());
    const ParameterMemory& memory = engine_.memory();
    const uint8_t* record = mode == preset_names::kProgramMode
                                ? memory.sets[0].programs[bankIndex][number]
                                : memory.sets[0].combinations[bankIndex][number];
    juce::String name;
    // The name is the record's first 16 bytes; those outside printable ASCII become blanks, and
    // trailing blanks are trimmed.
    for (int i = 0; i < 16; ++i)
    {
        const uint8_t c = record[i];
        name += (c >= 32 && c < 127) ? static_cast<char>(c) : ' ';
    }
    return name.trimEnd();
}

bool ProgramManager::selectProgram(const juce::String& mode, const juce::String& bank, int number)
{
    if (!ProgramManagerBase::selectProgram(mode, bank, number)) return false;
    const juce::ScopedLock sl(lock_);
    // Only INT banks have a name to read here: "INT-C" gives bank index 2. For the others the name
    // and bank index keep their defaults.
    if (bank.startsWith("INT-"))
    {
        current_->bankIndex = static_cast<int>(bank.getLastCharacter() - 'A');
        current_->name = builtInProgramName(mode, current_->bankIndex, number);
    }
    // Slot 1 holds the program and slot 0 the combination, the same numbers the engine uses for
    // its modes.
    remembered_[mode == preset_names::kProgramMode ? 1 : 0] = current_;
    return true;
}

void ProgramManager::engineModeChanged(int mode)
{
    const juce::ScopedLock sl(lock_);
    const int wanted = mode == 0 ? 0 : 1;
    const bool currentIsProgram = current_ && current_->mode == preset_names::kProgramMode;
    // Acts only when the current entry belongs to the other mode and the wanted mode has a
    // remembered one. It neither sets the engine's mode nor notifies listeners, so a mode change
    // made by applyEngineMode does not loop back through here.
    if ((currentIsProgram ? 1 : 0) != wanted && remembered_[wanted]) current_ = remembered_[wanted];
}

TimbreProgramRef ProgramManager::getCombiTimbreProgram(int timbre) const
{
    const juce::ScopedLock sl(lock_);
    // Outside 0..7 a read gives an empty reference, and a write is ignored.
    if (timbre < 0 || timbre >= 8) return {};
    return timbres_[timbre];
}

void ProgramManager::setCombiTimbreProgramRef(int timbre, const TimbreProgramRef& ref)
{
    if (timbre < 0 || timbre >= 8) return;
    const juce::ScopedLock sl(lock_);
    timbres_[timbre] = ref;
}

void ProgramManager::selectInitProgram(const juce::String& mode)
{
    Program program;
    // An unknown mode counts as program. The entry is stored directly, because selectProgram would
    // reject the bank "INIT". The edited flag is not reset.
    program.mode = preset_names::isKnownMode(mode) ? mode : juce::String(preset_names::kProgramMode);
    program.bank = "INIT";
    program.name = "Init";
    const juce::ScopedLock sl(lock_);
    current_ = program;
    remembered_[program.mode == preset_names::kProgramMode ? 1 : 0] = program;
}

void ProgramManager::setInitProgramInfo(const juce::var& info)
{
    if (!info.isObject()) return;
    const juce::ScopedLock sl(lock_);
    // The details describe an entry that is already selected; without one they are dropped.
    if (!current_) return;
    // These fields are overwritten even when the object lacks them: a missing text becomes empty
    // and a missing number 0.
    current_->name = info["name"].toString();
    current_->category = info["category"].toString();
    current_->categoryIndex = static_cast<int>(info["categoryIndex"]);
    current_->author = info["author"].toString();
    const juce::String bank = info["bank"].toString();
    const int number = static_cast<int>(info["number"]);
    // The location changes only if bank and number are both valid; otherwise the entry keeps its
    // old one. The two indices are clamped, so 200 becomes 127.
    if (preset_names::isKnownBank(current_->mode, bank) && preset_names::isValidNumber(number))
    {
        current_->bank = bank;
        current_->number = number;
        current_->bankIndex = std::clamp(static_cast<int>(info["vortan_bank_number"]), 0, 127);
        current_->programIndex = std::clamp(static_cast<int>(info["vortan_program_number"]), 0, 127);
    }
    // The list is replaced, not merged, so no property, or one that is not an object, leaves it
    // empty.
    current_->characters.clear();
    if (auto* characters = info["characters"].getDynamicObject())
        for (const auto& property : characters->getProperties())
            current_->characters.emplace_back(property.name.toString(), static_cast<int>(property.value));
    // Updates the remembered copy too, or a mode switch and back would restore the entry without
    // these details.
    remembered_[current_->mode == preset_names::kProgramMode ? 1 : 0] = current_;
}

void ProgramManager::applyEngineMode(const std::optional<Program>& program)
{
    if (!program) return;
    if (program->mode == preset_names::kCombiMode)
        engine_.setMode(0);
    else if (program->mode == preset_names::kProgramMode)
        engine_.setMode(1);
    // Runs after setMode, so the parameter is synchronised once the engine has its new mode.
    processor_.syncModeParameter();
}

} // namespace zorv::vortan
