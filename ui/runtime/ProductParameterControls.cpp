/*
 * Builds editor controls that show sound parameters and, in the case of the selector, knobs and
 * switch, also change them. The static create functions construct the object first and then run
 * initialise(), while applyProperties() takes geometry and options from the descriptor. Parameter
 * values come in through setValueFromParameter, parameterChanged or, for the level bar, a timer
 * poll; user choices go out through a listener, a UI-state callback or the context-menu handlers.
 * The assign menus and their handlers share one numbering of item ids, so both sides must change
 * together.
 */
#include "ui/runtime/ProductParameterControls.h"

#include "ui/runtime/ControlBuilders.h"
#include "ui/runtime/EffectCategory.h"
#include "ui/runtime/VortanTrackControls.h"

#include <cmath>

namespace zorv::vortan
{

namespace
{
// Turns a parameter's plain value into an index by rounding to the nearest integer, so 2.6 gives
// 3. A null parameter or a value that is not finite gives 0.
int plainIndex(const DSPParameter* p)
{
    if (p == nullptr) return 0;
    const float plain = p->getPlainValue();
    // The clamp comes before the rounding because converting a float beyond the range of int is
    // not defined; 1.0e20 ends up as 1000000.
    return std::isfinite(plain) ? static_cast<int>(std::lround(std::clamp(plain, -1.0e6f, 1.0e6f))) : 0;
}
} // namespace

// ---------------------------------------------------------------------------------------

VortanLevelMeter::VortanLevelMeter(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn,
                                   DSPParameter* parameterIn)
    : JSControlBase(editorIn, descriptorIn, parameterIn)
{
}

VortanLevelMeter::~VortanLevelMeter()
{
    // Ends the ticks while this class's part of the object still exists, since the timer base is
    // destroyed only afterwards.
    stopTimer();
}

std::unique_ptr<juce::Component> VortanLevelMeter::create(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                                                          DSPParameter* parameter)
{
    auto meter = std::make_unique<VortanLevelMeter>(editor, descriptor, parameter);
    // Polls about 20 times a second. JUCE delivers timer callbacks on the message thread, so when
    // create runs there no tick can fall between this line and initialise().
    meter->startTimer(50);
    meter->initialise();
    return meter;
}

void VortanLevelMeter::applyProperties()
{
    juce::DynamicObject* d = descriptor.get();
    setBounds(d->getProperty("x"), d->getProperty("y"), d->getProperty("width"), d->getProperty("height"));
    // Without a "channel" property the meter stays on channel 0.
    if (d->hasProperty("channel")) meterChannel = d->getProperty("channel");
}

void VortanLevelMeter::timerCallback()
{
    if (parameter == nullptr) return;
    const float level = parameter->getMeterLevel(meterChannel);
    // An unchanged reading ends the tick here, which keeps a steady meter from repainting 20 times
    // a second. The shown level starts at 0, so a first reading of 0 asks for no repaint either.
    if (level == shownLevel) return;
    shownLevel = level;
    ++repaintRequests;
    repaint();
}

void VortanLevelMeter::paint(juce::Graphics& g)
{
    // Before the first meter update the level is -1, and a reading that is not a number shows
    // nothing either.
    const float level = std::isfinite(shownLevel) ? std::min(shownLevel, 1.0f) : 0.0f;
    // The bar grows from the left in proportion to the level: at width 200 a level of 0.25 fills
    // 50 pixels, and a level of 1.5 was capped to 1 and fills all 200.
    const int filled = static_cast<int>(static_cast<float>(getWidth()) * level);
    // Catches negative levels, which give a negative width, and levels too small to fill one whole
    // pixel.
    if (filled <= 0) return;
    const juce::Colour base(kBarColour);
    // The gradient ends at the tip of the bar, not at the edge of the control, and its end grows
    // more opaque with the level: alpha is 0.325 at level 0.25 and 1.0 at full level.
    g.setGradientFill(juce::ColourGradient(base.withAlpha(0.1f), 0.0f, 0.0f, base.withAlpha(0.1f + 0.9f * level),
                                           static_cast<float>(getWidth()) * level, static_cast<float>(getHeight()),
                                           false));
    g.fillRect(0, 0, filled, getHeight());
}

// ---------------------------------------------------------------------------------------

VortanEffectCombobox::VortanEffectCombobox(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn,
                                           DSPParameter* parameterIn)
    : JSControlBase(editorIn, descriptorIn, parameterIn)
{
    // Handled before the parameter check, so a box without a parameter still gets its state
    // trigger, though neither the category menu nor the listener below.
    if (descriptorIn != nullptr && descriptorIn->hasProperty("ui_state_trigger"))
        setStateTrigger(descriptorIn->getProperty("ui_state_trigger").getDynamicObject());
    if (parameterIn == nullptr) return;
    const auto& texts = parameterIn->getValueTexts();
    // A type without a text in the parameter's list is shown as its number, which also keeps the
    // lookup within bounds.
    const auto textOf = [&texts](int type) {
        return type >= 0 && static_cast<size_t>(type) < texts.size() ? juce::String(texts[static_cast<size_t>(type)].text)
                                                                     : juce::String(type);
    };
    // Item ids are the effect type plus one, because JUCE reserves id 0 for "nothing selected":
    // type 0 becomes id 1 and type 7 becomes id 8. The submenus follow the same rule, which keeps
    // ids unique across categories as long as no type is listed twice.
    juce::PopupMenu* root = getRootMenu();
    root->addItem(1, textOf(0));
    for (const EffectCategory& category : getEffectCategories())
    {
        juce::PopupMenu sub;
        for (const int type : category.effectTypes) sub.addItem(type + 1, textOf(type), true, false);
        root->addSubMenu(category.name, sub, true);
    }
    // Of the 1.5, one is the id offset and 0.5 makes the truncating cast round: with a minimum of
    // 0, a plain value of 2.9999 gives 4.4999 and so id 4. The selection is silent because it only
    // mirrors the parameter.
    setSelectedId(static_cast<int>(parameterIn->getPlainValue() - parameterIn->getMinValue() + 1.5f),
                  juce::dontSendNotification);
    // Attached after the initial selection has been made. Without an editor the listener receives
    // a default-constructed callback.
    listener = std::make_unique<JSComboBoxListener>(
        editorIn != nullptr ? editorIn->makeSetParameterCallback() : JSListenerBase::SetParameter(),
        parameterIn->getMinValue());
    addListener(listener.get());
}

VortanEffectCombobox::~VortanEffectCombobox()
{
    // The combo box base outlives this class's members, so it must let go of the raw listener
    // pointer before the listener is freed. The pointer is null when the box was built without a
    // parameter.
    if (listener != nullptr) removeListener(listener.get());
    releaseLookAndFeel();
}

std::unique_ptr<juce::Component> VortanEffectCombobox::create(PluginEditorBase* editor,
                                                              juce::DynamicObject* descriptor, DSPParameter* parameter)
{
    auto box = std::make_unique<VortanEffectCombobox>(editor, descriptor, parameter);
    box->initialise();
    return box;
}

// Selects the item for a value coming from the parameter, using the same rounding and id offset as
// the constructor. No notification is sent, so the change is not echoed back to the parameter.
void VortanEffectCombobox::setValueFromParameter(float plainValue)
{
    const float minimum = parameter != nullptr ? parameter->getMinValue() : 0.0f;
    setSelectedId(static_cast<int>(plainValue + 1.5f - minimum), juce::dontSendNotification);
    // The silent selection above calls no listener, so the UI state is updated by a direct call
    // and follows parameter changes as well as user choices.
    valueChangedByUser();
}

void VortanEffectCombobox::valueChangedByUser()
{
    if (!hasDescriptorProperty("ui_state_trigger") || editor == nullptr) return;
    // States are listed from 0 and ids from 1, so id 4 picks state 3. With nothing selected the id
    // is 0 and the index -1, which the range check rejects, as it does items beyond the last
    // state.
    const int index = getSelectedId() - 1;
    if (index < 0 || index >= stateTriggerStates.size()) return;
    editor->makeSetUIStateCallback()(stateTriggerGroup, stateTriggerStates[index], true);
}

void VortanEffectCombobox::applyProperties()
{
    juce::DynamicObject* d = descriptor.get();
    setBounds(d->getProperty("x"), d->getProperty("y"), d->getProperty("width"), d->getProperty("height"));
    // Descriptor items get ids from their position, starting at 1. If "items" is missing or not an
    // array, getArray() returns null and nothing is added.
    if (const juce::Array<juce::var>* items = d->getProperty("items").getArray())
        for (int i = 0; i < items->size(); ++i) addItem((*items)[i].toString(), i + 1);
    // The value is an item id, not an index, so 2 selects the item with id 2. Unlike the other
    // selections here, this one does notify listeners, later from the message loop.
    if (d->hasProperty("initial_value"))
        setSelectedId(static_cast<int>(d->getProperty("initial_value")), juce::sendNotificationAsync);
}

// ---------------------------------------------------------------------------------------

LFOWaveFormView::LFOWaveFormView(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn,
                                 DSPParameter* parameterIn)
    : JSControlBase(editorIn, descriptorIn, parameterIn), engine(engineOf(editorIn))
{
}

std::unique_ptr<juce::Component> LFOWaveFormView::create(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                                                         DSPParameter* parameter)
{
    auto view = std::make_unique<LFOWaveFormView>(editor, descriptor, parameter);
    view->initialise();
    return view;
}

void LFOWaveFormView::applyProperties()
{
    juce::DynamicObject* d = descriptor.get();
    setBounds(d->getProperty("x"), d->getProperty("y"), d->getProperty("width"), d->getProperty("height"));
    // An index missing from the descriptor keeps its default of 0.
    if (d->hasProperty("timbre_index")) timbreIndex = d->getProperty("timbre_index");
    if (d->hasProperty("osc_index")) oscIndex = d->getProperty("osc_index");
    if (d->hasProperty("lfo_index")) lfoIndex = d->getProperty("lfo_index");
}

// Asks the engine for the shape on every call and keeps no copy, so a repaint is enough to show a
// changed waveform. Without an engine the result is empty.
std::vector<juce::Point<float>> LFOWaveFormView::currentPoints() const
{
    std::vector<juce::Point<float>> points;
    if (engine == nullptr) return points;
    const auto W = static_cast<float>(getWidth()), H = static_cast<float>(getHeight());
    // Coordinates are treated as fractions of the view, with y counted downwards: in a 200 by 80
    // view the point (0.5, 0.25) lands at (100, 20).
    for (const GraphPoint& p : engine->getLfoWaveform(timbreIndex, oscIndex, lfoIndex, engine->getMode() == 1))
        points.emplace_back(W * p.x, H * p.y);
    return points;
}

void LFOWaveFormView::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(kGround));
    fillDotGrid(g, getWidth(), getHeight(), kDots);
    const std::vector<juce::Point<float>> points = currentPoints();
    // Taking front() of an empty vector is undefined, so the curve is skipped here; the ground and
    // dot grid have already been drawn.
    if (points.empty()) return;
    juce::Path curve;
    curve.startNewSubPath(points.front());
    for (const juce::Point<float>& p : points) curve.lineTo(p);
    g.setColour(juce::Colour(kCurve));
    g.strokePath(curve, juce::PathStrokeType(2.0f));
}

