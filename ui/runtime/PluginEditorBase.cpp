#include "ui/runtime/PluginEditorBase.h"

#include "presets/ProgramManagerBase.h"
#include "ui/runtime/ControlStyleImages.h"
#include "ui/runtime/JSControlBase.h"
#include "ui/runtime/JSListeners.h"
#include "ui/runtime/ScriptContext.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace zorv::vortan
{

namespace
{
constexpr int kTimerPeriodMs = 50;
const juce::Identifier kWidth("width"), kHeight("height"), kHostMarginY("host_margin_y"),
    kContextMenuEnabled("contextmenu_enabled"), kDisableInsteadOfHide("disable_instead_of_hide"),
    kInterceptsMouseClicks("intercepts_mouse_clicks"), kType("type");

JSControlBase* scripted(juce::Component* c)
{
    return dynamic_cast<JSControlBase*>(c);
}

bool disablesInsteadOfHiding(JSControlBase* control)
{
    if (control == nullptr || control->getDescriptor() == nullptr) return false;
    return static_cast<bool>(control->getDescriptor()->getProperty(kDisableInsteadOfHide));
}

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
        if (binding.multiParameter || control == nullptr || !control->isStateTriggerSet() ||
            control->wantsTextUpdates() || control->getParameter() == nullptr)
            continue;
        control->setValueFromParameter(control->getParameter()->getPlainValue());
    }
}
} // namespace

PluginEditorBase::PluginEditorBase(PluginProcessorBase& processorIn, ProgramManagerBase* programManagerIn)
    : juce::AudioProcessorEditor(processorIn), hostType(juce::PluginHostType().type),
      wrapperType(processorIn.wrapperType), programManager(programManagerIn), processor(processorIn)
{
    setSize(0, 0);
    startTimer(kTimerPeriodMs);
    processor.getMidiCCAssignments().setChangeCallback(
        [safe = juce::Component::SafePointer<PluginEditorBase>(this)](int parameterIndex) {
            if (safe == nullptr || !safe->paramInfoShown) return;
            const auto range = safe->parameterBindings.equal_range(parameterIndex);
            for (auto it = range.first; it != range.second; ++it)
                if (it->second.base != nullptr) it->second.base->updateParamInfoLabel();
        });
    actionListener = std::make_unique<JSActionListener>(this);
    content = std::make_unique<juce::Component>();
    addAndMakeVisible(*content);
}

PluginEditorBase::~PluginEditorBase()
{
    stopTimer();
    juce::PopupMenu::dismissAllActiveMenus();
    contextMenu = juce::PopupMenu();

    processor.controlStateMemory.clear();
    for (const ControlRecord& record : unboundControls)
    {
        JSControlBase* control = scripted(record.control);
        if (control == nullptr) continue;
        const juce::var value = control->getStateValue();
        const juce::String id = record.control->getComponentID().trim();
        if (!value.isVoid() && id.isNotEmpty()) processor.controlStateMemory[id] = value;
    }

    valuePopup.reset();
    errorLabel.reset();

    // Unbound controls first, then every bound control once, in index order.
    std::vector<juce::Component*> order;
    order.reserve(ownedControls.size());
    std::unordered_set<juce::Component*> listed;
    for (const ControlRecord& record : unboundControls)
        if (listed.insert(record.control).second) order.push_back(record.control);
    for (const auto& [index, binding] : parameterBindings)
        if (listed.insert(binding.control).second) order.push_back(binding.control);
    for (juce::Component* control : ownedControls)
        if (listed.insert(control).second) order.push_back(control);
    for (juce::Component* control : order)
    {
        if (JSControlBase* base = scripted(control)) base->releaseLookAndFeel();
        delete control;
    }
    ownedControls.clear();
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
        std::lock_guard<std::mutex> lock(cache.accessMutex);
        imageCache = &cache;
        preloadImages(cache);
    }
    loadFonts(fonts);
    loadScripts(scripts);

    const std::vector<ControlRecord> records = runScripts();
    applyEditorProperties();
    bindControls(records);

    if (parameterBindings.empty() && !suppressFallbackUI())
    {
        insertStyleImages();
        bindControls(makeFallbackRecords());
    }

    std::unordered_set<juce::Component*> ready;
    for (const ControlRecord& record : unboundControls)
        if (JSControlBase* base = scripted(record.control); base != nullptr && ready.insert(record.control).second)
            base->onEditorReady();
    for (const auto& [index, binding] : parameterBindings)
        if (binding.base != nullptr && ready.insert(binding.control).second) binding.base->onEditorReady();

    for (const auto& [group, state] : initialStates) setUIStateGroupState(group, state, false);
    for (const auto& [group, state] : processor.uiStateMemory) setUIStateGroupState(group, state, false);
    showParameterStates(parameterBindings);

    update();
    createValuePopup();
    programChanged();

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

