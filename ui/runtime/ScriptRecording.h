#pragma once

// A run of the editor's UI scripts as the calls they make: the scripts reach the editor only
// through the three functions of the native object "JSObject", and read nothing but their own
// text, so the calls of a run, each with a copy of its argument as it was at the call, are all
// an editor needs to build from. A run is made by the framework's interpreter, or read from a
// recording the build made of the product's scripts (vortan_ui_script_record) so that even the
// first editor of a process runs no script.
//
// Only the framework's core: the build's recording tool links this without the editor.

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace zorv::vortan
{

/** One native function of "JSObject". */
enum class ScriptCall
{
    addControl,
    setProperties,
    addUIStateGroup
};

/** The calls of a run in their order, each with its argument (an object) as it was at the call. */
using ScriptCalls = std::vector<std::pair<ScriptCall, juce::var>>;

/** The native object of a script: each function acts only when called on this object itself
    with an object argument (not an array, not a function), and returns undefined. */
class ScriptNatives : public juce::DynamicObject
{
public:
    using Receiver = std::function<void(ScriptCall call, juce::DynamicObject& argument)>;
    explicit ScriptNatives(Receiver receiver);

private:
    Receiver receiver;
};

/** Runs the scripts in one interpreter, in the set's order, each with a new "JSObject", and
    appends every call to calls (with a copy of its argument), up to a failure if one fails.
    Each script run counts in interpreterRunCount. */
juce::Result recordScriptRun(const std::set<juce::String>& codes, juce::RelativeTime timeLimit,
                             ScriptCalls& calls);

/** How many scripts recordScriptRun has run in this process. */
int interpreterRunCount();

/** A fingerprint of the scripts' text, which a recording names the scripts it was made of by. */
juce::uint64 scriptsFingerprint(const std::set<juce::String>& codes);

/** The calls as bytes, with the fingerprint of the scripts that made them; fails on an argument
    holding anything but objects, arrays, strings, numbers, booleans, void and undefined (every
    value keeps its kind: an int stays an int, a 64-bit int a 64-bit int). */
juce::Result writeScriptCalls(const ScriptCalls& calls, juce::uint64 fingerprint, juce::MemoryOutputStream& out);

/** What the editor reads of a control's descriptor before it makes the control; a property the
    descriptor lacks is empty. */
struct ControlSummary
{
    std::optional<juce::var> type, paramIdentifier, parentComponentId, componentId;
    bool triggersState = false; // it has "ui_state_trigger"
};

/** A run ready to be replayed, by any number of editors at once: its calls in order, each
    argument given as a copy of its own to whoever asks. A run read from a recording keeps its
    arguments as bytes until they are asked for (most controls are never made, their pages
    never shown) and makes each string once. */
class ScriptRun
{
public:
    /** The calls an interpreter's run made. */
    explicit ScriptRun(ScriptCalls calls);
    ~ScriptRun();
    ScriptRun(const ScriptRun&) = delete;
    ScriptRun& operator=(const ScriptRun&) = delete;

    /** The run of bytes writeScriptCalls made for scripts of this fingerprint (the bytes must
        outlive it); null for other scripts or bytes that are not such a recording. */
    static std::shared_ptr<const ScriptRun> read(const void* data, size_t size, juce::uint64 fingerprint);

    size_t size() const;
    ScriptCall call(size_t index) const;
    /** The argument of a call as it was at the call, as an object of the caller's own. */
    juce::var argument(size_t index) const;
    ControlSummary summary(size_t index) const;

private:
    struct Recorded;
    ScriptCalls calls;
    std::unique_ptr<Recorded> recorded;
};

/** Every call of a recording with its argument made, as ScriptRun::read gives them; false (and
    calls untouched) for other scripts or bytes that are not such a recording. Strings that
    occur several times are one shared string. */
bool readScriptCalls(const void* data, size_t size, juce::uint64 fingerprint, ScriptCalls& calls);

/** The recording the build made of the product's scripts, embedded in the product's library. */
struct BuiltInScriptRecording
{
    const void* data = nullptr;
    size_t size = 0;
};
BuiltInScriptRecording builtInScriptRecording();

} // namespace zorv::vortan
