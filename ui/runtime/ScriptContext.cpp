/*
 * Turns a set of UI scripts into the lists an editor is built from. runScripts points the context
 * at the caller's lists, takes a run from the kept runs, else from the built-in recording, else
 * from the interpreter, and hands it to replay, which passes the calls on to addControl,
 * setProperties and addUIStateGroup. These three write through the pointers runScripts has set, so
 * none of them may run before it. The kept runs are shared by the editors of the process behind
 * one mutex, while the known types and the control count belong to one context. A control with an
 * unknown parameter or type is reported and left out, and the replay goes on.
 */
#include "ui/runtime/ScriptContext.h"

#include "ui/runtime/ControlTypeRegistry.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace zorv::vortan
{

namespace
{
/** The kept runs of the process, newest last: the scripts and the calls their run made. */
struct KeptRun
{
    std::set<juce::String> codes;
    std::shared_ptr<const ScriptRun> run;
};
constexpr size_t kKeptRuns = 4;
std::mutex& keptRunsMutex()
{
    static std::mutex mutex;
    return mutex;
}
// Callers hold keptRunsMutex() for as long as they use the returned list; the function itself
// takes no lock.
std::vector<KeptRun>& keptRuns()
{
    static std::vector<KeptRun> runs;
    return runs;
}

std::shared_ptr<const ScriptRun> findKeptRun(const std::set<juce::String>& codes)
{
    std::lock_guard<std::mutex> lock(keptRunsMutex());
    for (const KeptRun& kept : keptRuns())
        if (kept.codes == codes) return kept.run;
    return nullptr;
}

// Removes an entry for the same scripts before making room, so a duplicate pushes nothing else
// out. With A, B, C and D kept, keeping E drops A, while keeping B again gives A, C, D, B. A hit
// in findKeptRun does not move an entry, so age counts from keeping, not from use. A dropped run
// lives on while a pending control still holds it.
void keepRun(const std::set<juce::String>& codes, std::shared_ptr<const ScriptRun> run)
{
    std::lock_guard<std::mutex> lock(keptRunsMutex());
    std::vector<KeptRun>& runs = keptRuns();
    runs.erase(
        std::remove_if(runs.begin(), runs.end(), [&](const KeptRun& kept) { return kept.codes == codes; }),
        runs.end());
    if (runs.size() >= kKeptRuns) runs.erase(runs.begin());
    runs.push_back({codes, std::move(run)});
}

const juce::Identifier kType("type"), kName("name"), kStates("states");
} // namespace

bool hasAnyProperty(juce::DynamicObject& object)
{
    return object.getProperties().size() > 0;
}

bool hasControlType(const juce::DynamicObject& object)
{
    return object.hasProperty(kType);
}

bool isStateGroupDescriptor(const juce::DynamicObject& object)
{
    return object.getProperty(kName).isString() && object.getProperty(kStates).isArray();
}

// "Close Mic" and "close mic" both give CLOSE_MIC, so spellings that differ only in case, or in a
// blank against an underscore, are one state.
juce::String stateKey(const juce::var& state)
{
    return state.toString().replaceCharacter(' ', '_').toUpperCase();
}

ScriptContext::ScriptContext(PluginEditorBase& editorIn) : editor(&editorIn), processor(&editorIn.getProcessor()) {}

int ScriptContext::interpreterRuns()
{
    return interpreterRunCount();
}

juce::Result ScriptContext::runScripts(const std::set<juce::String>& codes,
                                       std::vector<PendingControl>& controlsIn,
                                       std::map<juce::String, juce::var>& propertiesIn,
                                       std::map<juce::String, PluginEditorBase::StateTable>& groupsIn,
                                       std::unordered_map<juce::String, juce::String>& initialStatesIn)
{
    // The calls are made through these pointers, so they are set before replay, and the caller's
    // lists have to outlive it.
    controls = &controlsIn;
    properties = &propertiesIn;
    groups = &groupsIn;
    initialStates = &initialStatesIn;

    std::shared_ptr<const ScriptRun> run = findKeptRun(codes);
    juce::Result result = juce::Result::ok();
    if (run == nullptr)
    {
        const BuiltInScriptRecording builtIn = builtInScriptRecording();
        // Null when the fingerprint differs or the bytes do not check out, and then the
        // interpreter runs.
        run = ScriptRun::read(builtIn.data, builtIn.size, scriptsFingerprint(codes));
        if (run == nullptr)
        {
            ScriptCalls calls;
            result = recordScriptRun(codes, editor->scriptTimeLimit, calls);
            run = std::make_shared<const ScriptRun>(std::move(calls));
        }
        // Keeping a failed run would hand its partial calls to later editors with an ok result,
        // since a kept run skips the interpreter.
        if (result.wasOk()) keepRun(codes, run);
    }
    // The calls of a failed run up to the failure are made all the same, as the script made
    // them while it ran.
    replay(run);
    return result;
}

void ScriptContext::replay(const std::shared_ptr<const ScriptRun>& run)
{
    // Each editor gets its own copies: a control may keep and change its descriptor. A
    // control's descriptor is made when the control is made (most are never made, their
    // pages never shown); the other arguments here.
    size_t asked = 0;
    for (size_t i = 0; i < run->size(); ++i)
        if (run->call(i) == ScriptCall::addControl) ++asked;
    controls->reserve(controls->size() + asked);
    for (size_t i = 0; i < run->size(); ++i)
    {
        switch (run->call(i))
        {
        case ScriptCall::addControl:
            addControl(run, i);
            break;
        case ScriptCall::setProperties:
            // The temporary var owns the object and lives to the end of this statement; a
            // reference to the object kept beyond the call would dangle.
            setProperties(*run->argument(i).getDynamicObject());
            break;
        case ScriptCall::addUIStateGroup:
            addUIStateGroup(*run->argument(i).getDynamicObject());
            break;
        }
    }
}

void ScriptContext::forgetKeptRuns()
{
    std::lock_guard<std::mutex> lock(keptRunsMutex());
    keptRuns().clear();
}

// Checks the parameters first, then the type, and records the control only when both pass, so a
// failure adds nothing to controls and uses up no order number.
void ScriptContext::addControl(const std::shared_ptr<const ScriptRun>& run, size_t call)
{
    const ControlSummary d = run->summary(call);
    juce::String paramId;
    const juce::Array<juce::var>* paramIds = nullptr;
    if (d.paramIdentifier.has_value())
    {
        paramIds = d.paramIdentifier->getArray();
        if (paramIds == nullptr) paramId = d.paramIdentifier->toString();
    }
    // An empty list counts as no parameter at all: paramId stays empty too, so neither branch
    // below runs and the control is recorded unbound.
    const bool multiParameter = paramIds != nullptr && !paramIds->isEmpty();

    DSPParameter* parameter = nullptr;
    std::vector<DSPParameter*> parameterList;
    std::vector<int> keys;
    if (paramId.isNotEmpty())
    {
        const int index = processor->getParameterIndex(paramId);
        if (index < 0)
        {
            editor->reportError("Parameter not found", "Key: " + paramId);
            return;
        }
        parameter = processor->getDSPParameter(index);
        keys.push_back(index);
    }
    else if (multiParameter)
    {
        // Goes through the whole list before giving up, so that each missing id is reported and
        // not just the first.
        bool allFound = true;
        parameterList.reserve(static_cast<size_t>(paramIds->size()));
        keys.reserve(static_cast<size_t>(paramIds->size()));
        for (const juce::var& given : *paramIds)
        {
            const juce::String id = given.toString();
            const int index = processor->getParameterIndex(id);
            if (index < 0)
            {
                editor->reportError("Parameter not found", "Key: " + id);
                allFound = false;
            }
            else
            {
                parameterList.push_back(processor->getDSPParameter(index));
                keys.push_back(index);
            }
        }
        if (!allFound) return;
    }

    // The few types of thousands of controls: each folded and looked up once.
    const juce::String given = d.type.has_value() ? d.type->toString() : juce::String();
    KnownType& known = knownTypes[given];
    if (known.lowerCase.isEmpty()) known.lowerCase = given.toLowerCase();
    const juce::String& type = known.lowerCase;
    // Only a type with a factory can be made; the control itself is made when the editor
    // places it.
    int& made = known.made[multiParameter ? 1 : 0];
    if (made < 0) made = ControlTypeRegistry::hasControlType(type, multiParameter) ? 1 : 0;
    if (made == 0)
    {
        editor->reportError("Unknown Control Type", "Type: " + type);
        return;
    }
    PendingControl pending;
    pending.run = run;
    pending.call = call;
    pending.triggersState = d.triggersState;
    pending.type = type;
    pending.parameter = parameter;
    pending.parameters = std::move(parameterList);
    pending.order = controlsAdded++;
    pending.record = ControlRecord{paramId, multiParameter, {}, nullptr, std::move(keys)};
    if (d.parentComponentId.has_value()) pending.record.parentPath = d.parentComponentId->toString();
    if (d.componentId.has_value()) pending.componentId = d.componentId->toString();
    controls->push_back(std::move(pending));
}

void ScriptContext::setProperties(juce::DynamicObject& object)
{
    // emplace keeps the first value given for a name, also across calls: after designWidth 800, a
    // later DESIGNWIDTH 900 changes nothing.
    for (const auto& property : object.getProperties())
        properties->emplace(property.name.toString().toLowerCase(), property.value);
}

void ScriptContext::addUIStateGroup(const juce::DynamicObject& object)
{
    if (!isStateGroupDescriptor(object)) return;
    const juce::String name = object.getProperty(kName).toString();
    PluginEditorBase::StateTable table;
    const juce::Array<juce::var>& states = *object.getProperty(kStates).getArray();
    for (int i = 0; i < states.size(); ++i)
    {
        const juce::String key = stateKey(states.getReference(i));
        // The first state listed becomes the group's initial one; an empty list sets none, but the
        // group is still declared.
        if (i == 0) initialStates->emplace(name, key);
        table.emplace(key, std::vector<juce::Component*>());
    }
    groups->emplace(name, std::move(table));
}

} // namespace zorv::vortan
