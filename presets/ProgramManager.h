#pragma once

// The programs and combinations of one processor: the built-in entries of the engine's factory
// banks and the user slots of the .patch files, selection and loading, the held Init entries,
// the last entry of each mode, and the programs of the combination timbres.

#include "presets/ProgramManagerBase.h"
#include "presets/ProgramParameterBlock.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

namespace zorv::vortan
{

class VortanLibrary;
class VortanPluginAudioProcessor;
class DSPParameterVortan;

/** A save request: what the entry stores beside its slot. */
struct SaveInfo
{
    juce::String name;
    juce::String author;
    Characters characters;
    int32_t categoryIndex = 0;
};

class ProgramManager : public ProgramManagerBase
{
public:
    using BankSelectMap = std::map<uint8_t, std::map<uint8_t, juce::String>>;

    ProgramManager(VortanPluginAudioProcessor& processor, VortanLibrary& engine);
    ~ProgramManager() override;

    // Overridden operations ----------------------------------------------------------------
    void initialise() override;
    void selectProgram(const juce::String& mode, const juce::String& bank, int64_t index) override;
    void loadProgram(const Program* entry) override;
    void scanFolder(int kind, int reserved, const juce::File& folder, const juce::String& text1,
                    const juce::String& text2) override;
    /** Selects and loads entry number of the bank that the last bank select names in the
        engine's mode (the default bank when it names none), then tells the listeners. */
    void programChange(int number) override;
    /** The entry that programChange(number) would load now; none when the bank has no such slot. */
    const Program* programChangeEntry(int number) const;
    const Program* getAdjacentProgram(bool next) const override;
    void addFavourite(const Program* entry) override;
    void removeFavourite(const Program* entry) override;
    bool canSaveProgram() const override;
    void saveProgram() override;
    void saveProgramAs(const juce::String& mode, const juce::String& bank, int64_t index, const juce::String& name,
                       const juce::String& author) override;
    void deleteProgram(const Program* entry) override;

    // Saving ---------------------------------------------------------------------------------
    /** The common save: replaces the slot's entry, makes it current and writes its file. */
    void writeProgram(const juce::String& mode, const juce::String& bank, int64_t index, const SaveInfo& info);
    static bool isLegalProgramName(const juce::String& name);

    // Stepping -------------------------------------------------------------------------------
    /** The entry before or after `entry` over the listed banks of its mode; stops at both ends. */
    const Program* stepProgram(bool next, const Program* entry) const;

    // Copy and paste -------------------------------------------------------------------------
    ProgramParameterBlock copyProgram() const;
    ProgramParameterBlock copyProgramOscillator(int oscillator) const;
    ProgramParameterBlock copyCombiTimbre(int timbre) const;
    ProgramParameterBlock copyCombiTimbreOscillator(int timbre, int oscillator) const;
    void pasteProgram(const ProgramParameterBlock& source, int oscillator);
    void pasteCombiTimbre(const ProgramParameterBlock& source, int timbre, int oscillator);
    ProgramParameterBlock& getBlock() { return block; }

    // Library --------------------------------------------------------------------------------
    void buildBuiltInList();
    /** The user scan over any list of banks of both modes. */
    void scanBanks(const juce::File& folder, const juce::StringArray& banks);
    /** Reads one user slot into the library; false when the file does not exist. */
    bool readUserSlot(const juce::File& file, const juce::String& mode, const juce::String& bank, int slot);
    /** The entry a user file's header describes. Raises the file errors. */
    Program readUserProgram(const juce::File& file) const;

    // Selection ------------------------------------------------------------------------------
    void selectInitProgram(const juce::String& mode);
    /** Fills the held Init entry of the object's mode from a state's program information. */
    void setInitProgramInfo(const juce::var& info);
    void switchMode(bool toProgram);
    /** The engine's mode was switched without a load: the last entry of that mode, whose sound
        its edit area still holds, becomes current. */
    void followEngineMode(bool toProgram);
    void initialiseCurrentProgram();
    void resetToDefaults(const Program* entry);
    void applyEngineMode(const Program* entry);
    const Program* getLastProgram() const { return lastProgram; }
    const Program* getLastCombination() const { return lastCombination; }
    const Program& getInitProgram(bool combi) const { return combi ? initCombination : initProgram; }

