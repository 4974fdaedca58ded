/*
 * Builds the plugin window from UI scripts and keeps it in step with the processor. initialise()
 * runs the scripts into a list of pending controls and makes those that lie directly on the
 * content; the others wait in pendingControls under their container's path until it is shown or
 * something looks them up. A timer drives update(), which makes newly shown controls, ticks the
 * callbacks and delivers changed parameter values through parameterBindings. Setting a state group
 * shows and hides its members and can itself cause more controls to be made. The destructor hands
 * the values of unbound controls back to the processor for the next editor.
 */
#include "ui/runtime/PluginEditorBase.h"

#include "presets/ProgramManagerBase.h"
#include "ui/runtime/ControlStyleImages.h"
#include "ui/runtime/ControlTypeRegistry.h"
#include "ui/runtime/JSControlBase.h"
#include "ui/runtime/JSListeners.h"
#include "ui/runtime/ScriptContext.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

namespace zorv::vortan
{

namespace
{
constexpr int kTimerPeriodMs = 50;
const juce::Identifier kWidth("width"), kHeight("height"), kHostMarginY("host_margin_y"),
    kContextMenuEnabled("contextmenu_enabled"), kDisableInsteadOfHide("disable_instead_of_hide"),
    kInterceptsMouseClicks("intercepts_mouse_clicks"), kType("type"), kUiStateGroup("ui_state_group"),
    kAction("action"), kComponentId("component_id"), kStyle("style"),
    kName("name"), kVisibleInStates("visible_in_states");

// Gives null for a plain component and for a null pointer alike, so callers test the result.
JSControlBase* scripted(juce::Component* c)
{
    return dynamic_cast<JSControlBase*>(c);
}

bool disablesInsteadOfHiding(JSControlBase* control)
{
    if (control == nullptr || control->getDescriptor() == nullptr) return false;
    return static_cast<bool>(control->getDescriptor()->getProperty(kDisableInsteadOfHide));
}

// Takes out one entry at most: a callback registered twice needs two removals, and one that is not
// listed is ignored.
template <typename T>
void removeFirst(std::vector<T>& list, const T& item)
{
    const auto found = std::find(list.begin(), list.end(), item);
    if (found != list.end()) list.erase(found);
}

/** Once the states and the kept states are restored, every control that switches a group by
    its own parameter sets the group to the parameter's present value: a parameter that changed
    while no editor looked is not reported as changed again, and a kept state may be older than
    the parameter. */
void showParameterStates(const std::multimap<int, ParameterBinding>& bindings)
{
    for (const auto& entry : bindings)
    {
        const ParameterBinding& binding = entry.second;
        JSControlBase* control = binding.base;
        // A list binding stands for several parameters, so it has no single value to set a group
        // from. Controls that take text, or have no parameter of their own, are passed over too.
        if (binding.multiParameter || control == nullptr || !control->isStateTriggerSet() ||
            control->wantsTextUpdates() || control->getParameter() == nullptr)
            continue;
        control->setValueFromParameter(control->getParameter()->getPlainValue());
    }
}

/** Itself and every parent up to the content visible. */
bool isShownOn(juce::Component* c, const juce::Component* content)
{
    // A null start and a component outside the content both end with c null, which gives false.
    // The content's own visibility is not looked at.
    for (; c != nullptr && c != content; c = c->getParentComponent())
        if (!c->isVisible()) return false;
    return c == content;
}

void sortByScriptOrder(std::vector<PendingControl>& list)
{
    // Batches are collected path by path, in the order of the map, so the script's order has to be
    // restored before controls are made and stacked.
    std::stable_sort(list.begin(), list.end(),
                     [](const PendingControl& a, const PendingControl& b) { return a.order < b.order; });
}
} // namespace

PluginEditorBase::PluginEditorBase(PluginProcessorBase& processorIn, ProgramManagerBase* programManagerIn)
    : juce::AudioProcessorEditor(processorIn), hostType(juce::PluginHostType().type),
      wrapperType(processorIn.wrapperType), programManager(programManagerIn), processor(processorIn)
{
    setSize(0, 0);
    startTimer(kTimerPeriodMs);
    // The assignments belong to the processor, which outlives the editor. The callback therefore
    // holds a SafePointer, and the destructor takes it away again. Several controls may be bound
    // to one parameter, so each of their labels is refreshed.
    processor.getMidiCCAssignments().setChangeCallback(
        [safe = juce::Component::SafePointer<PluginEditorBase>(this)](int parameterIndex) {
            if (safe == nullptr || !safe->paramInfoShown) return;
            const auto range = safe->parameterBindings.equal_range(parameterIndex);
            for (auto it = range.first; it != range.second; ++it)
                if (it->second.base != nullptr) it->second.base->updateParamInfoLabel();
        });
    actionListener = std::make_unique<JSActionListener>(this);
    // The controls lie on this one component in the script's own units. resized() scales it with a
    // transform, which spares the controls any arithmetic with the scale.
    content = std::make_unique<juce::Component>();
    addAndMakeVisible(*content);
}

PluginEditorBase::~PluginEditorBase()
{
    stopTimer();
    // An open menu may still refer to a control, so menus are closed before the controls are
    // deleted.
    juce::PopupMenu::dismissAllActiveMenus();
    contextMenu = juce::PopupMenu();

    // A control never made keeps what an earlier editor left for it.
    std::map<juce::String, juce::var> kept;
    // The swap empties the processor's memory. Just the values of this editor's controls, made or
    // still waiting, are put back, so entries for ids the script no longer has drop out.
    kept.swap(processor.controlStateMemory);
    for (const auto& [parent, waiting] : pendingControls)
        for (const PendingControl& pending : waiting)
            if (pending.record.paramId.isEmpty() && !pending.record.boundToList)
                if (const auto found = kept.find(pending.componentId.trim()); found != kept.end())
                    processor.controlStateMemory[found->first] = found->second;
    pendingControls.clear();
    for (const ControlRecord& record : unboundControls)
    {
        JSControlBase* control = scripted(record.control);
        if (control == nullptr) continue;
        // Read while the control still exists. A void value means it has nothing to keep, and
        // without an id the next editor could not find it.
        const juce::var value = control->getStateValue();
        const juce::String id = record.control->getComponentID().trim();
        if (!value.isVoid() && id.isNotEmpty()) processor.controlStateMemory[id] = value;
    }

    valuePopup.reset();
    errorLabel.reset();

    // Unbound controls first, then every bound control once, in index order.
    std::vector<juce::Component*> order;
    order.reserve(ownedControls.size());
    // A control bound to a list of parameters appears once per parameter, and the final loop over
    // ownedControls meets the listed ones again; without this set they would be deleted twice.
    std::unordered_set<juce::Component*> listed;
    for (const ControlRecord& record : unboundControls)
        if (listed.insert(record.control).second) order.push_back(record.control);
    for (const auto& [index, binding] : parameterBindings)
        if (listed.insert(binding.control).second) order.push_back(binding.control);
    for (juce::Component* control : ownedControls)
        if (listed.insert(control).second) order.push_back(control);
    for (juce::Component* control : order)
    {
        // The look and feel is let go while the control is still whole.
        if (JSControlBase* base = scripted(control)) base->releaseLookAndFeel();
        delete control;
    }
    ownedControls.clear();
    readyControls.clear();
    scriptOrder.clear();
    pathCache.clear();
    missingPaths.clear();
    unboundControls.clear();
    parameterBindings.clear();
    stateGroups.clear();
    shownStates.clear();
    editorProperties.clear();
    removeChildComponent(content.get());

    processor.getMidiCCAssignments().setChangeCallback({});
}

// -------------------------------------------------------------------------------------------
// Building

void PluginEditorBase::initialise()
{
    {
        SharedImageCache& cache = PluginProcessorBase::getSharedImageCache();
        // The inner block ends this lock before anything else runs: insertStyleImages() locks the
        // same mutex further down, and a std::mutex cannot be locked twice by one thread.
        std::lock_guard<std::mutex> lock(cache.accessMutex);
        imageCache = &cache;
        preloadImages(cache);
    }
    loadFonts(fonts);
    loadScripts(scripts);

    std::vector<PendingControl> asked = runScripts();
    // The size of the content is set before the first control is placed on it.
    applyEditorProperties();
    // Worked out before the list is moved away. parameterBindings alone cannot answer this,
    // because controls waiting for a hidden page are not in it yet.
    const bool scriptBindsParameters =
        std::any_of(asked.begin(), asked.end(),
                    [](const PendingControl& pending)
                    { return pending.record.paramId.isNotEmpty() || pending.record.boundToList; });
    // While this is set, buildShownControls() does nothing and controls are made without their
    // catch-up steps; the states and values follow below for all of them together.
    statesPending = true;
    deferControls(std::move(asked));

    // The fallback interface appears when nothing binds a parameter, which includes a script that
    // failed, since runScripts() then returns an empty list.
    if (!scriptBindsParameters && parameterBindings.empty() && !suppressFallbackUI())
    {
        insertStyleImages();
        bindControls(makeFallbackRecords());
    }

    // By rounds: a control getting ready may ask for a control not made yet.
    for (;;)
    {
        // The controls are gathered before any is called, because onEditorReady() may add to the
        // two lists walked here. Inserting into readyControls admits each control once, and the
        // loop ends with a round that finds none new.
        std::vector<JSControlBase*> waiting;
        for (const ControlRecord& record : unboundControls)
            if (JSControlBase* base = scripted(record.control);
                base != nullptr && readyControls.insert(record.control).second)
                waiting.push_back(base);
        for (const auto& [index, binding] : parameterBindings)
            if (binding.base != nullptr && readyControls.insert(binding.control).second)
                waiting.push_back(binding.base);
        if (waiting.empty()) break;
        for (JSControlBase* base : waiting) base->onEditorReady();
    }

    // Later sources win: the script's initial states come first, then the states kept from an
    // earlier editor, then those that follow from parameter values.
    for (const auto& [group, state] : initialStates) setUIStateGroupState(group, state, false);
    for (const auto& [group, state] : processor.uiStateMemory) setUIStateGroupState(group, state, false);
    showParameterStates(parameterBindings);
    statesPending = false;

    // The first update makes the controls of the containers that are visible now that the states
    // are set.
    update();
    createValuePopup();
    programChanged();

    // The errors gathered so far go into one label that covers the editor, and the list is
    // emptied. An unknown type met when a page is made later is written to the log by
    // makeControl().
    if (!errors.empty())
    {
        if (errorLabel == nullptr)
        {
            errorLabel = std::make_unique<juce::Label>();
            errorLabel->setBounds(0, 0, getWidth(), getHeight());
            errorLabel->setColour(juce::Label::backgroundColourId, juce::Colour(0xFF000000u));
            errorLabel->setColour(juce::Label::textColourId, juce::Colour(0xFFFF0000u));
            errorLabel->setJustificationType(juce::Justification::centred);
        }
        juce::String text;
        for (const auto& [title, detail] : errors) text << "\n" << title << ": " << detail;
        errorLabel->setText(text, juce::dontSendNotification);
        addAndMakeVisible(*errorLabel);
        errors.clear();
    }
}

std::vector<PendingControl> PluginEditorBase::runScripts()
{
    ScriptContext context(*this);
    std::vector<PendingControl> controls;
    scriptFailure.clear();
    const juce::Result result =
        context.runScripts(scripts, controls, editorProperties, stateGroups, initialStates);
    if (result.failed())
    {
        juce::Logger::writeToLog("UI script failed: " + result.getErrorMessage());
        scriptFailure = result.getErrorMessage();
        // Controls asked for before the failure are dropped with the rest, so half a script does
        // not build half an interface.
        return {};
    }
    return controls;
}

juce::Component* PluginEditorBase::makeControl(const PendingControl& pending)
{
    // The run may be kept and shared by every editor: the control gets a copy of its own of the
    // descriptor, which it may keep and change.
    const juce::var descriptor = pending.run->argument(pending.call);
    juce::DynamicObject& d = *descriptor.getDynamicObject();
    std::unique_ptr<juce::Component> made =
        !pending.record.boundToList
            ? ControlTypeRegistry::createControl(pending.type, this, &d, pending.parameter)
            : ControlTypeRegistry::createMultiParameterControl(pending.type, this, &d, pending.parameters);
    // Only scripted controls can be bound and told of changes; a factory that made anything
    // else counts as no factory.
    auto* base = dynamic_cast<JSControlBase*>(made.get());
    if (base == nullptr)
    {
        reportError("Unknown Control Type", "Type: " + pending.type);
        if (!statesPending) juce::Logger::writeToLog("Vortan editor: unknown control type " + pending.type);
        return nullptr;
    }
    // Until here the unique_ptr deletes a component that turned out unusable. From here
    // ownedControls holds the ownership, and destroyControl() or the destructor deletes it.
    juce::Component* control = made.release();
    ownedControls.insert(control);
    // The order number decides the stacking in bindControls() and which of several equal ids
    // findOrBuildControl() returns.
    scriptOrder[control] = pending.order;

    if (d.hasProperty(kUiStateGroup)) addToStateGroup(d, control);
    if (d.hasProperty(kAction))
    {
        // An action may be given as a bare name: "save" becomes an object whose name is "save". An
        // array counts as no action.
        const juce::var action = d.getProperty(kAction);
        juce::DynamicObject::Ptr object;
        if (action.isString())
        {
            object = new juce::DynamicObject();
            object->setProperty(kName, action);
        }
        else if (action.isObject() && !action.isArray())
        {
            object = action.getDynamicObject();
        }
        // The pending record has no control yet, so a copy is filled in for attachAction().
        ControlRecord record = pending.record;
        record.control = control;
        if (object != nullptr) attachAction(record, object.get());
    }
    // The id has to be in place before bindControls() runs, which looks up kept values by it, and
    // before resolvePath() searches for the control as a container.
    if (d.hasProperty(kComponentId)) control->setComponentID(d.getProperty(kComponentId).toString());
    if (d.hasProperty(kStyle))
    {
        const juce::var style = d.getProperty(kStyle);
        // A plain string names the look; an object names it too and is passed along with its
        // further settings.
        if (style.isString())
            base->setLookAndFeel(LookAndFeelRegistry::createLookAndFeel(style.toString(), this));
        else if (juce::DynamicObject* object = style.getDynamicObject();
                 object != nullptr && !style.isArray())
            base->setLookAndFeel(
                LookAndFeelRegistry::createLookAndFeel(object->getProperty(kName).toString(), this, object));
    }
    return control;
}

void PluginEditorBase::forEachDeclaredState(
    const juce::DynamicObject& descriptor,
    const std::function<void(const juce::String&, const juce::String&, std::vector<juce::Component*>&)>&
        visit)
{
    // The lookups never add entries.
    const juce::DynamicObject* membership = descriptor.getProperty(kUiStateGroup).getDynamicObject();
    if (membership == nullptr) return;
    const juce::String name = membership->getProperty(kName).toString();
    const auto group = stateGroups.find(name);
    if (group == stateGroups.end()) return;
    // States that the group does not have are skipped: in a group with A and B, a descriptor
    // listing A and C is visited for A alone.
    if (const juce::Array<juce::var>* states = membership->getProperty(kVisibleInStates).getArray())
        for (const juce::var& state : *states)
        {
            const juce::String key = stateKey(state);
            const auto entry = group->second.find(key);
            if (entry != group->second.end()) visit(name, key, entry->second);
        }
}

void PluginEditorBase::addToStateGroup(const juce::DynamicObject& descriptor, juce::Component* control)
{
    forEachDeclaredState(descriptor, [control](const juce::String&, const juce::String&,
                                               std::vector<juce::Component*>& members)
                         { members.push_back(control); });
}

void PluginEditorBase::deferControls(std::vector<PendingControl> asked)
{
    // A container path counts once a control earlier in the script made it; a control under
    // a path that does not count goes on the content, as binding in the script's order put it.
    std::unordered_set<juce::String> paths;
    std::vector<PendingControl> now;
    // A page's controls follow one another in the script: the list of the last container that
    // counted serves the next control of the same path without looking the long path up again
    // (a path that counts keeps counting).
    juce::String lastParent;
    std::vector<PendingControl>* lastList = nullptr;
    for (PendingControl& pending : asked)
    {
        const juce::String& parent = pending.record.parentPath;
        // Equal text pointers prove equal strings without reading them, and the full comparison
        // covers equal paths held in separate strings.
        const bool sameAsLast = lastList != nullptr && (parent.getCharPointer() == lastParent.getCharPointer() ||
                                                        parent == lastParent);
        const bool contained = sameAsLast || (parent.isNotEmpty() && paths.count(parent) > 0);
        // A control "osc" inside the counted path "main" adds "main/osc", so a later control with
        // that parent waits there. If its parent does not count, it is entered as plain "osc",
        // which matches where it will really lie.
        if (pending.componentId.isNotEmpty())
            paths.insert(contained ? parent + "/" + pending.componentId : pending.componentId);
        if (!contained)
        {
            now.push_back(std::move(pending));
            continue;
        }
        if (!sameAsLast)
        {
            lastParent = parent;
            // The pointer stays good while further paths are added, since inserting into the map
            // does not move its existing lists.
            lastList = &pendingControls[parent];
        }
        lastList->push_back(std::move(pending));
    }
    // The controls on the content come first: the containers of the followers below are looked up
    // among them.
    buildControls(std::move(now), false);

    // A control that sets a state group from its parameter keeps doing so on a hidden page:
    // the group may show or hide what is shown elsewhere.
    std::vector<std::pair<int, juce::String>> followers;
    for (const auto& [parent, waiting] : pendingControls)
        for (const PendingControl& pending : waiting)
            if (pending.record.paramId.isNotEmpty() && pending.triggersState)
                followers.emplace_back(pending.order, parent);
    // The map yields them by path, so they are put back into script order before being made.
    std::sort(followers.begin(), followers.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [order, parent] : followers)
    {
        // The followers were copied to a list of their own because buildPath() and takePending()
        // change pendingControls, which must not happen while it is being walked.
        buildPath(parent);
        PendingControl taken;
        const int wanted = order;
        // A follower that is also a container may have been made on the way to an earlier one. It
        // is then no longer waiting, and nothing is left to do.
        if (takePending(
                parent, [wanted](const PendingControl& p) { return p.order == wanted; }, taken))
            buildControls({std::move(taken)}, false);
    }
}

// Makes and places a batch. With late false the caller sees to readiness, states and values
// afterwards, as initialise() does. With late true the batch catches up here in that same order:
// ready first, then the states its groups show, then the parameter values.
std::vector<juce::Component*> PluginEditorBase::buildControls(std::vector<PendingControl> batch, bool late)
{
    std::vector<ControlRecord> made;
    made.reserve(batch.size());
    for (const PendingControl& pending : batch)
        if (juce::Component* control = makeControl(pending))
        {
            ControlRecord record = pending.record;
            record.control = control;
            made.push_back(std::move(record));
        }
    // The whole batch is placed before any of it is told that the editor is ready, so controls of
    // one batch can find each other.
    bindControls(made);
    std::vector<juce::Component*> controls;
    controls.reserve(made.size());
    for (const ControlRecord& record : made) controls.push_back(record.control);
    if (!late) return controls;

    for (const ControlRecord& record : made)
        if (JSControlBase* base = scripted(record.control);
            base != nullptr && readyControls.insert(record.control).second)
            base->onEditorReady();

    // The states their groups show now, as if they had been there when each was set.
    const std::unordered_set<juce::Component*> fresh(controls.begin(), controls.end());
    for (const ControlRecord& record : made)
    {
        const juce::DynamicObject* descriptor = scripted(record.control)->getDescriptor();
        if (descriptor == nullptr) continue;
        bool member = false, inShownState = false;
        forEachDeclaredState(*descriptor,
                             [&](const juce::String& group, const juce::String& key,
                                 std::vector<juce::Component*>&)
                             {
                                 const auto shown = shownStates.find(group);
                                 if (shown == shownStates.end()) return;
                                 member = true;
                                 // A control may list several states, and one match is enough to
                                 // show it.
                                 inShownState = inShownState || key == shown->second;
                             });
        // A control in no group, or in one whose state has not been set, stays visible as
        // bindControls() left it.
        if (member) showStateMember(record.control, inShownState);
    }
    for (auto& [group, listeners] : stateGroupListeners)
    {
        const auto shown = shownStates.find(group);
        if (shown == shownStates.end()) continue;
        // Walked as a copy, because a listener may leave the list while it is told. Of the
        // listeners, just those made in this batch are called; the others heard of the state when
        // it was set.
        const std::vector<StateGroupListener*> told = listeners;
        for (StateGroupListener* listener : told)
            if (auto* component = dynamic_cast<juce::Component*>(listener);
                component != nullptr && fresh.count(component) > 0)
                listener->uiStateChanged(group, shown->second);
    }

    // The values their parameters have now, as an update hands them over.
    const juce::ScopedValueSetter<bool> following(followingParameters, true);
    // With followingParameters raised, a control that sets a group from its value does not set
    // again a state that is already shown.
    for (const ControlRecord& record : made)
    {
        JSControlBase* base = scripted(record.control);
        // An empty parameter id marks a control bound to a list. One bound to nothing gets the
        // same mark, but it has no keys and so receives no value.
        const ParameterBinding binding{record.control, record.paramId.isEmpty(), base};
        for (const int key : record.parameterKeys)
            if (DSPParameter* parameter = processor.getDSPParameter(key))
                deliverParameter(binding, parameter);
        // Parameter labels switched on earlier have to be added for newcomers, and hidden again
        // for a control that its state hides.
        if (paramInfoShown && !record.parameterKeys.empty())
        {
            base->createParamInfoLabel();
            if (!record.control->isVisible()) base->hideParamInfoLabel();
        }
    }
    return controls;
}

// Moves one matching control out of the list for a path; on false, taken is left as it was.
// Callers must not be walking pendingControls, as this can erase an entry.
bool PluginEditorBase::takePending(const juce::String& parentPath,
                                   const std::function<bool(const PendingControl&)>& wanted,
                                   PendingControl& taken)
{
    const auto list = pendingControls.find(parentPath);
    if (list == pendingControls.end()) return false;
    const auto found = std::find_if(list->second.begin(), list->second.end(), wanted);
    if (found == list->second.end()) return false;
    taken = std::move(*found);
    list->second.erase(found);
    // Empty lists are erased so that pendingControls.empty() means that nothing is waiting, which
    // the loop in buildAllControls() relies on.
    if (list->second.empty()) pendingControls.erase(list);
    return true;
}

// Makes the missing containers of a path from the outside inwards and leaves their other contents
// waiting. For "page/osc/tune" it tries "page", then "page/osc", then the whole path, taking each
// one from the list kept under the prefix before it.
void PluginEditorBase::buildPath(const juce::String& path)
{
    if (path.isEmpty() || pendingControls.empty() || resolvePath(path) != nullptr) return;
    juce::StringArray parts;
    parts.addTokens(path, "/", "");
    juce::String prefix;
    for (const juce::String& part : parts)
    {
        const juce::String full = prefix.isEmpty() ? part : prefix + "/" + part;
        if (resolvePath(full) == nullptr)
        {
            PendingControl taken;
            // Nothing waits under the empty prefix, because controls on the content are made at
            // once. An unknown first part therefore ends the walk here, as does any part the
            // script did not ask for.
            if (!takePending(
                    prefix, [&part](const PendingControl& p) { return p.componentId == part; }, taken))
                return;
            // After start-up the container is made late, so it takes on the present states and
            // values at once.
            buildControls({std::move(taken)}, !statesPending);
        }
        prefix = full;
    }
}

void PluginEditorBase::buildShownControls()
{
    if (statesPending || pendingControls.empty()) return;
    // A control made here may set a state, which asks for this again.
    if (buildingShown)
    {
        // The running call below goes round again after its batch, so the request is noted instead
        // of nesting a second build inside the first.
        buildShownAgain = true;
        return;
    }
    const juce::ScopedValueSetter<bool> building(buildingShown, true);
    // Each round can make containers whose own contents may then be shown, so it repeats until no
    // visible container has anything waiting.
    for (;;)
    {
        buildShownAgain = false;
        std::vector<PendingControl> batch;
        for (auto it = pendingControls.begin(); it != pendingControls.end();)
        {
            // A path that does not resolve yet gives null, which counts as not shown, so its
            // controls go on waiting.
            if (!isShownOn(resolvePath(it->first), content.get()))
            {
                ++it;
                continue;
            }
            // The lists are emptied out of the map before anything is made, because making a
            // control may take other controls from the same map.
            for (PendingControl& pending : it->second) batch.push_back(std::move(pending));
            it = pendingControls.erase(it);
        }
        if (batch.empty() && !buildShownAgain) break;
        sortByScriptOrder(batch);
        buildControls(std::move(batch), true);
    }
}

// Makes all that waits inside a container at any depth, whether it is visible or not. Nothing
// happens for an empty path or a container that does not exist.
void PluginEditorBase::buildUnder(const juce::String& path)
{
    if (path.isEmpty() || resolvePath(path) == nullptr) return;
    // The added slash keeps neighbours apart: "page/" matches "page/osc" but not "page2/osc".
    const juce::String below = path + "/";
    for (;;)
    {
        std::vector<PendingControl> batch;
        for (auto it = pendingControls.begin(); it != pendingControls.end();)
        {
            // A deeper path resolves once its container has been made, so nested levels follow in
            // later rounds.
            if ((it->first != path && !it->first.startsWith(below)) || resolvePath(it->first) == nullptr)
            {
                ++it;
                continue;
            }
            for (PendingControl& pending : it->second) batch.push_back(std::move(pending));
            it = pendingControls.erase(it);
        }
        if (batch.empty()) return;
        sortByScriptOrder(batch);
        buildControls(std::move(batch), !statesPending);
    }
}

void PluginEditorBase::buildAllControls()
{
    // Each round takes at least one list out of the map, so the loop comes to an end even when
    // some containers cannot be made.
    while (!pendingControls.empty())
    {
        std::vector<PendingControl> batch;
        for (auto it = pendingControls.begin(); it != pendingControls.end();)
        {
            if (resolvePath(it->first) == nullptr)
            {
                ++it;
                continue;
            }
            for (PendingControl& pending : it->second) batch.push_back(std::move(pending));
            it = pendingControls.erase(it);
        }
        // A container the script asked for that could not be made: its controls go on the
        // content, as those of any path that names nothing.
        if (batch.empty())
        {
            for (auto& [parent, waiting] : pendingControls)
                for (PendingControl& pending : waiting) batch.push_back(std::move(pending));
            pendingControls.clear();
        }
        sortByScriptOrder(batch);
        // For those leftovers bindControls() finds no parent by path and falls back to the
        // content.
        buildControls(std::move(batch), !statesPending);
    }
}

// Ids may repeat, and the earliest one in the script counts, whether it has been made or not. With
// one made at order 40 and one waiting at order 12, the waiting one is made and returned.
juce::Component* PluginEditorBase::findOrBuildControl(const juce::String& componentId)
{
    juce::Component* best = nullptr;
    int bestOrder = std::numeric_limits<int>::max();
    for (const auto& [control, order] : scriptOrder)
        if (order < bestOrder && control->getComponentID() == componentId)
        {
            best = control;
            bestOrder = order;
        }
    juce::String waitingParent;
    bool waiting = false;
    for (const auto& [parent, list] : pendingControls)
        for (const PendingControl& pending : list)
            if (pending.order < bestOrder && pending.componentId == componentId)
            {
                bestOrder = pending.order;
                waitingParent = parent;
                waiting = true;
            }
    if (!waiting) return best;
    // The containers come first; otherwise the control would be placed on the content instead of
    // inside its parent.
    buildPath(waitingParent);
    PendingControl taken;
    // The order number identifies the record, since the id may occur more than once in the same
    // list.
    const int wanted = bestOrder;
    if (!takePending(
            waitingParent, [wanted](const PendingControl& p) { return p.order == wanted; }, taken))
        return best;
    const std::vector<juce::Component*> made = buildControls({std::move(taken)}, !statesPending);
    // Null when the type turned out to be unknown.
    return made.empty() ? nullptr : made.front();
}

size_t PluginEditorBase::getPendingControlCount() const
{
    size_t count = 0;
    for (const auto& [parent, waiting] : pendingControls) count += waiting.size();
    return count;
}

// Bindings come into being along with their controls, so asking for the full table makes every
// waiting control first. Code inside this class reads the member directly, which leaves hidden
// pages waiting.
const std::multimap<int, ParameterBinding>& PluginEditorBase::getParameterBindings()
{
    buildAllControls();
    return parameterBindings;
}

const std::vector<ControlRecord>& PluginEditorBase::getUnboundControls()
{
    buildAllControls();
    return unboundControls;
}

const std::map<juce::String, PluginEditorBase::StateTable>& PluginEditorBase::getStateGroups()
{
    buildAllControls();
    return stateGroups;
}

void PluginEditorBase::bindControls(const std::vector<ControlRecord>& records)
{
    for (const ControlRecord& record : records)
    {
        JSControlBase* base = scripted(record.control);
        if (record.paramId.isNotEmpty())
        {
            // A record with a parameter id must carry at least one key; the first is the index
            // under which update() finds the control.
            parameterBindings.emplace(record.parameterKeys.front(), ParameterBinding{record.control, false, base});
        }
        else if (!record.boundToList)
        {
            unboundControls.push_back(record);
            const juce::String id = record.control->getComponentID();
            if (id.isNotEmpty() && base != nullptr)
            {
                const auto stored = processor.controlStateMemory.find(id);
                // Restores what an earlier editor kept under this id when it closed.
                if (stored != processor.controlStateMemory.end()) base->setStateValue(stored->second);
            }
        }
        else
        {
            // One entry per parameter, so a change of any of them reaches the control.
            for (const int key : record.parameterKeys)
                parameterBindings.emplace(key, ParameterBinding{record.control, true, base});
        }
        // Among the controls made: the container of a control being made is made before it.
        juce::Component* parent = resolvePath(record.parentPath);
        if (parent == nullptr) parent = content.get();
        // Behind the siblings of later lines of the script (and what the editor adds itself),
        // before those of earlier lines: a control made late lies where the script put it.
        int index = -1;
        if (const auto own = scriptOrder.find(record.control); own != scriptOrder.end())
        {
            const int count = parent->getNumChildComponents();
            int i = count;
            // Walks down from the front to the nearest sibling of an earlier script line. With
            // children of order 3 and 9 and a new control of order 5, it stops at 3 and inserts at
            // index 1, between them. If nothing has to lie in front, the index stays -1, which
            // puts the control on top.
            for (; i > 0; --i)
            {
                const auto other = scriptOrder.find(parent->getChildComponent(i - 1));
                if (other != scriptOrder.end() && other->second < own->second) break;
            }
            if (i < count) index = i;
        }
        parent->addAndMakeVisible(record.control, index);
    }
    // A path that led nowhere may lead to one of the new controls now. Paths already found stay
    // valid, so pathCache is kept.
    if (!records.empty()) missingPaths.clear();
}

void PluginEditorBase::reportError(const juce::String& title, const juce::String& detail)
{
    errors.emplace_back(title, detail);
}

void PluginEditorBase::destroyControl(juce::Component* control)
{
    // erase() doubles as the ownership test: a control that is not the editor's, or has already
    // been destroyed, is left alone.
    if (control == nullptr || ownedControls.erase(control) == 0) return;
    forgetInStateGroups(control);
    scriptOrder.erase(control);
    readyControls.erase(control);
    // Cached paths may point to this control or to something inside it, so all are dropped.
    pathCache.clear();
    missingPaths.clear();
    // As in the destructor, the look and feel goes before the control does.
    if (JSControlBase* base = scripted(control)) base->releaseLookAndFeel();
    delete control;
}

void PluginEditorBase::forgetInStateGroups(juce::Component* control)
{
    for (auto& [group, table] : stateGroups)
        for (auto& [state, members] : table)
            members.erase(std::remove(members.begin(), members.end(), control), members.end());
}

void PluginEditorBase::applyEditorProperties()
{
    hostMarginY = 128;
    int w = getWidth(), h = getHeight();
    if (editorProperties.empty())
    {
        setSize(800, 600);
        return;
    }
    // Names other than these four are passed over, and a missing width or height keeps the
    // editor's present one.
    for (const auto& [name, value] : editorProperties)
    {
        if (name == kWidth.toString())
            w = static_cast<int>(value);
        else if (name == kHeight.toString())
            h = static_cast<int>(value);
        else if (name == kHostMarginY.toString())
            hostMarginY = static_cast<int>(value);
        else if (name == kContextMenuEnabled.toString())
            contextMenuEnabled = static_cast<bool>(value);
    }
    // Has to be set before setSize(), because resized() divides by baseWidth.
    baseWidth = w;
    baseHeight = h;
    // The editor opens at half the script's size: 1600 by 1200 gives a window of 800 by 600 and a
    // scale of 0.5. The content keeps the full size and is shrunk by its transform.
    setSize(static_cast<int>(w * 0.5), static_cast<int>(h * 0.5));
    content->setBounds(0, 0, w, h);
}

// -------------------------------------------------------------------------------------------
// Size, paint, timer

void PluginEditorBase::setUIScale(float newScale)
{
    scale = newScale;
    // The size is cut to whole pixels, and resized() then works the scale out again from the real
    // width: 1001 * 0.75 becomes 750, which gives about 0.749.
    setSize(static_cast<int>(static_cast<float>(baseWidth) * newScale),
            static_cast<int>(static_cast<float>(baseHeight) * newScale));
}

void PluginEditorBase::resized()
{
    // An editor of no width yet (just constructed) would give the content a transform
    // without inverse.
    if (baseWidth == 0 || getWidth() <= 0) return;
    // Width alone decides the scale: 900 pixels for a base width of 1200 give 0.75 in both
    // directions.
    scale = static_cast<float>(getWidth()) / static_cast<float>(baseWidth);
    content->setTransform(juce::AffineTransform::scale(scale));
    scaleChanged(scale);
}

bool PluginEditorBase::updateDisplayScale(juce::Graphics& g)
{
    const bool doubled = g.getInternalContext().getPhysicalPixelScaleFactor() == 2.0f;
    if (doubled != isDoubleResolution)
    {
        // Stored at once, so the next paint does not post a second reload, and getImageEntry()
        // already looks for the right resolution when the controls reload.
        isDoubleResolution = doubled;
        // Runs after this paint; the editor may be gone by then, and controls that went
        // have left imageControls.
        UICallbackMessage* reload = new UICallbackMessage(
            [safe = juce::Component::SafePointer<PluginEditorBase>(this)] {
                if (safe == nullptr) return;
                for (size_t i = 0; i < safe->imageControls.size(); ++i) safe->imageControls[i]->reloadImages();
            });
        reload->post();
    }
    return doubled;
}

void PluginEditorBase::paint(juce::Graphics& g)
{
    // In AAX the pending timers are run before the first picture, so the work of the first tick
    // need not wait until after it.
    if (firstTickPending && wrapperType == juce::AudioProcessor::wrapperType_AAX)
        juce::Timer::callPendingTimersSynchronously();
    updateDisplayScale(g);
    g.fillAll(juce::Colour(0xFFFFFFFFu));
}

void PluginEditorBase::timerCallback()
{
    if (firstTickPending)
    {
        // Cleared before the rest, so that a paint caused by the steps below does not run the
        // timers again.
        firstTickPending = false;
        // Only a component on screen can take the focus.
        if (isShowing()) grabKeyboardFocus();
        if (hostType == juce::PluginHostType::AvidProTools) applyInitialScale();
    }
    update();
}

void PluginEditorBase::update()
{
    // Newly shown controls are made first, so they are there for the ticks and values of this same
    // pass.
    buildShownControls();
    const int program = processor.takePendingProgramChange();
    // A waiting program is applied before the changed parameters are collected, so those it
    // changes at once are delivered in this pass. A negative number means that none is waiting.
    if (program >= 0 && programManager != nullptr) programManager->programChange(program);

    const juce::ScopedValueSetter<bool> following(followingParameters, true);
    // By index: a callback may remove itself while it ticks.
    for (size_t i = 0; i < timerCallbacks.size(); ++i) timerCallbacks[i]->timerTick();
    processor.getMidiCCAssignments().deliverPendingChanges();

    changedParameters.clear();
    processor.getChangedParameters(changedParameters);
    for (const int index : changedParameters)
    {
        const auto range = parameterBindings.equal_range(index);
        // No control that has been made shows this parameter. One still waiting loses nothing,
        // since buildControls() gives it the current value when it is made.
        if (range.first == range.second) continue;
        DSPParameter* parameter = processor.getDSPParameter(index);
        if (parameter == nullptr) continue;
        for (auto it = range.first; it != range.second; ++it) deliverParameter(it->second, parameter);
    }
}

void PluginEditorBase::deliverParameter(const ParameterBinding& binding, DSPParameter* parameter)
{
    JSControlBase* control = binding.base;
    if (control == nullptr) return;
    // A list control hears by id about parameters other than the one it currently holds. For its
    // own parameter it is treated like a control bound to one and receives text or a plain value.
    if (binding.multiParameter &&
        (control->getParameter() == nullptr ||
         control->getParameter()->getParameterIDRef() != parameter->getParameterIDRef()))
        control->parameterChanged(parameter->getParameterIDRef());
    else if (control->wantsTextUpdates())
        control->setTextFromParameter(parameter->getCurrentValueText());
    else
        control->setValueFromParameter(parameter->getPlainValue());
}

// -------------------------------------------------------------------------------------------
// Parameters

PluginEditorBase::SetParameterCallback PluginEditorBase::makeSetParameterCallback()
{
    // The callback holds this editor by plain pointer, so it must not be called after the editor
    // is gone. It passes plain values, hence the false.
    return [this](int parameterIndex, float plainValue) {
        setParameterFromUI(processor.getDSPParameter(parameterIndex), plainValue, false);
    };
}

void PluginEditorBase::setParameterFromUI(DSPParameter* parameter, float value, bool isNormalised)
{
    if (parameter == nullptr) return;
    const float normalised = isNormalised ? value : parameter->convertTo0to1(value);
    // A control never sends a host a value outside 0..1 or one that is not a number.
    if (!std::isfinite(normalised)) return;
    // A normalised 1.2 is sent as 1.
    const float v = juce::jlimit(0.0f, 1.0f, normalised);
    // A parameter the host cannot automate is set without telling the host.
    if (parameter->isAutomatable())
        parameter->setValueNotifyingHost(v);
    else
        parameter->setValue(v);
    refreshValuePopup();
}

float PluginEditorBase::plainValueOf(int parameterIndex, float normalised) const
{
    const DSPParameter* p = processor.getDSPParameter(parameterIndex);
    if (p == nullptr) return 0.0f;
    return p->convertFrom0to1(normalised);
}

// -------------------------------------------------------------------------------------------
// UI states

void PluginEditorBase::setUIStateGroupState(const juce::String& group, const juce::String& state, bool persist)
{
    const auto table = stateGroups.find(group);
    // An unknown group is ignored altogether, and its state is not remembered either.
    if (table == stateGroups.end()) return;
    // A control that follows its parameter sets its state again at every tick; the state the
    // group already shows changes nothing and tells nobody.
    if (const auto shownNow = shownStates.find(group);
        followingParameters && shownNow != shownStates.end() && shownNow->second == state)
    {
        // The choice is still remembered, because the state on show may have been set without
        // being kept.
        if (persist) processor.uiStateMemory[group] = state;
        return;
    }
    // Recorded before the members change and the listeners run, since controls made as a result
    // read their state from here.
    shownStates[group] = state;

    for (const auto& [name, members] : table->second)
    {
        // The other states are hidden before the new one is shown, because a control may belong to
        // several. One listed under both A and B is hidden with A and shown again with B when B is
        // set.
        if (name == state) continue;
        for (juce::Component* c : members) showStateMember(c, false);
    }
    // A state the group does not list leaves all of its members hidden.
    const auto shown = table->second.find(state);
    if (shown != table->second.end())
        for (juce::Component* c : shown->second) showStateMember(c, true);

    if (persist) processor.uiStateMemory[group] = state;
    uiStateChanged();
    const auto listeners = stateGroupListeners.find(group);
    if (listeners != stateGroupListeners.end())
    {
        const std::vector<StateGroupListener*> told = listeners->second; // a listener may leave meanwhile
        // Looked up again in the live list before each call, so a listener removed by an earlier
        // one is not called.
        for (StateGroupListener* listener : told)
            if (std::find(listeners->second.begin(), listeners->second.end(), listener) != listeners->second.end())
                listener->uiStateChanged(group, state);
    }
    // Containers that have just become visible get their controls now instead of at the next tick.
    buildShownControls();
}

void PluginEditorBase::showStateMember(juce::Component* c, bool shown)
{
    JSControlBase* control = scripted(c);
    if (disablesInsteadOfHiding(control))
    {
        c->setEnabled(shown);
        // A member of this sort keeps its place and is dimmed to 0.4 instead of disappearing.
        c->setAlpha(shown ? 1.0f : 0.4f);
        bool clicks = false;
        if (shown)
        {
            const juce::var intercepts = control->getDescriptor()->getProperty(kInterceptsMouseClicks);
            // A missing setting counts as taking clicks. While the member is dimmed it takes none,
            // and neither do its children.
            clicks = intercepts.isVoid() || static_cast<bool>(intercepts);
        }
        c->setInterceptsMouseClicks(clicks, clicks);
    }
    else
    {
        c->setVisible(shown);
    }
    // The parameter label is handled apart from the control, so it has to follow each change while
    // labels are switched on.
    if (paramInfoShown && control != nullptr)
    {
        if (!shown)
            control->hideParamInfoLabel();
        else if (control->getParamInfoLabel() != nullptr)
            control->getParamInfoLabel()->setVisible(true);
    }
}

void PluginEditorBase::uiStateChanged()
{
    // Drops the keyboard focus, so a control that has just been hidden does not go on receiving
    // keys.
    juce::Component::unfocusAllComponents();
}

PluginEditorBase::SetUIStateCallback PluginEditorBase::makeSetUIStateCallback()
{
    return [this](const juce::String& group, const juce::String& state, bool persist) {
        setUIStateGroupState(group, state, persist);
    };
}

void PluginEditorBase::setUIState(const juce::String& group, const juce::String& state)
{
    // Upper case is applied here alone: setUIStateGroupState() compares names exactly, so its
    // direct callers must pass the spelling the group uses.
    setUIStateGroupState(group, state.toUpperCase(), true);
}

void PluginEditorBase::addStateGroupListener(const juce::String& group, StateGroupListener* listener)
{
    stateGroupListeners[group].push_back(listener);
}

void PluginEditorBase::removeStateGroupListener(const juce::String& group, StateGroupListener* listener)
{
    const auto found = stateGroupListeners.find(group);
    if (found != stateGroupListeners.end()) removeFirst(found->second, listener);
}

// Repeats the order used by initialise(), for kept states replaced while the editor is open. A
// group without a kept state goes back to the script's initial one.
void PluginEditorBase::restoreUIStates()
{
    for (const auto& [group, state] : initialStates) setUIStateGroupState(group, state, false);
    // Passing false keeps this walk from writing to the map it is reading.
    for (const auto& [group, state] : processor.uiStateMemory) setUIStateGroupState(group, state, false);
    showParameterStates(parameterBindings);
    update();
}

// -------------------------------------------------------------------------------------------
// Registrations

void PluginEditorBase::addTimerCallback(ITimerCallback* callback)
{
    // A plain pointer is kept, so the callback must remove itself before it is destroyed.
    timerCallbacks.push_back(callback);
}

void PluginEditorBase::removeTimerCallback(ITimerCallback* callback)
{
    removeFirst(timerCallbacks, callback);
}

void PluginEditorBase::addImageControl(JSControlBase* control)
{
    imageControls.push_back(control);
}

void PluginEditorBase::removeImageControl(JSControlBase* control)
{
    removeFirst(imageControls, control);
}

PerformanceState& PluginEditorBase::registerKeyboard(JSKeyboard* keyboardControl)
{
    keyboard = keyboardControl;
    return processor.getPerformanceState();
}

void PluginEditorBase::registerAction(const juce::String& name, ActionFunction function, int phase)
{
    actionListener->registerAction(name, std::move(function), phase);
}

void PluginEditorBase::attachAction(const ControlRecord& record, juce::DynamicObject* action)
{
    JSControlBase* control = scripted(record.control);
    if (control == nullptr) return;
    // Stored on the control before it is given a listener, so the action is in place when the
    // first event arrives.
    control->setActionObject(action);
    // The combo box and slider types report their changes; every other control its clicks.
    const juce::String type = control->getDescriptor() != nullptr
                                  ? control->getDescriptor()->getProperty(kType).toString().toLowerCase()
                                  : juce::String();
    // Both the class and the script's type have to match: a control built on a combo box under
    // another type name reports clicks instead of changes.
    if (auto* box = dynamic_cast<juce::ComboBox*>(record.control); box != nullptr && type == "combobox")
        box->addListener(actionListener.get());
    else if (auto* slider = dynamic_cast<juce::Slider*>(record.control); slider != nullptr && type == "slider")
        slider->addListener(actionListener.get());
    else
        record.control->addMouseListener(actionListener.get(), false);
}

// -------------------------------------------------------------------------------------------
// Paths, displays, bounds

juce::Component* PluginEditorBase::findComponentByPath(const juce::String& path)
{
    // The containers on the way are made first, then everything waiting below the target, so a
    // caller that goes on to the children finds them there.
    buildPath(path);
    buildUnder(path);
    juce::Component* found = resolvePath(path);
    // An empty path resolves to the content itself, which is not a control, so null is returned.
    return found == content.get() ? nullptr : found;
}

juce::Component* PluginEditorBase::resolvePath(const juce::String& path)
{
    if (path.isEmpty()) return content.get();
    // Controls stay where they are placed till the editor goes: a path once found is kept.
    // A path not found stays so till more controls are placed.
    if (const auto kept = pathCache.find(path); kept != pathCache.end()) return kept->second;
    if (missingPaths.count(path) > 0) return nullptr;
    juce::Component* current = content.get();
    juce::StringArray parts;
    parts.addTokens(path, "/", "");
    for (const juce::String& part : parts)
    {
        // Searches direct children only, so every level of the path has to be named.
        current = current->findChildWithID(part);
        if (current == nullptr)
        {
            // buildShownControls() asks for the paths of waiting controls at every tick;
            // remembering a miss saves searching for them each time.
            missingPaths.insert(path);
            return nullptr;
        }
    }
    pathCache.emplace(path, current);
    return current;
}

const juce::Displays::Display* PluginEditorBase::findDisplay() const
{
    // Headless there is no display at all.
    return juce::Desktop::getInstance().getDisplays().getDisplayForRect(getScreenBounds());
}

bool PluginEditorBase::isInHostMargin(int y)
{
    const juce::Displays::Display* display = findDisplay();
    // With a user area 1040 high and the default margin of 128, positions below 912 count as
    // inside the margin. Without a display none does.
    return display != nullptr && y > display->userArea.getHeight() - hostMarginY;
}

int PluginEditorBase::getHeightAboveHostMargin()
{
    // Without a known display nothing of the editor is covered by the host.
    const juce::Displays::Display* display = findDisplay();
    return display != nullptr ? display->userArea.getHeight() - hostMarginY : getHeight();
}

juce::DynamicObject::Ptr PluginEditorBase::makeBoundsObject(int x, int y, int width, int height)
{
    juce::DynamicObject::Ptr bounds = new juce::DynamicObject();
    bounds->setProperty("x", x);
    bounds->setProperty("y", y);
    bounds->setProperty("width", width);
    bounds->setProperty("height", height);
    return bounds;
}

// -------------------------------------------------------------------------------------------
// Images and fonts

EnhancedImage* PluginEditorBase::getImageEntry(const juce::String& fileName)
{
    // Before initialise() has stored the cache, the processor's shared one is fetched directly.
    SharedImageCache& cache = imageCache != nullptr ? *imageCache : PluginProcessorBase::getSharedImageCache();
    return findImage(cache, fileName, isDoubleResolution,
                     [this](SharedImageCache& c, const juce::String& key) { return loadImage(c, key); });
}

juce::Font* PluginEditorBase::getFontEntry(const juce::String& fileName)
{
    return findFont(fonts, fileName);
}

juce::Font PluginEditorBase::getFont(const juce::String& fileName)
{
    const juce::Font* font = getFontEntry(fileName);
    // An unknown name gives the default font, so callers need no test.
    return font != nullptr ? *font : juce::Font();
}

juce::Image PluginEditorBase::getImage(const juce::String& fileName)
{
    const EnhancedImage* image = getImageEntry(fileName);
    // An unknown name gives a null image, which callers can detect with isValid().
    return image != nullptr ? image->image : juce::Image();
}

bool PluginEditorBase::isDoubleResolutionImage(const juce::String& fileName)
{
    const EnhancedImage* image = getImageEntry(fileName);
    return image != nullptr && image->isDoubleResolution;
}

void PluginEditorBase::insertStyleImages()
{
    SharedImageCache& cache = imageCache != nullptr ? *imageCache : PluginProcessorBase::getSharedImageCache();
    // The cache is shared between editors, so it is locked while entries are written.
    std::lock_guard<std::mutex> lock(cache.accessMutex);
    for (const auto& [key, data] : controlStyleImages())
        if (auto image = decodeImage(key, data.data, static_cast<size_t>(data.size))) cache.images[key] = image;
}

} // namespace zorv::vortan