// ---------------------------------------------------------------------------------------

HpfKnob::HpfKnob(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn,
                 const std::vector<DSPParameter*>& parametersIn)
    : JSControlBase(editorIn, descriptorIn, parametersIn)
{
    // The knob has to exist before applyEnabledLook() runs at the end of this constructor, or it
    // would miss the initial greyed look. An empty parameter list gives a knob without a
    // parameter.
    knob = makeBipolarKnob(editorIn, 0, 0, parametersIn.empty() ? nullptr : parametersIn[0], this);
    juce::Font font = editorIn != nullptr ? editorIn->getFont("Jost-400-Book.ttf") : juce::Font();
    font.setHeight(20.0f);
    caption.setFont(font);
    caption.setColour(juce::Label::textColourId, juce::Colour(0xFFD9EBFAu));
    caption.setJustificationType(juce::Justification::centred);
    caption.setText("HPF INT", juce::dontSendNotification);
    caption.setBounds(0, 61, 70, 30);
    addAndMakeVisible(caption);
    setWantsKeyboardFocus(true);
    // hpfEnabled starts as false, so the control begins greyed out and stays so until
    // parameterChanged() reports an enable value of 1.
    applyEnabledLook();
}

std::unique_ptr<juce::Component> HpfKnob::create(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                                                 const std::vector<DSPParameter*>& parameters)
{
    auto control = std::make_unique<HpfKnob>(editor, descriptor, parameters);
    control->initialise();
    return control;
}