std::vector<ControlRecord> PluginEditorBase::runScripts()
{
    ScriptContext context(*this);
    std::vector<ControlRecord> records;
    scriptFailure.clear();
    const juce::Result result =
        context.runScripts(scripts, records, editorProperties, stateGroups, initialStates);
    if (result.failed())
    {
        juce::Logger::writeToLog("UI script failed: " + result.getErrorMessage());
        scriptFailure = result.getErrorMessage();
        for (const ControlRecord& record : records) destroyControl(record.control);
        return {};
    }
    return records;
}

void PluginEditorBase::bindControls(const std::vector<ControlRecord>& records)
{
    for (const ControlRecord& record : records)
    {
        JSControlBase* base = scripted(record.control);
        if (record.paramId.isNotEmpty())
        {
            parameterBindings.emplace(record.parameterKeys.front(), ParameterBinding{record.control, false, base});
        }
        else if (record.paramIds.isEmpty())
        {
            unboundControls.push_back(record);
            const juce::String id = record.control->getComponentID();
            if (id.isNotEmpty() && base != nullptr)
            {
                const auto stored = processor.controlStateMemory.find(id);
                if (stored != processor.controlStateMemory.end()) base->setStateValue(stored->second);
            }
        }
        else
        {
            for (const int key : record.parameterKeys)
                parameterBindings.emplace(key, ParameterBinding{record.control, true, base});
        }
        juce::Component* container = findComponentByPath(record.parentPath);
        (container != nullptr ? container : content.get())->addAndMakeVisible(record.control);
    }
}

void PluginEditorBase::reportError(const juce::String& title, const juce::String& detail)
{
    errors.emplace_back(title, detail);
}

void PluginEditorBase::destroyControl(juce::Component* control)
{
    if (control == nullptr || ownedControls.erase(control) == 0) return;
    forgetInStateGroups(control);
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
    baseWidth = w;
    baseHeight = h;
    setSize(static_cast<int>(w * 0.5), static_cast<int>(h * 0.5));
    content->setBounds(0, 0, w, h);
}

// -------------------------------------------------------------------------------------------
// Size, paint, timer

void PluginEditorBase::setUIScale(float newScale)
{
    scale = newScale;
    setSize(static_cast<int>(static_cast<float>(baseWidth) * newScale),
            static_cast<int>(static_cast<float>(baseHeight) * newScale));
}

void PluginEditorBase::resized()
{
    // An editor of no width yet (just constructed) would give the content a transform
    // without inverse.
    if (baseWidth == 0 || getWidth() <= 0) return;
    scale = static_cast<float>(getWidth()) / static_cast<float>(baseWidth);
    content->setTransform(juce::AffineTransform::scale(scale));
    scaleChanged(scale);
}

bool PluginEditorBase::updateDisplayScale(juce::Graphics& g)
{
    const bool doubled = g.getInternalContext().getPhysicalPixelScaleFactor() == 2.0f;
    if (doubled != isDoubleResolution)
    {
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
    if (firstTickPending && wrapperType == juce::AudioProcessor::wrapperType_AAX)
        juce::Timer::callPendingTimersSynchronously();
    updateDisplayScale(g);
    g.fillAll(juce::Colour(0xFFFFFFFFu));
}

void PluginEditorBase::timerCallback()
{
    if (firstTickPending)
    {
        firstTickPending = false;
        // Only a component on screen can take the focus.
        if (isShowing()) grabKeyboardFocus();
        if (hostType == juce::PluginHostType::AvidProTools) applyInitialScale();
    }
    update();
}

void PluginEditorBase::update()
{
    const int program = processor.takePendingProgramChange();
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
        if (range.first == range.second) continue;
        DSPParameter* parameter = processor.getDSPParameter(index);
        if (parameter == nullptr) continue;
        for (auto it = range.first; it != range.second; ++it)
        {
            JSControlBase* control = it->second.base;
            if (control == nullptr) continue;
            if (it->second.multiParameter &&
                (control->getParameter() == nullptr ||
                 control->getParameter()->getParameterIDRef() != parameter->getParameterIDRef()))
                control->parameterChanged(parameter->getParameterIDRef());
            else if (control->wantsTextUpdates())
                control->setTextFromParameter(parameter->getCurrentValueText());
            else
                control->setValueFromParameter(parameter->getPlainValue());
        }
    }
}

