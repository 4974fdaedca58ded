#pragma once

// Scripts name their controls by type ("knob", "label", "effect_editor") and their styles by
// name ("combobox_style"); these registries turn such a name, folded, into a new object.
// Every built-in type is entered by one explicit list (BuiltInControlTypes.cpp) run on the
// first use of a table: a self-registering object in a static archive that nothing
// references would be dropped by the linker, and the type with it.
//
// Message thread only, like the scripts that use them.

#include "plugin/DSPParameter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace zorv::vortan
{

class PluginEditorBase;

/** A control with at most one parameter; the parameter may be null. */
using ControlFactory = std::function<std::unique_ptr<juce::Component>(
    PluginEditorBase* editor, juce::DynamicObject* descriptor, DSPParameter* parameter)>;
/** A control with a list of parameters ("param_identifier" is an array in the script). */
using MultiParameterControlFactory = std::function<std::unique_ptr<juce::Component>(
    PluginEditorBase* editor, juce::DynamicObject* descriptor,
    const std::vector<DSPParameter*>& parameters)>;
/** A named look-and-feel; the style object may be null. */
using LookAndFeelFactory = std::function<std::unique_ptr<juce::LookAndFeel>(
    PluginEditorBase* editor, juce::DynamicObject* style)>;

class ControlTypeRegistry
{
public:
    /** The name is folded; a name already present takes the new factory. */
    static void registerControlType(const juce::String& name, ControlFactory factory);
    static void registerMultiParameterControlType(const juce::String& name,
                                                  MultiParameterControlFactory factory);

    /** Null when the folded type has no entry in this table (even if the other has one). */
    static std::unique_ptr<juce::Component> createControl(const juce::String& type,
                                                          PluginEditorBase* editor,
                                                          juce::DynamicObject* descriptor,
                                                          DSPParameter* parameter);
    static std::unique_ptr<juce::Component> createMultiParameterControl(
        const juce::String& type, PluginEditorBase* editor, juce::DynamicObject* descriptor,
        const std::vector<DSPParameter*>& parameters);

    /** True when the folded type has an entry in the table of single-parameter controls, or
        of multi-parameter ones. */
    static bool hasControlType(const juce::String& type, bool multiParameter);

    /** The folded names of each table, sorted: what a build really contains. */
    static juce::StringArray getControlTypeNames();
    static juce::StringArray getMultiParameterControlTypeNames();
};

class LookAndFeelRegistry
{
public:
    static void registerLookAndFeel(const juce::String& name, LookAndFeelFactory factory);
    /** Null for an unknown style: the control keeps the default look. */
    static std::unique_ptr<juce::LookAndFeel> createLookAndFeel(const juce::String& name,
                                                                PluginEditorBase* editor,
                                                                juce::DynamicObject* style = nullptr);
    static juce::StringArray getLookAndFeelNames();
};

/** What a built program or plug-in really holds, for the tests that start one: when the
    environment's VORTAN_REGISTRY_REPORT names a file, the folded names of the three tables are
    written there, one "single <name>", "multi <name>" or "style <name>" a line. Nothing
    happens without it. */
void writeRegistryReportIfAsked();

/** The explicit list of built-in control types and styles (BuiltInControlTypes.cpp). Run once,
    by the registries themselves, before the first registration or lookup. */
void registerBuiltInControlTypes();

} // namespace zorv::vortan
