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
    std::shared_ptr<const ScriptCalls> calls;
};
constexpr size_t kKeptRuns = 4;
std::mutex& keptRunsMutex()
{
    static std::mutex mutex;
    return mutex;
}
std::vector<KeptRun>& keptRuns()
{
    static std::vector<KeptRun> runs;
    return runs;
}

std::shared_ptr<const ScriptCalls> findKeptRun(const std::set<juce::String>& codes)
{
    std::lock_guard<std::mutex> lock(keptRunsMutex());
    for (const KeptRun& run : keptRuns())
        if (run.codes == codes) return run.calls;
    return nullptr;
}

void keepRun(const std::set<juce::String>& codes, std::shared_ptr<const ScriptCalls> calls)
{
    std::lock_guard<std::mutex> lock(keptRunsMutex());
    std::vector<KeptRun>& runs = keptRuns();
    runs.erase(
        std::remove_if(runs.begin(), runs.end(), [&](const KeptRun& run) { return run.codes == codes; }),
        runs.end());
    if (runs.size() >= kKeptRuns) runs.erase(runs.begin());
    runs.push_back({codes, std::move(calls)});
}

/** The build's recording when it was made of these scripts; null otherwise. */
std::shared_ptr<const ScriptCalls> readBuiltInRecording(const std::set<juce::String>& codes)
{
    const BuiltInScriptRecording recording = builtInScriptRecording();
    auto calls = std::make_shared<ScriptCalls>();
    if (!readScriptCalls(recording.data, recording.size, scriptsFingerprint(codes), *calls)) return nullptr;
    return calls;
}

const juce::Identifier kType("type"), kParamIdentifier("param_identifier"),
    kParentComponentId("parent_component_id"), kComponentId("component_id"), kName("name"), kStates("states");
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
    controls = &controlsIn;
    properties = &propertiesIn;
    groups = &groupsIn;
    initialStates = &initialStatesIn;

    std::shared_ptr<const ScriptCalls> calls = findKeptRun(codes);
    juce::Result result = juce::Result::ok();
    if (calls == nullptr)
    {
        calls = readBuiltInRecording(codes);
        if (calls == nullptr)
        {
            auto recorded = std::make_shared<ScriptCalls>();
            result = recordScriptRun(codes, editor->scriptTimeLimit, *recorded);
            calls = std::move(recorded);
        }
        if (result.wasOk()) keepRun(codes, calls);
    }
    // The calls of a failed run up to the failure are made all the same, as the script made
    // them while it ran.
    replay(*calls);
    return result;
}

void ScriptContext::replay(const ScriptCalls& calls)
{
    controls->reserve(controls->size() +
                      static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [](const auto& c)
                                                        { return c.first == ScriptCall::addControl; })));
    // Each editor gets its own copies: a control may keep and change its descriptor. A
    // control's descriptor is copied when the control is made (most are never made, their
    // pages never shown); the rest is copied here.
    for (const auto& [call, argument] : calls)
    {
        if (call == ScriptCall::addControl)
        {
            addControl(*argument.getDynamicObject());
            continue;
        }
        const juce::var copy = argument.clone();
        if (call == ScriptCall::setProperties)
            setProperties(*copy.getDynamicObject());
        else
            addUIStateGroup(*copy.getDynamicObject());
    }
}

void ScriptContext::forgetKeptRuns()
{
    std::lock_guard<std::mutex> lock(keptRunsMutex());
    keptRuns().clear();
}

void ScriptContext::addControl(juce::DynamicObject& d)
{
    juce::String paramId;
    juce::StringArray paramIds;
    if (d.hasProperty(kParamIdentifier))
    {
        const juce::var value = d.getProperty(kParamIdentifier);
        if (const juce::Array<juce::var>* list = value.getArray())
            for (const juce::var& id : *list) paramIds.add(id.toString());
        else
            paramId = value.toString();
    }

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
    else if (!paramIds.isEmpty())
    {
        bool allFound = true;
        for (const juce::String& id : paramIds)
        {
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
    const juce::String given = d.getProperty(kType).toString();
    KnownType& known = knownTypes[given];
    if (known.lowerCase.isEmpty()) known.lowerCase = given.toLowerCase();
    const juce::String& type = known.lowerCase;
    const bool multiParameter = !paramIds.isEmpty();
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
    pending.descriptor = &d;
    pending.type = type;
    pending.parameter = parameter;
    pending.parameters = std::move(parameterList);
    pending.order = controlsAdded++;
    pending.record = ControlRecord{paramId, std::move(paramIds), {}, nullptr, std::move(keys)};
    if (d.hasProperty(kParentComponentId))
        pending.record.parentPath = d.getProperty(kParentComponentId).toString();
    if (d.hasProperty(kComponentId)) pending.componentId = d.getProperty(kComponentId).toString();
    controls->push_back(std::move(pending));
}

void ScriptContext::setProperties(juce::DynamicObject& object)
{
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
        if (i == 0) initialStates->emplace(name, key);
        table.emplace(key, std::vector<juce::Component*>());
    }
    groups->emplace(name, std::move(table));
}

} // namespace zorv::vortan
