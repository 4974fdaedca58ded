#pragma once

// Runs the editor's UI scripts in the framework's interpreter with one native object,
// "JSObject", whose three functions build the editor: "addControl" makes a control from a
// descriptor and records how it is bound and placed, "setProperties" sets editor properties
// such as the design size, and "addUIStateGroup" declares a UI state group. One context
// exists per editor build; binding and placing happen after the run.

#include "ui/runtime/PluginEditorBase.h"

#include <juce_core/juce_core.h>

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

    // The natives' work -------------------------------------------------------------------------
    void addControl(juce::DynamicObject& descriptor);
    void setProperties(juce::DynamicObject& object);
    void addUIStateGroup(const juce::DynamicObject& object);

private:
    void addToStateGroup(const juce::DynamicObject& descriptor, juce::Component* control);

    juce::JavascriptEngine engine;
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
