#pragma once

// The least of the preset library that the processor needs: the current program's identity,
// the programs remembered for the combination timbres, the edited flag, the listeners, and
// empty kit and pattern managers. The full library replaces these classes.

#include "presets/UserSampleImporter.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <optional>
#include <utility>
#include <vector>

namespace zorv::vortan
{

class VortanLibrary;
class VortanPluginAudioProcessor;

/** One entry of the preset library. */
struct Program
{
    juce::String name;
    juce::String mode; // "Program" or "Combi"
    juce::String bank; // "INT-A", "USER-B", ...
    int number = 0;
    juce::String category;
    int categoryIndex = 0;
    juce::String author;
    int bankIndex = 0;
    int programIndex = 0;
    std::vector<std::pair<juce::String, int>> characters;
    bool builtIn = true;
    juce::String file;
    bool favourite = false;
    juce::StringArray userSampleNames;
};

/** The program remembered for a combination timbre. */
struct TimbreProgramRef
{
    juce::String programName;
    juce::String bankName;
    int programNumber = 0;
};

class IProgramListener
{
public:
    virtual ~IProgramListener() = default;
    virtual void programChanged() = 0;
    virtual void programAboutToBeSaved() {}
    virtual void programSaved() {}
    virtual void programChangeReceived() {}
    virtual void programEditedChanged() {}
};

/** Checks applied to names taken from documents before anything uses them. */
namespace preset_names
{
inline constexpr const char* kProgramMode = "Program";
inline constexpr const char* kCombiMode = "Combi";
bool isKnownMode(const juce::String& mode);
/** "INT-A".."INT-E", "GM", "OPB-A".."OPB-I", "USER-A".."USER-D" (program banks; a
    combination has no "GM" bank). */
bool isKnownBank(const juce::String& mode, const juce::String& bank);
bool isValidNumber(int number);
} // namespace preset_names

class ProgramManagerBase
{
public:
    virtual ~ProgramManagerBase() = default;

    void addListener(IProgramListener* listener);
    void removeListener(IProgramListener* listener);
    std::optional<Program> getCurrentProgram() const;
    /** Selects the entry named by mode, bank and number; unknown names and numbers outside
        0..127 select nothing. */
    virtual bool selectProgram(const juce::String& mode, const juce::String& bank, int number);
    void setEdited(bool edited);
    bool isEdited() const { return edited_.load(); }
    void notifyProgramChanged();
    /** A MIDI program change on the message thread: selects that number in the current bank. */
    virtual void programChange(int number);

protected:
    mutable juce::CriticalSection lock_;
    std::optional<Program> current_;
    std::atomic<bool> edited_{false};
    std::vector<IProgramListener*> listeners_;
};

class ProgramManager : public ProgramManagerBase
{
public:
    ProgramManager(VortanPluginAudioProcessor& processor, VortanLibrary& engine);

    /** Starts on program INT-A 000. */
    void initialise();
    bool selectProgram(const juce::String& mode, const juce::String& bank, int number) override;
    TimbreProgramRef getCombiTimbreProgram(int timbre) const;
    void setCombiTimbreProgramRef(int timbre, const TimbreProgramRef& ref);
    /** Holds an Init entry of the mode ("Program" when the mode is unknown). */
    void selectInitProgram(const juce::String& mode);
    /** Takes name, category, author and characters of a state's program information. */
    void setInitProgramInfo(const juce::var& info);
    /** Switches the engine to the program's mode; nothing without a program. */
    void applyEngineMode(const std::optional<Program>& program);
    /** The engine switched to mode 0 (combination) or 1 (program): the entry last selected in
        that mode becomes the current one. */
    void engineModeChanged(int mode);
    void setBankSelectMsb(uint8_t value) { bankSelectMsb_.store(value); }
    void setBankSelectLsb(uint8_t value) { bankSelectLsb_.store(value); }

private:
    juce::String builtInProgramName(const juce::String& mode, int bankIndex, int number) const;

    VortanPluginAudioProcessor& processor_;
    VortanLibrary& engine_;
    TimbreProgramRef timbres_[8];
    std::optional<Program> remembered_[2]; // per mode: 0 combination, 1 program
    std::atomic<uint8_t> bankSelectMsb_{0};
    std::atomic<uint8_t> bankSelectLsb_{0};
};

class ArpeggioPatternManager
{
public:
    ArpeggioPatternManager(VortanPluginAudioProcessor&, VortanLibrary&) {}
    void initialise() {}
};

class DrumKitManager
{
public:
    DrumKitManager(VortanPluginAudioProcessor&, VortanLibrary&) {}
    void initialise() {}
};

} // namespace zorv::vortan