// Brings the knob and caption in line with hpfEnabled, so call it after every change of that flag.
// The caption is only faded, while the knob is also disabled.
void HpfKnob::applyEnabledLook()
{
    const float alpha = hpfEnabled ? 1.0f : 0.4f;
    if (knob != nullptr)
    {
        knob->setEnabled(hpfEnabled);
        knob->setAlpha(alpha);
    }
    caption.setAlpha(alpha);
}

// Routes a change by parameter id: parameter 0 moves the knob and parameter 1 switches the enabled
// look. Other ids are ignored, and either parameter may be absent.
void HpfKnob::parameterChanged(const juce::String& id)
{
    const DSPParameter* value = parameters.size() > 0 ? parameters[0] : nullptr;
    const DSPParameter* enable = parameters.size() > 1 ? parameters[1] : nullptr;
    if (value != nullptr && id == value->getParameterIDRef())
    {
        // The knob is held as a plain component, so the cast reaches its control interface; it
        // yields null if there is no knob. The value is passed on only when the knob's own
        // parameter has the same id.
        auto* control = dynamic_cast<JSControlBase*>(knob.get());
        if (control != nullptr && control->getParameter() != nullptr &&
            control->getParameter()->getParameterIDRef() == id)
            control->setValueFromParameter(value->getPlainValue());
    }
    else if (enable != nullptr && id == enable->getParameterIDRef())
    {
        hpfEnabled = enable->getPlainValue() == 1.0f;
        applyEnabledLook();
    }
}

