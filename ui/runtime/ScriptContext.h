#pragma once

// Runs the editor's UI scripts in the framework's interpreter with one native object,
// "JSObject", whose three functions build the editor: "addControl" checks a control's
// descriptor (its type and parameters) and records it with how it is bound and placed,
// "setProperties" sets editor properties such as the design size, and "addUIStateGroup"
// declares a UI state group. One context exists per editor build; the editor makes, binds and
// places the recorded controls after the run (those of a hidden container when it is shown).
//
// The scripts read nothing but their own text, so the calls of a run (ui/runtime/
// ScriptRecording.h) are what the editor builds from: the calls a successful run makes are kept
// for the process and a later editor with the same scripts replays them instead of running the
// interpreter again, and the product's scripts come with the recording the build made of them,
// which even the first editor replays.

#include "ui/runtime/PluginEditorBase.h"
#include "ui/runtime/ScriptRecording.h"

#include <juce_core/juce_core.h>

#include <set>
#include <utility>
#include <vector>

namespace zorv::vortan
{

/** True when the object has any property at all. */
bool hasAnyProperty(juce::DynamicObject& object);
/** True when the object has "type". */
bool hasControlType(const juce::DynamicObject& object);
/** True when the object has "name" as a string and "states" as an array. */
bool isStateGroupDescriptor(const juce::DynamicObject& object);
/** A state name as groups keep it: blanks to underscores, upper case. */
juce::String stateKey(const juce::var& state);

class ScriptContext
{
public:
    explicit ScriptContext(PluginEditorBase& editor);

    /** Makes the calls of a run of the scripts into the given lists: of an earlier successful
        run in this process, of the build's recording of the same scripts, or else of a run of
        the interpreter (made up to a failure if the run fails; a failed run is not kept). */
    juce::Result runScripts(const std::set<juce::String>& codes, std::vector<PendingControl>& controls,
                            std::map<juce::String, juce::var>& properties,
                            std::map<juce::String, PluginEditorBase::StateTable>& groups,
                            std::unordered_map<juce::String, juce::String>& initialStates);
    /** Forgets every kept run, and with it the build's recording until it is read again (for
        tests and measurements of a first opening). */
    static void forgetKeptRuns();
    /** How many scripts the interpreter has run in this process. */
    static int interpreterRuns();

private:
    /** Makes the calls: a control is recorded with its call (its descriptor is made when the
        control is made), every other call gets a copy of its own of its argument. */
    void replay(const std::shared_ptr<const ScriptRun>& run);

    // The natives' work -------------------------------------------------------------------------
    void addControl(const std::shared_ptr<const ScriptRun>& run, size_t call);
    void setProperties(juce::DynamicObject& object);
    void addUIStateGroup(const juce::DynamicObject& object);

    /** A type as a script names it: folded to lower case, and whether a control of one
        parameter or none (0) and of several (1) can be made, -1 until asked. */
    struct KnownType
    {
        juce::String lowerCase;
        int made[2] = {-1, -1};
    };

    PluginEditorBase* editor;
    PluginProcessorBase* processor;
    std::unordered_map<juce::String, KnownType> knownTypes;
    std::map<juce::String, juce::var>* properties = nullptr;
    std::vector<PendingControl>* controls = nullptr;
    int controlsAdded = 0;
    std::map<juce::String, PluginEditorBase::StateTable>* groups = nullptr;
    std::unordered_map<juce::String, juce::String>* initialStates = nullptr;
};

} // namespace zorv::vortan
