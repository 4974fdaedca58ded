/*
 * Keeps three name-to-factory tables, for single-parameter controls, multi-parameter controls and
 * styles, behind one accessor, tables(). The first call to it, whether to register, look up or
 * list, also enters the built-in types. Names are folded both when stored and when looked up, so
 * different spellings that fold alike reach the same entry. Lookups run the stored factory and
 * hand its result to the caller; the registry keeps no reference to what was made.
 */
#include "ui/runtime/ControlTypeRegistry.h"

#include "ui/runtime/NameFolding.h"

#include <unordered_map>

namespace zorv::vortan
{

namespace
{
struct Tables
{
    std::unordered_map<juce::String, ControlFactory> single;
    std::unordered_map<juce::String, MultiParameterControlFactory> multi;
    std::unordered_map<juce::String, LookAndFeelFactory> styles;
    bool builtInsEntered = false;
};

// The flag is set before the list runs, so the list's own registrations come back here
// without running it again; a test's registration made later overrides a built-in one.
Tables& tables()
{
    // A function-local static is constructed on first use, so a registration made while other
    // files' globals are still being initialised finds it ready.
    static Tables storage;
    if (!storage.builtInsEntered)
    {
        storage.builtInsEntered = true;
        registerBuiltInControlTypes();
    }
    return storage;
}

template <typename Map>
juce::StringArray sortedKeys(const Map& map)
{
    // An unordered_map has no fixed order; sorting makes the list the same from run to run. The
    // comparison is case-sensitive.
    juce::StringArray names;
    for (const auto& entry : map) names.add(entry.first);
    names.sort(false);
    return names;
}
} // namespace

void ControlTypeRegistry::registerControlType(const juce::String& name, ControlFactory factory)
{
    // Even when this is the first use of the registry, tables() enters the built-ins before the
    // assignment, so the caller's factory is the one that stays.
    tables().single[foldName(name)] = std::move(factory);
}

void ControlTypeRegistry::registerMultiParameterControlType(const juce::String& name,
                                                            MultiParameterControlFactory factory)
{
    tables().multi[foldName(name)] = std::move(factory);
}

std::unique_ptr<juce::Component> ControlTypeRegistry::createControl(const juce::String& type,
                                                                    PluginEditorBase* editor,
                                                                    juce::DynamicObject* descriptor,
                                                                    DSPParameter* parameter)
{
    const auto& table = tables().single;
    const auto found = table.find(foldName(type));
    // An empty std::function counts as no entry, since calling it would throw
    // std::bad_function_call.
    if (found == table.end() || !found->second) return nullptr;
    return found->second(editor, descriptor, parameter);
}

std::unique_ptr<juce::Component> ControlTypeRegistry::createMultiParameterControl(
    const juce::String& type, PluginEditorBase* editor, juce::DynamicObject* descriptor,
    const std::vector<DSPParameter*>& parameters)
{
    const auto& table = tables().multi;
    const auto found = table.find(foldName(type));
    if (found == table.end() || !found->second) return nullptr;
    return found->second(editor, descriptor, parameters);
}

bool ControlTypeRegistry::hasControlType(const juce::String& type, bool multiParameter)
{
    const juce::String name = foldName(type);
    if (multiParameter)
    {
        const auto found = tables().multi.find(name);
        // The same test as in the create methods: true means a factory would be run, though that
        // factory may itself return null.
        return found != tables().multi.end() && found->second;
    }
    const auto found = tables().single.find(name);
    return found != tables().single.end() && found->second;
}

juce::StringArray ControlTypeRegistry::getControlTypeNames()
{
    return sortedKeys(tables().single);
}

juce::StringArray ControlTypeRegistry::getMultiParameterControlTypeNames()
{
    return sortedKeys(tables().multi);
}

void LookAndFeelRegistry::registerLookAndFeel(const juce::String& name, LookAndFeelFactory factory)
{
    tables().styles[foldName(name)] = std::move(factory);
}

std::unique_ptr<juce::LookAndFeel> LookAndFeelRegistry::createLookAndFeel(const juce::String& name,
                                                                          PluginEditorBase* editor,
                                                                          juce::DynamicObject* style)
{
    const auto& table = tables().styles;
    const auto found = table.find(foldName(name));
    if (found == table.end() || !found->second) return nullptr;
    return found->second(editor, style);
}

juce::StringArray LookAndFeelRegistry::getLookAndFeelNames()
{
    return sortedKeys(tables().styles);
}

void writeRegistryReportIfAsked()
{
    const juce::String target = juce::SystemStats::getEnvironmentVariable("VORTAN_REGISTRY_REPORT", {});
    // Leaving here keeps the tables untouched, so an ordinary start does not run the built-in list
    // just for the report.
    if (target.isEmpty()) return;
    juce::String report;
    const auto add = [&report](const char* table, const juce::StringArray& names) {
        for (const juce::String& name : names) report << table << " " << name << "\n";
    };
    add("single", ControlTypeRegistry::getControlTypeNames());
    add("multi", ControlTypeRegistry::getMultiParameterControlTypeNames());
    add("style", LookAndFeelRegistry::getLookAndFeelNames());
    // Overwrites an earlier report rather than adding to it. juce::File expects an absolute path.
    juce::File(target).replaceWithText(report);
}

} // namespace zorv::vortan