// -------------------------------------------------------------------------------------------
// Parameters

PluginEditorBase::SetParameterCallback PluginEditorBase::makeSetParameterCallback()
{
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
    const float v = juce::jlimit(0.0f, 1.0f, normalised);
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
    if (table == stateGroups.end()) return;
    // A control that follows its parameter sets its state again at every tick; the state the
    // group already shows changes nothing and tells nobody.
    if (const auto shownNow = shownStates.find(group);
        followingParameters && shownNow != shownStates.end() && shownNow->second == state)
    {
        if (persist) processor.uiStateMemory[group] = state;
        return;
    }
    shownStates[group] = state;

    for (const auto& [name, members] : table->second)
    {
        if (name == state) continue;
        for (juce::Component* c : members)
        {
            JSControlBase* control = scripted(c);
            if (disablesInsteadOfHiding(control))
            {
                c->setEnabled(false);
                c->setAlpha(0.4f);
                c->setInterceptsMouseClicks(false, false);
            }
            else
            {
                c->setVisible(false);
            }
            if (paramInfoShown && control != nullptr) control->hideParamInfoLabel();
        }
    }
    const auto shown = table->second.find(state);
    if (shown != table->second.end())
        for (juce::Component* c : shown->second)
        {
            JSControlBase* control = scripted(c);
            if (disablesInsteadOfHiding(control))
            {
                c->setEnabled(true);
                c->setAlpha(1.0f);
                const juce::var intercepts = control->getDescriptor()->getProperty(kInterceptsMouseClicks);
                const bool clicks = intercepts.isVoid() || static_cast<bool>(intercepts);
                c->setInterceptsMouseClicks(clicks, clicks);
            }
            else
            {
                c->setVisible(true);
            }
            if (paramInfoShown && control != nullptr && control->getParamInfoLabel() != nullptr)
                control->getParamInfoLabel()->setVisible(true);
        }

    if (persist) processor.uiStateMemory[group] = state;
    uiStateChanged();
    const auto listeners = stateGroupListeners.find(group);
    if (listeners != stateGroupListeners.end())
    {
        const std::vector<StateGroupListener*> told = listeners->second; // a listener may leave meanwhile
        for (StateGroupListener* listener : told)
            if (std::find(listeners->second.begin(), listeners->second.end(), listener) != listeners->second.end())
                listener->uiStateChanged(group, state);
    }
}

void PluginEditorBase::uiStateChanged()
{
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

void PluginEditorBase::restoreUIStates()
{
    for (const auto& [group, state] : initialStates) setUIStateGroupState(group, state, false);
    for (const auto& [group, state] : processor.uiStateMemory) setUIStateGroupState(group, state, false);
    showParameterStates(parameterBindings);
    update();
}

// -------------------------------------------------------------------------------------------
// Registrations

void PluginEditorBase::addTimerCallback(ITimerCallback* callback)
{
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
    control->setActionObject(action);
    // The combo box and slider types report their changes; every other control its clicks.
    const juce::String type = control->getDescriptor() != nullptr
                                  ? control->getDescriptor()->getProperty(kType).toString().toLowerCase()
                                  : juce::String();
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
    juce::Component* current = content.get();
    if (path.isNotEmpty())
    {
        juce::StringArray parts;
        parts.addTokens(path, "/", "");
        for (const juce::String& part : parts)
        {
            current = current->findChildWithID(part);
            if (current == nullptr) return nullptr;
        }
    }
    return current == content.get() ? nullptr : current;
}

const juce::Displays::Display* PluginEditorBase::findDisplay() const
{
    // Headless there is no display at all.
    return juce::Desktop::getInstance().getDisplays().getDisplayForRect(getScreenBounds());
}

bool PluginEditorBase::isInHostMargin(int y)
{
    const juce::Displays::Display* display = findDisplay();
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
    return font != nullptr ? *font : juce::Font();
}

juce::Image PluginEditorBase::getImage(const juce::String& fileName)
{
    const EnhancedImage* image = getImageEntry(fileName);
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
    std::lock_guard<std::mutex> lock(cache.accessMutex);
    for (const auto& [key, data] : controlStyleImages())
        if (auto image = decodeImage(key, data.data, static_cast<size_t>(data.size))) cache.images[key] = image;
}

} // namespace zorv::vortan
