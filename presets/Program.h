#pragma once

// The values the preset managers share: a library entry, the listener interface, the
// class-wide library record and the message that carries a callback onto the message thread.

#include "presets/PresetTables.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace zorv::vortan
{

/** One entry of a library: a program, a combination, a drum kit or an arpeggio pattern. */
struct Program
{
    juce::String name;
    juce::String mode; // "Program" or "Combi"; empty for kits and patterns
    juce::String bank; // bank id, "INIT" for a held Init entry, a group id, or a source text
    int64_t number = 0;
    juce::String category; // 16 characters, blanks kept
    int32_t categoryIndex = 0;
    juce::String author;
    Characters characters;
    bool builtIn = false;
    juce::File file;
    int64_t bankNumber = 0;
    int64_t programNumber = 0;
    bool favourite = false;
    /** Oscillator 1 high, 1 low, 2 high, 2 low. */
    std::array<juce::String, 4> sampleNames;
    /** The same four names for each timbre t at 4t .. 4t + 3. */
    std::array<juce::String, 32> timbreSampleNames;
};

/** The program remembered for a combination timbre. */
struct TimbreProgramRef
{
    juce::String programName;
    juce::String bankName;
    int32_t programNumber = 0;
};

class IProgramListener
{
public:
    virtual ~IProgramListener() = default;
    virtual void programChanged() {}
    virtual void programAboutToBeSaved() {}
    virtual void programSaved() {}
    virtual void programChangeReceived(int /*number*/) {}
    virtual void programEditedChanged(bool /*edited*/) {}
};

/** The record one manager class shares between all its objects in the process. */
struct ProgramLibraryState
{
    using Bank = std::vector<Program>;
    using Library = std::map<juce::String, std::map<juce::String, Bank>>;

    bool loaded = false;
    /** Mode -> bank -> slots. A bank is sized once; later changes replace entries in place,
        so pointers to entries stay valid for the life of the process. */
    Library library;
    juce::File settingsFolder;
    juce::File userFolder;
    juce::File factoryFolder;
    std::map<int, Program*> programChangeMap;
};

/** Runs a function on the message thread. */
class UICallbackMessage : public juce::CallbackMessage
{
public:
    explicit UICallbackMessage(std::function<void()> function) : function_(std::move(function)) {}
    void messageCallback() override
    {
        if (function_) function_();
    }

    /** Posts function; it runs only while the owner of `alive` still exists. */
    static void postWhileAlive(const std::shared_ptr<bool>& alive, std::function<void()> function)
    {
        std::weak_ptr<bool> token = alive;
        (new UICallbackMessage(
             [token, f = std::move(function)]
             {
                 if (token.lock()) f();
             }))
            ->post();
    }

private:
    std::function<void()> function_;
};

} // namespace zorv::vortan
