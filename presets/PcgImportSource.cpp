/*
 * Turns the entries of a bank file into user presets, using an engine of its own as the decoder.
 * loadFile fills that engine and the per-bank counts, listPrograms walks the counts to make rows,
 * and writeUserProgram turns a selected row into a file and a library entry. The engine's mode and
 * current selection are shared state: the private builders read whatever was selected last, so
 * buildDocument selects the row's source before it calls them. Sample names have to be set before
 * a document is built, or user multisamples go out with empty names.
 */
#include "presets/PcgImportSource.h"

#include "engine/core/VortanLibrary.h"
#include "engine/params/ParameterId.h"
#include "engine/params/PcgImage.h"
#include "plugin/UserFolders.h"
#include "plugin/VortanPluginAudioProcessor.h"
#include "presets/ProgramManager.h"

#include <algorithm>

namespace zorv::vortan
{

namespace
{
constexpr int kProgramMode = 1, kCombinationMode = 0;
constexpr int kProgramCategory = 103, kCombinationCategory = 112;
// Timbre t has its program number at 126 + 47 * t and its bank right after: timbre 0 uses 126 and
// 127, timbre 7 uses 455 and 456.
constexpr int kTimbreProgramNumber = 126, kTimbreProgramBank = 127, kTimbreStride = 47;
constexpr int kUserSampleBank = 1;
/** Oscillator 1 and 2 of a program block; the multisample numbers and their bank parameters. */
constexpr int kOscillatorStarts[2] = {135, 311};
// Offsets from an oscillator start. Oscillator 1 has its high number at 137 and its low number at
// 142, with the banks at 138 and 143; oscillator 2 has 313 and 318, with the banks at 314 and 319.
constexpr int kHighNumber = 2, kLowNumber = 7; // the bank parameter follows each number
constexpr size_t kSettingsReserve = 4'400'000;
/** osc 1 high, osc 1 low, osc 2 high, osc 2 low: the order of Program::sampleNames. */
constexpr const char* kSampleKeys[4] = {"user_sample_name_osc1_high", "user_sample_name_osc1_low",
                                        "user_sample_name_osc2_high", "user_sample_name_osc2_low"};

juce::String modeWord(bool program)
{
    return program ? preset_names::kProgramMode : preset_names::kCombiMode;
}

juce::String userBank(size_t bank)
{
    return UserBankList[static_cast<int>(bank)];
}
} // namespace

// Works byte by byte, so the length stays the same and a zero byte becomes '?' instead of ending
// the text at c_str().
juce::String printableName(const std::string& bytes)
{
    std::string text = bytes;
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = '?';
    return juce::String(text.c_str());
}

// The manager is not owned and may be null: destinationFile then falls back to the documents
// folder and updateLibrary does nothing.
PcgImportSource::PcgImportSource(const uint8_t* waveData, size_t waveBytes, ProgramManager* manager)
    : engine(std::make_unique<VortanLibrary>()), library(manager)
{
    engine->setWaveData(waveData, waveBytes);
}

// Defined here because the header only forward-declares VortanLibrary, and unique_ptr needs the
// complete type to delete it.
PcgImportSource::~PcgImportSource() = default;

bool PcgImportSource::loadFile(const juce::File& file)
{
    // Cleared before the early returns, so after a missing, oversized or unreadable file
    // listPrograms gives empty banks and not those of the file before.
    programCounts.fill(0);
    combinationCounts.fill(0);
    if (!file.existsAsFile() || file.getSize() > kMaxFileBytes) return false;
    juce::MemoryBlock data;
    if (!file.loadFileAsData(data)) return false;
    // The private engine plays nothing, so its own active set takes the file's banks.
    return readPcgImage(engine->memory(), 0, static_cast<const uint8_t*>(data.getData()), data.getSize(),
                        &programCounts, &combinationCounts);
}

void PcgImportSource::listPrograms(PcgImportRows& programs, PcgImportRows& combinations)
{
    for (int pass = 0; pass < 2; ++pass)
    {
        const bool program = pass == 0;
        PcgImportRows& rows = program ? programs : combinations;
        const auto& counts = program ? programCounts : combinationCounts;
        engine->setMode(static_cast<uint8_t>(program ? kProgramMode : kCombinationMode));
        for (size_t bank = 0; bank < rows.size(); ++bank)
        {
            rows[bank].clear();
            for (uint32_t number = 0; number < counts[bank]; ++number)
            {
                const int b = static_cast<int>(bank), n = static_cast<int>(number);
                PcgImportRow row;
                // The category below is read from the current selection, so the entry has to be
                // selected first, in the mode set for this pass.
                if (program)
                    engine->selectProgram(b, n);
                else
                    engine->selectCombination(b, n);
                row.name = printableName(program ? engine->getProgramName(b, n) : engine->getCombinationName(b, n));
                // The value comes from the file and may be out of range; storedCategoryName would
                // give an empty name for it.
                row.category = std::clamp(program ? engine->getProgramParameter(kProgramCategory)
                                                  : engine->getCombinationParameter(kCombinationCategory),
                                          0, preset_names::kCategoryCount - 1);
                row.isProgram = program;
                row.sourceBank = bank;
                row.sourceNumber = number;
                rows[bank].push_back(row);
            }
        }
    }
}

// Example: a program for bank 1, number 12 goes into the USER-B folder of the program mode as 012
// plus the patch extension. Both numbers are unsigned, so the upper checks are enough.
juce::File PcgImportSource::destinationFile(const PcgImportRow& row) const
{
    // Checked before any path is made: nothing lands outside the user slots.
    if (row.destinationBank >= static_cast<size_t>(UserBankList.size()) ||
        row.destinationNumber >= static_cast<size_t>(preset_names::kSlotsPerBank))
        throw std::runtime_error("Not a user preset slot: bank " + std::to_string(row.destinationBank) +
                                 ", number " + std::to_string(row.destinationNumber) + ".");
    const juce::File presets =
        library != nullptr ? library->getUserFolder() : user_folders::documentsRoot().getChildFile("Presets");
    return presets
        .getChildFile(modeWord(row.isProgram))
        .getChildFile(userBank(row.destinationBank))
        .getChildFile(juce::String::formatted("%03d", static_cast<int>(row.destinationNumber)) +
                      preset_names::kPatchExtension);
}

// Despite its name, oscillatorStart is the index of a multisample number, for example 137, and the
// next index holds its bank. The result is empty unless that bank is the user bank and the number
// is a position in userSampleNames.
juce::String PcgImportSource::userSampleName(int64_t oscillatorStart, int mode)
{
    auto read = [&](int64_t index) {
        return mode == kProgramMode ? engine->getProgramParameter(static_cast<uint64_t>(index))
                                    : engine->getCombinationParameter(static_cast<uint64_t>(index));
    };
    const int64_t number = read(oscillatorStart);
    if (read(oscillatorStart + 1) != kUserSampleBank || number < 0 ||
        static_cast<uint64_t>(number) >= userSampleNames.size())
        return {};
    return userSampleNames[static_cast<size_t>(number)];
}

// Needs the entry to be selected already. A first pass marks the values to blank and a second
// writes the whole parameter range in index order, so the writing loop needs no knowledge of
// oscillators.
std::string PcgImportSource::buildDspSettingsText()
{
    const bool program = engine->getMode() == kProgramMode;
    const ParameterSpace space = program ? ParameterSpace::Program : ParameterSpace::Combination;
    const int count = program ? kProgramParamCount : kCombinationParamCount;
    const std::string prefix = program ? "prog_" : "combi_";

    // A user multisample travels by name: its number means nothing on another machine.
    std::vector<bool> blanked(static_cast<size_t>(count), false);
    // A combination has 8 timbres with 2 oscillators of 2 numbers each, so 32 numbers are tested;
    // a program has 4.
    const int blocks = program ? 1 : 8;
    for (int t = 0; t < blocks; ++t)
        for (int start : kOscillatorStarts)
            for (int offset : {kHighNumber, kLowNumber})
            {
                const int index = (program ? 0 : ProgramManager::getTimbreBlockStart(t)) + start + offset;
                const int bank = program ? engine->getProgramParameter(static_cast<uint64_t>(index + 1))
                                         : engine->getCombinationParameter(static_cast<uint64_t>(index + 1));
                // The number is blanked but its bank is kept: with 1 at index 138, index 137 is
                // written as 0 and 138 still as 1. The name itself is stored by buildDocument or
                // buildTimbres.
                if (bank == kUserSampleBank) blanked[static_cast<size_t>(index)] = true;
            }

    std::string text;
    text.reserve(kSettingsReserve);
    text += "[";
    for (int i = 0; i < count; ++i)
    {
        const uint64_t index = static_cast<uint64_t>(i);
        const int value = blanked[static_cast<size_t>(i)]
                              ? 0
                              : (program ? engine->getProgramParameter(index) : engine->getCombinationParameter(index));
        text += "{\"index\":";
        text += std::to_string(i);
        text += ", \"key\":\"";
        // The processor's own id of the parameter, so the state reader finds it.
        text += makeParameterID(prefix + engine->getParameterName(index, space));
        text += "\", \"value\":";
        text += std::to_string(value);
        text += "}, ";
    }
    text += "]";
    return text;
}

// Describes the timbres of the selected combination. k runs through kSampleKeys in step with the
// two inner loops, so their nesting, oscillator outside and high before low inside, decides which
// name gets which key.
juce::var PcgImportSource::buildTimbres()
{
    juce::Array<juce::var> timbres;
    for (int t = 0; t < 8; ++t)
    {
        auto* timbre = new juce::DynamicObject();
        timbre->setProperty("timbre_name", printableName(engine->getTimbreProgramName(t, kCombinationMode)));
        const int bank = engine->getCombinationParameter(static_cast<uint64_t>(kTimbreProgramBank + kTimbreStride * t));
        // Banks 0 to 3 become INT-A to INT-D, so 2 gives INT-C; for other values the name is
        // empty, while the program number is still written as it stands.
        timbre->setProperty("bank_name", bank >= 0 && bank <= 3 ? "INT-" + juce::String::charToString(
                                                                              static_cast<juce::juce_wchar>('A' + bank))
                                                                : juce::String());
        timbre->setProperty("program_number", engine->getCombinationParameter(
                                                  static_cast<uint64_t>(kTimbreProgramNumber + kTimbreStride * t)));
        int k = 0;
        for (int start : kOscillatorStarts)
            for (int offset : {kHighNumber, kLowNumber})
                timbre->setProperty(kSampleKeys[k++],
                                    userSampleName(ProgramManager::getTimbreBlockStart(t) + start + offset,
                                                   kCombinationMode));
        timbres.add(juce::var(timbre));
    }
    return timbres;
}

juce::String PcgImportSource::buildDocument(const PcgImportRow& row)
{
    const int b = static_cast<int>(row.sourceBank), n = static_cast<int>(row.sourceNumber);
    // Mode before selection, and both before any read: the sample names, timbres and settings
    // below all come from the engine's current entry.
    engine->setMode(static_cast<uint8_t>(row.isProgram ? kProgramMode : kCombinationMode));
    if (row.isProgram)
        engine->selectProgram(b, n);
    else
        engine->selectCombination(b, n);
    const juce::String mode = modeWord(row.isProgram);
    const juce::String bank = userBank(row.destinationBank);

    auto* info = new juce::DynamicObject();
    // DynamicObject is reference counted; the holder takes it over at once, so it is freed on
    // every way out, an exception included.
    const juce::var holder(info);
    info->setProperty("name", row.name);
    // The name depends on the destination bank, not the source. User banks sit at 14 to 17 in the
    // combination list, so the variant name for positions 8 and 9 does not come up here.
    info->setProperty("category", preset_names::storedCategoryName(mode, bank, row.category));
    info->setProperty("categoryIndex", row.category);
    info->setProperty("author", juce::String());
    info->setProperty("mode", mode);
    info->setProperty("bank", bank);
    info->setProperty("number", static_cast<juce::int64>(row.destinationNumber));
    info->setProperty("vortan_bank_number", 0);
    info->setProperty("vortan_program_number", 0);
    if (row.isProgram)
    {
        int k = 0;
        for (int start : kOscillatorStarts)
            for (int offset : {kHighNumber, kLowNumber})
                info->setProperty(kSampleKeys[k++], userSampleName(start + offset, kProgramMode));
    }
    auto* characters = new juce::DynamicObject();
    for (const char* key : {"arp_basic_phrase", "bright_dark", "fast_slow", "mono_poly", "percussive_gate",
                            "pitch_mod_filter_mod", "type"})
        characters->setProperty(key, 0);
    info->setProperty("characters", juce::var(characters));
    if (!row.isProgram) info->setProperty("timbres", buildTimbres());

    const std::string settings = buildDspSettingsText();
    juce::String text;
    text.preallocateBytes(settings.size() + 4096);
    text << "{\n"
         << "\t\"version\": " << VortanPluginAudioProcessor::kStateVersion << ",\n"
         << "\t\"general_program_information\": " << juce::JSON::toString(holder, false, 15) << ",\n"
         << "\t\"data_type\": \"" << (row.isProgram ? "program" : "combi") << "\",\n"
         << "\t\"dsp_settings\": " << juce::String(settings.c_str()) << "\n"
         << "}\n";
    return text;
}

void PcgImportSource::writeUserProgram(const PcgImportRow& row)
{
    if (!row.selected) return;
    // The order matters: a bad slot raises before anything is built or written, and the library is
    // updated only once the file is in place.
    const juce::File file = destinationFile(row);
    const juce::String text = buildDocument(row);
    if (user_folders::replaceFileAtomically(file, text, "\r\n") != user_folders::AtomicWrite::done)
        throw std::runtime_error(("Could not overwrite file " + file.getFullPathName() + ".").toStdString());
    updateLibrary(row, file);
}

void PcgImportSource::updateLibrary(const PcgImportRow& row, const juce::File& file)
{
    if (library == nullptr) return;
    // The entry a rescan would read from the file, so the library looks the same after a restart.
    Program entry = library->readUserProgram(file);
    // These fields follow the row, whatever the file reading gave. The bank number is the position
    // in the mode's own list: USER-B is 26 for a program and 15 for a combination.
    entry.mode = modeWord(row.isProgram);
    entry.bank = userBank(row.destinationBank);
    entry.number = static_cast<int64_t>(row.destinationNumber);
    entry.bankNumber = preset_names::bankNumberOf(entry.mode, entry.bank);
    entry.programNumber = entry.number;
    ProgramManager* manager = library;
    // Holds copies of the pointer and the entry, not this or row, because it may run after this
    // call has returned. Without an entry for the slot nothing is changed or added.
    auto replace = [manager, entry] {
        if (Program* slot = manager->findEntry(entry.mode, entry.bank, entry.number)) *slot = entry;
    };
    // The library has no lock: only the message thread changes it.
    if (juce::MessageManager::existsAndIsCurrentThread())
        replace();
    else
        UICallbackMessage::postWhileAlive(alive, replace);
}

} // namespace zorv::vortan
