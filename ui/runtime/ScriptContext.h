#pragma once

// Runs the editor's UI scripts in the framework's interpreter with one native object,
// "JSObject", whose three functions build the editor: "addControl" makes a control from a
// descriptor and records how it is bound and placed, "setProperties" sets editor properties
// such as the design size, and "addUIStateGroup" declares a UI state group. One context
// exists per editor build; binding and placing happen after the run.
//
// The scripts read nothing but their own text, so the calls a successful run makes are kept
// for the process (with a copy of each argument as it was at the call) and a later editor
// with the same scripts replays them instead of running the interpreter again.

#include "ui/runtime/PluginEditorBase.h"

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

    /** Registers a new "JSObject" that writes into the given lists and runs the code. */
    juce::Result runScript(const juce::String& code, std::vector<ControlRecord>& controls,
                           std::map<juce::String, juce::var>& properties,
                           std::map<juce::String, PluginEditorBase::StateTable>& groups,
                           std::unordered_map<juce::String, juce::String>& initialStates);

    /** Runs every script in order into the given lists, or replays the calls of an earlier
        successful run of the same scripts in this process. A failed run is not kept. */
    juce::Result runScripts(const std::set<juce::String>& codes, std::vector<ControlRecord>& controls,
                            std::map<juce::String, juce::var>& properties,
                            std::map<juce::String, PluginEditorBase::StateTable>& groups,
                            std::unordered_map<juce::String, juce::String>& initialStates);
    /** Forgets every kept run (for tests and measurements of a first opening). */
    static void forgetKeptRuns();
    /** How many scripts the interpreter has run in this process. */
    static int interpreterRuns();

    /** One native call of a run: which function and a copy of its argument. */
    enum class Call
    {
        addControl,
        setProperties,
        addUIStateGroup
    };
    /** Makes the call on the context: the recorded copy when recording, the object given. */
    void perform(Call call, juce::DynamicObject& argument);

    // The natives' work -------------------------------------------------------------------------
    void addControl(juce::DynamicObject& descriptor);
    void setProperties(juce::DynamicObject& object);
    void addUIStateGroup(const juce::DynamicObject& object);

private:
    void addToStateGroup(const juce::DynamicObject& descriptor, juce::Component* control);

    void setTargets(std::vector<ControlRecord>& controls, std::map<juce::String, juce::var>& properties,
                    std::map<juce::String, PluginEditorBase::StateTable>& groups,
                    std::unordered_map<juce::String, juce::String>& initialStates);

    juce::JavascriptEngine engine;
    /** The calls of the run in progress, when it is kept; null otherwise. */
    std::vector<std::pair<Call, juce::var>>* recording = nullptr;
    PluginEditorBase* editor;
    PluginProcessorBase* processor;
    std::map<juce::String, juce::var>* properties = nullptr;
    std::vector<ControlRecord>* controls = nullptr;
    std::map<juce::String, PluginEditorBase::StateTable>* groups = nullptr;
    std::unordered_map<juce::String, juce::String>* initialStates = nullptr;
};

/** The native object of a script: acts only when called on itself with an object argument. */
class JSObject : public juce::DynamicObject
{
public:
    explicit JSObject(ScriptContext& context);

private:
    ScriptContext* context;
};

} // namespace zorv::vortan