    // Program change -------------------------------------------------------------------------
    /** Audio thread: single atomic stores. */
    void setBankSelectMsb(int value) { bankSelectMsb.store(static_cast<uint8_t>(value)); }
    void setBankSelectLsb(int value) { bankSelectLsb.store(static_cast<uint8_t>(value)); }
    const BankSelectMap& getBankSelectMap(bool combi) const { return combi ? combiBankSelectMap : programBankSelectMap; }
    void setCategoryLock(bool locked) { categoryLock = locked; }
    bool getCategoryLock() const { return categoryLock; }

    // Combination timbres --------------------------------------------------------------------
    TimbreProgramRef getCombiTimbreProgram(int timbre) const;
    void setCombiTimbreProgramRef(int timbre, const TimbreProgramRef& reference);
    void assignProgramToTimbre(int timbre, const juce::String& bank, int64_t number);
    void initialiseCombiTimbre(int timbre);
    void clearCombiTimbre(int timbre);
    static int getTimbreProgramNumberIndex(int timbre) { return 126 + 47 * timbre; }
    static int getTimbreBlockStart(int timbre) { return 502 + 5590 * timbre; }
    static int getTimbreBlockEnd(int timbre) { return 6091 + 5590 * timbre; }

    // Small queries ---------------------------------------------------------------------------
    static bool isCombiMode(const juce::String& mode) { return preset_names::isCombiMode(mode); }
    static const juce::StringArray& getBankList(const juce::String& mode) { return preset_names::bankListOf(mode); }
    static int getBankIndex(const juce::String& mode, const juce::String& bank)
    {
        return preset_names::bankNumberOf(mode, bank);
    }
    static bool isUserBank(const juce::String& bank) { return preset_names::isUserBank(bank); }
    static juce::String getInitName(bool combi);
    static juce::String getCategoryName(const juce::String& mode, const juce::String& bank, int index)
    {
        return preset_names::storedCategoryName(mode, bank, index);
    }
    /** The processor's program or combination parameters, in index order. */
    std::vector<DSPParameterVortan*> getParameterList(bool combi) const;
    bool isExcludedParameterId(const juce::String& id) const;
    static void fillBank(ProgramLibraryState::Bank& bank, bool combi);

private:
    Program makeBuiltInEntry(bool combi, const juce::String& bank, int engineBank, int number) const;
    void loadBuiltInProgram(const Program& entry);
    void loadBuiltInCombination(const Program& entry);
    /** Reads the engine's current values into the parameters of a list whose index is above 15. */
    void takeEngineValues(bool combi);
    void assignBuiltInProgramToTimbre(int timbre, const juce::String& bank, int64_t number);
    void assignUserProgramToTimbre(int timbre, const juce::String& bank, int64_t number);
    /** Writes values (by index inside the timbre block) into timbre t's block, index 15 on. */
    void writeTimbreBlock(int timbre, const std::map<int, int>& values);
    /** Copies the values of list entries with engine index first..last, keyed by index - base. */
    ProgramParameterBlock copyRange(bool combi, int first, int last, int base, int32_t kind) const;
    /** Pastes keyed values into entries first..last (key = index - base); true when any matched. */
    bool pasteRange(const ProgramParameterBlock& source, bool combi, int first, int last, int base);
    void setStatusParameter(int timbre, int plain);

    ProgramParameterBlock block;
    VortanPluginAudioProcessor& owner;
    VortanLibrary& engine;
    bool categoryLock = false;
    std::atomic<uint8_t> bankSelectMsb{0};
    std::atomic<uint8_t> bankSelectLsb{0};
    BankSelectMap programBankSelectMap;
    BankSelectMap combiBankSelectMap;
    juce::String defaultProgramBank;
    juce::String defaultCombiBank;
    const Program* lastProgram = nullptr;
    const Program* lastCombination = nullptr;
    TimbreProgramRef timbrePrograms[8];
    Program initProgram;
    Program initCombination;
};

} // namespace zorv::vortan