// Sets only the outer bounds. The knob and caption keep the fixed positions given in the
// constructor, whatever size the descriptor asks for.
void HpfKnob::applyProperties()
{
    juce::DynamicObject* d = descriptor.get();
    setBounds(d->getProperty("x"), d->getProperty("y"), d->getProperty("width"), d->getProperty("height"));
}

// ---------------------------------------------------------------------------------------

namespace
{
/** Item ids of the assign types: entry i has kAssignMenuIdBase + i + 1; the current type ticked. */
void addAssignItems(juce::PopupMenu& menu, const DSPParameter& assign, int from, int to)
{
    // The range runs from "from" up to but not including "to" and is cut off at the number of
    // texts. Ids depend on the type's index and not on its place in the menu, so entry 3 has id
    // 1004 in whichever submenu it appears.
    const auto& texts = assign.getValueTexts();
    const int current = plainIndex(&assign);
    for (int i = from; i < to && i < static_cast<int>(texts.size()); ++i)
        menu.addItem(kAssignMenuIdBase + i + 1, juce::String(texts[static_cast<size_t>(i)].text), true, i == current);
}

/** Stores an assign choice; false for an id outside the assign items. */
bool chooseAssignType(DSPParameter* assign, int local)
{
    // Local ids count from 1 and plain values from 0, so local id 4 stores plain value 3,
    // converted to the 0 to 1 range that setValue takes here. An id outside 1 to the step count
    // changes nothing.
    if (assign == nullptr || local < 1 || local > assign->getStepCount()) return false;
    assign->setValue(assign->convertTo0to1(static_cast<float>(local - 1)));
    return true;
}

// Gives null for a position past the end, so the assignable controls can be constructed from a
// shorter parameter list; the menu code checks for that null.
DSPParameter* nth(const std::vector<DSPParameter*>& parameters, size_t index)
{
    return index < parameters.size() ? parameters[index] : nullptr;
}
} // namespace

AssignableKnob::AssignableKnob(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn,
                               const std::vector<DSPParameter*>& parametersIn)
    : JSKnob(editorIn, descriptorIn, nth(parametersIn, 0)), assignParameter(nth(parametersIn, 1))
{
}

std::unique_ptr<juce::Component> AssignableKnob::create(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                                                        const std::vector<DSPParameter*>& parameters)
{
    auto knob = std::make_unique<AssignableKnob>(editor, descriptor, parameters);
    knob->initialise();
    return knob;
}

void AssignableKnob::addContextMenuItems(juce::PopupMenu& menu)
{
    if (assignParameter == nullptr) return;
    constexpr int kDirect = 29; // the types past these are the freely chosen controller numbers
    juce::PopupMenu assign, controllers;
    // Entries 0 to 28 go directly into "Assign" and those from 29 on into the "MIDI CC#" submenu.
    // Numbering runs on across the split, so the first controller entry has id 1030.
    addAssignItems(assign, *assignParameter, 0, kDirect);
    addAssignItems(controllers, *assignParameter, kDirect, static_cast<int>(assignParameter->getValueTexts().size()));
    assign.addSubMenu("MIDI CC#", controllers);
    menu.addSubMenu("Assign", assign);
}

bool AssignableKnob::handleContextMenuResult(int id)
{
    // Undoes the menu numbering: id 1030 becomes local id 30 and stores type 29. The false
    // returned for a foreign id tells the caller that it was not handled here.
    return chooseAssignType(assignParameter, id - kAssignMenuIdBase);
}

AssignableMomentaryToggle::AssignableMomentaryToggle(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn,
                                                     const std::vector<DSPParameter*>& parametersIn)
    : JSToggle(editorIn, descriptorIn, nth(parametersIn, 0)),
      modeParameter(nth(parametersIn, 1)),
      assignParameter(nth(parametersIn, 2))
{
}

std::unique_ptr<juce::Component> AssignableMomentaryToggle::create(PluginEditorBase* editor,
                                                                   juce::DynamicObject* descriptor,
                                                                   const std::vector<DSPParameter*>& parameters)
{
    auto toggle = std::make_unique<AssignableMomentaryToggle>(editor, descriptor, parameters);
    toggle->initialise();
    return toggle;
}

// Only mode 1 is momentary; with mode 0 or no mode parameter the switch latches as a toggle.
bool AssignableMomentaryToggle::isMomentary() const
{
    return modeParameter != nullptr && plainIndex(modeParameter) == 1;
}

void AssignableMomentaryToggle::addContextMenuItems(juce::PopupMenu& menu)
{
    // The two mode items are numbered straight after the assign entries: with 30 texts, "Toggle"
    // is 1031 and "Momentary" 1032. Without an assign parameter they are 1001 and 1002.
    const int n = assignParameter != nullptr ? static_cast<int>(assignParameter->getValueTexts().size()) : 0;
    juce::PopupMenu assign, mode;
    if (assignParameter != nullptr) addAssignItems(assign, *assignParameter, 0, n);
    // The value -1 matches neither item, so nothing is ticked when there is no mode parameter.
    const int current = modeParameter != nullptr ? plainIndex(modeParameter) : -1;
    mode.addItem(kAssignMenuIdBase + n + 1, "Toggle", true, current == 0);
    mode.addItem(kAssignMenuIdBase + n + 2, "Momentary", true, current == 1);
    menu.addSubMenu("Assign", assign);
    menu.addSubMenu("Mode", mode);
}

bool AssignableMomentaryToggle::handleContextMenuResult(int id)
{
    const int local = id - kAssignMenuIdBase;
    if (chooseAssignType(assignParameter, local)) return true;
    // Assign ids are tried first, and the two ids after them are the mode items. The menu counts
    // texts and this handler counts steps, so the numbering relies on both counts being equal.
    const int d = assignParameter != nullptr ? assignParameter->getStepCount() : 0;
    if (modeParameter == nullptr || (local != d + 1 && local != d + 2)) return false;
    modeParameter->setValue(modeParameter->convertTo0to1(local == d + 1 ? 0.0f : 1.0f));
    // A switch left on would have no pending release to turn it off in momentary mode, so choosing
    // that mode turns it off at once and notifies listeners.
    if (local == d + 2) setToggleState(false, juce::sendNotification);
    return true;
}

void AssignableMomentaryToggle::mouseUp(const juce::MouseEvent& event)
{
    // On a JUCE mouse-up the modifiers still include the button being released, so this tests for
    // a left release. Releasing another button, such as after opening a context menu, leaves the
    // state alone; the base handler runs in either case.
    if (event.mods.isLeftButtonDown() && isMomentary()) setToggleState(false, juce::sendNotification);
    JSToggle::mouseUp(event);
}

} // namespace zorv::vortan
