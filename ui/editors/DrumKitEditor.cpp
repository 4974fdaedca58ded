/*
 * Edits a drum kit one key at a time over a flat parameter list, in which each key owns a block of
 * 32 entries and five shared parameters close the list. The constructor splits that list, works
 * out the current key and shows its page; a page once built is kept, so returning to a key only
 * refreshes and reveals it. Changes arrive in parameterChanged, which switches key, re-reads the
 * kit or pushes one value into the widget registered for the id. Entering the "OSC" state sets a
 * pending flag, and a posted message runs the full refresh as soon as the editor is on view.
 */
#include "ui/editors/DrumKitEditor.h"

#include "engine/core/VortanLibrary.h"
#include "plugin/VortanPluginAudioProcessor.h"
#include "ui/browsers/ItemBrowserLogic.h"
#include "ui/editors/EditorChildControls.h"

#include <algorithm>
#include <cmath>

namespace zorv::vortan
{

namespace drum_kit_editor
{

// Timbre index 2 of a combination with button 1 gives "UI_STATE_DRUMSAMPLE_COMBI_TIMBRE_3_LOW";
// for a program the timbre index is ignored.
juce::String sampleBrowserState(bool isCombi, int timbreIndex, int button)
{
    juce::String state = "UI_STATE_DRUMSAMPLE_";
    state << (isCombi ? "COMBI_TIMBRE_" + juce::String(timbreIndex + 1) : juce::String("PROG"));
    state << (button == 0 ? "_HIGH" : "_LOW");
    return state;
}

int timbreOfId(const juce::String& id)
{
    // "combi_timbre_" is 13 characters: the timbre's digit follows.
    if (!id.startsWith("combi_timbre_") || id.length() < 14) return 0;
    // Only this one digit is read: '3' gives 2, while '0' would give -1 and '9' would give 8,
    // which the clamp turns into 0 and 7.
    const juce::juce_wchar digit = id[13];
    if (!juce::CharacterFunctions::isDigit(digit)) return 0;
    return std::clamp(static_cast<int>(digit - '0') - 1, 0, 7);
}

} // namespace drum_kit_editor

using namespace drum_kit_editor;

namespace
{

// Block offsets of one key.
constexpr int kHighBank = 0;
constexpr int kHighSampleNumber = 3;
constexpr int kLowBank = 11;
constexpr int kLowSampleNumber = 14;
constexpr int kPan = 22;

// One row of the page layout: the offset inside the key's block, the control kind and its place on
// the page. Offsets 0, 3, 11 and 14 have no row, because the two sample buttons show those values;
// parameterChanged relies on their having no widget.
struct KeyWidget
{
    int offset;
    ChildControl kind;
    int x, y, width;
};

// The controls of one key page, in creation order.
constexpr KeyWidget kKeyWidgets[] = {
    {27, ChildControl::Checkbox, 213, 19, 0},
    {28, ChildControl::Checkbox, 323, 19, 0},
    {26, ChildControl::ValueDisplay, 654, 18, 70},
    {29, ChildControl::Checkbox, 13, 69, 0},
    {30, ChildControl::Checkbox, 13, 99, 0},
    {23, ChildControl::ComboBox, 240, 83, 100},
    {24, ChildControl::Knob, 397, 44, 0},
    {25, ChildControl::Knob, 491, 44, 0},
    {kPan, ChildControl::Knob, 671, 44, 0},
    {31, ChildControl::VelocityValueDisplay, 325, 408, 110},
    {2, ChildControl::Checkbox, 83, 189, 0},
    {1, ChildControl::Checkbox, 193, 189, 0},
    {4, ChildControl::Slider, 140, 234, 200},
    {5, ChildControl::ValueDisplay, 150, 268, 60},
    {6, ChildControl::ValueDisplay, 280, 268, 60},
    {9, ChildControl::BipolarKnob, 11, 304, 0},
    {10, ChildControl::BipolarKnob, 101, 304, 0},
    {7, ChildControl::BipolarKnob, 191, 304, 0},
    {8, ChildControl::BipolarKnob, 281, 304, 0},
    {13, ChildControl::Checkbox, 463, 189, 0},
    {12, ChildControl::Checkbox, 573, 189, 0},
    {15, ChildControl::Slider, 520, 234, 200},
    {16, ChildControl::ValueDisplay, 530, 268, 60},
    {17, ChildControl::ValueDisplay, 660, 268, 60},
    {20, ChildControl::BipolarKnob, 401, 304, 0},
    {21, ChildControl::BipolarKnob, 491, 304, 0},
    {18, ChildControl::BipolarKnob, 581, 304, 0},
    {19, ChildControl::BipolarKnob, 671, 304, 0},
};

// Turns a plain value into a bank or sample number: 2.9 becomes 2, and null, negative, NaN or
// infinite input becomes 0. The cap at one million keeps the conversion defined, since casting a
// float beyond the range of unsigned is not.
unsigned wholeUnsigned(const DSPParameter* p)
{
    if (p == nullptr) return 0;
    const float v = p->getPlainValue();
    return v > 0.0f && std::isfinite(v) ? static_cast<unsigned>(std::min(v, 1.0e6f)) : 0u;
}

// Runs while the widgets are still alive, just before the destructor clears them; widgets that are
// not scripted controls are passed over.
void releaseLooks(std::vector<std::unique_ptr<juce::Component>>& widgets)
{
    for (auto& widget : widgets)
        if (auto* base = dynamic_cast<JSControlBase*>(widget.get())) base->releaseLookAndFeel();
}

} // namespace

void DrumKitEditor::DrumSampleDisplayButton::paintButton(juce::Graphics& g, bool, bool)
{
    const int w = getWidth();
    const int h = getHeight();
    g.setColour(juce::Colour(0xFF8A939Cu));
    g.fillRect(0, 0, w, 1);
    g.fillRect(0, h - 1, w, 1);
    g.setColour(juce::Colour(0xFF121315u));
    g.fillRect(0, 1, w, std::max(0, h - 2));
    g.setColour(juce::Colour(0xFF1A1A1Cu));
    // The dots stay clear of the border lines: at a height of 28 the rows run from y = 3 to y = 21
    // in steps of 3.
    for (int x = 0; x < w; x += 3)
        for (int y = 3; y < h - 4; y += 3) g.fillRect(x, y, 1, 1);
    g.setFont(font);
    g.setColour(juce::Colour(0xFF9CD3FAu));
    g.drawText(sampleName, getLocalBounds(), juce::Justification::centred, true);
    const auto fw = static_cast<float>(w);
    // Integer halves keep the arrow on whole pixels: a height of 28 gives 10, 14 and 18, and a
    // width of 250 puts it between x = 231 and x = 238.
    const auto top = static_cast<float>((h - 8) / 2);
    const auto middle = static_cast<float>(h / 2);
    const auto bottom = static_cast<float>((h + 8) / 2);
    juce::Path arrow;
    arrow.startNewSubPath(fw - 19, top);
    arrow.lineTo(fw - 18, top);
    arrow.lineTo(fw - 12, middle - 0.5f);
    arrow.lineTo(fw - 12, middle + 0.5f);
    arrow.lineTo(fw - 18, bottom);
    arrow.lineTo(fw - 19, bottom);
    arrow.closeSubPath();
    g.setColour(juce::Colour(0xFF70BDFAu));
    g.fillPath(arrow);
}

std::unique_ptr<juce::Component> DrumKitEditor::create(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                                                      const std::vector<DSPParameter*>& parameters)
{
    auto control = std::make_unique<DrumKitEditor>(editor, descriptor, parameters);
    control->initialise();
    return control;
}

DrumKitEditor::DrumKitEditor(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn,
                             const std::vector<DSPParameter*>& boundParameters)
    : JSControlBase(editorIn, descriptorIn, boundParameters)
{
    // The engine stays null for any other processor type, and the sample buttons then read "N/A".
    if (editor != nullptr)
        if (auto* product = dynamic_cast<VortanPluginAudioProcessor*>(&editor->getProcessor()))
            engine = &product->getEngine();
    // This flag guards the later code that dereferences parameters without a check, so it demands
    // both the full count and no null entry.
    complete = editor != nullptr && parameters.size() >= kParameterCount &&
               std::all_of(parameters.begin(), parameters.end(), [](const DSPParameter* p) { return p != nullptr; });
    setWantsKeyboardFocus(true);
    // Created before the early return because applyProperties sets its bounds even when the list
    // is incomplete.
    keysContainer = std::make_unique<juce::Component>();
    addAndMakeVisible(*keysContainer);
    if (!complete) return; // nothing to edit: no pages, no controls

    const juce::String firstId = parameters.front()->getParameterID();
    isCombi = firstId.startsWith("combi");
    if (isCombi) timbreIndex = timbreOfId(firstId);
    for (auto& page : keyPages)
    {
        page = std::make_unique<juce::Component>();
        keysContainer->addAndMakeVisible(*page);
    }

    // The shared parameters are counted from the end, the key blocks from the start. With 4101
    // entries the edit key is at 4100 and use-drum-kit-setting at 4096, right after the last
    // block, which ends at 4095.
    const size_t n = parameters.size();
    editKeyParameter = parameters[n - 1];
    transposeParameter = parameters[n - 2];
    octaveParameter = parameters[n - 3];
    drumKitParameter = parameters[n - 4];
    useDrumKitSettingParameter = parameters[n - 5];
    // The key shown follows octave and transpose from the start, as after every later change.
    currentKey = currentDrumKey(editKeyParameter->getPlainValue(), transposeParameter->getPlainValue(),
                                octaveParameter->getPlainValue());

    editKeyDisplay =
        makeChildControl(ChildControl::KeyValueDisplay, *editor, 90, 18, 110, *editKeyParameter, keysContainer.get());
    const juce::Font buttonFont = editor->getFont("Jost-400-Book.ttf").withHeight(22.0f);
    for (int i = 0; i < 2; ++i)
    {
        auto button = std::make_unique<DrumSampleDisplayButton>();
        button->setBounds(90 + 380 * i, 148, 250, 28);
        button->font = buttonFont;
        button->onClick = [this, i] { openSampleBrowser(i); };
        keysContainer->addAndMakeVisible(*button);
        sampleButtons[static_cast<size_t>(i)] = std::move(button);
    }
    useDrumKitSettingCheckbox = makeChildControl(ChildControl::Checkbox, *editor, 574, 76, 0,
                                                 *useDrumKitSettingParameter, keysContainer.get());
    // Needs the current key, the pages and the sample buttons, all set up above; it builds the
    // first page and hides the other 127.
    selectCurrentKey();
    applyUseDrumKitSetting();
    editor->addStateGroupListener("Page", this);
}

DrumKitEditor::~DrumKitEditor()
{
    // A refresh message still queued must not reach an editor that is being taken apart, so it is
    // cancelled before anything is destroyed.
    cancelPendingUpdate();
    if (complete && editor != nullptr) editor->removeStateGroupListener("Page", this);
    sampleButtons = {};
    // These are plain pointers into keyWidgets, so they are dropped before the widgets they point
    // to.
    panKnobs.clear();
    // For an incomplete editor both pointers are null; the cast then gives null and the loop does
    // nothing.
    for (juce::Component* single : {useDrumKitSettingCheckbox.get(), editKeyDisplay.get()})
        if (auto* base = dynamic_cast<JSControlBase*>(single)) base->releaseLookAndFeel();
    useDrumKitSettingCheckbox.reset();
    editKeyDisplay.reset();
    for (auto& widgets : keyWidgets)
    {
        releaseLooks(widgets);
        widgets.clear();
    }
}

void DrumKitEditor::applyProperties()
{
    const int width = static_cast<int>(getDescriptorProperty("width"));
    const int height = static_cast<int>(getDescriptorProperty("height"));
    setBounds(static_cast<int>(getDescriptorProperty("x")), static_cast<int>(getDescriptorProperty("y")), width,
              height);
    // The container is inset by 4 at the sides and 10 at top and bottom: 800 by 460 leaves 792 by
    // 440. Sizes too small for the inset become 0, not negative. Child positions elsewhere count
    // from this inner corner.
    keysContainer->setBounds(4, 10, std::max(0, width - 8), std::max(0, height - 20));
    for (auto& page : keyPages)
        if (page != nullptr) page->setBounds(keysContainer->getLocalBounds());
}

// Key 60 with offset 22 gives entry 32 * 60 + 22 = 1942. An index past the list gives null, but an
// offset of 32 or more would silently land in the next key's block.
DSPParameter* DrumKitEditor::keyParameter(int key, int offset) const
{
    const auto index = static_cast<size_t>(kKeyBlock * key + offset);
    return index < parameters.size() ? parameters[index] : nullptr;
}

// Brings the current key's page up: built if its widget list is empty, refreshed, then made the
// only visible one. currentKey indexes the arrays directly, so it has to lie in 0 to 127.
void DrumKitEditor::selectCurrentKey()
{
    if (!complete) return;
    if (keyWidgets[static_cast<size_t>(currentKey)].empty()) buildKeyPage();
    refreshKeyWidgets();
    updateSampleButtons();
    for (int i = 0; i < kKeys; ++i) keyPages[static_cast<size_t>(i)]->setVisible(i == currentKey);
}

void DrumKitEditor::applyPanState(juce::Component& knob, bool on) const
{
    knob.setAlpha(on ? 1.0f : 0.4f);
    knob.setEnabled(on);
}

// Fills the page of currentKey from the layout table. Widgets are registered by id for
// parameterChanged, and the pan knob is also remembered so that its dimming can follow the kit
// setting later.
void DrumKitEditor::buildKeyPage()
{
    const int key = currentKey;
    auto& widgets = keyWidgets[static_cast<size_t>(key)];
    if (!widgets.empty()) return;
    juce::Component* page = keyPages[static_cast<size_t>(key)].get();
    const bool panOn = useDrumKitSettingParameter->getPlainValue() == 1.0f;
    for (const KeyWidget& w : kKeyWidgets)
    {
        // Dereferenced below without a check: a complete list and a key within range guarantee an
        // entry.
        DSPParameter* p = keyParameter(key, w.offset);
        std::unique_ptr<juce::Component> widget = makeChildControl(w.kind, *editor, w.x, w.y, w.width, *p, page);
        if (widget == nullptr) continue; // a control type this build does not have
        // try_emplace keeps the first widget if an id turns up twice. The stored pointer stays
        // good after the move below, which passes on ownership without moving the control itself.
        if (JSControlBase* base = singleParameterControl(widget.get()))
            widgetById.try_emplace(base->getParameter()->getParameterID(), base);
        if (w.offset == kPan)
        {
            // One knob is added per built page, so after visits to three keys the list holds
            // three, and applyUseDrumKitSetting reaches hidden pages too.
            panKnobs.push_back(widget.get());
            applyPanState(*widget, panOn);
        }
        widgets.push_back(std::move(widget));
    }
}

// Covers every page built so far, hidden ones included, so the work grows with the number of keys
// visited. Each parameter is refreshed before its value is pushed, or the widget would show the
// old one.
void DrumKitEditor::refreshKeyWidgets()
{
    for (auto& widgets : keyWidgets)
        for (auto& widget : widgets)
            if (JSControlBase* base = singleParameterControl(widget.get()))
            {
                base->getParameter()->refreshValue();
                pushParameterValue(*base);
            }
}

// Looks up both names for the current key from its bank and number entries. The name is a plain
// field of the button, so a repaint has to be asked for.
void DrumKitEditor::updateSampleButtons()
{
    if (!complete) return;
    const auto nameOf = [this](int bankOffset, int numberOffset)
    {
        const unsigned bank = wholeUnsigned(keyParameter(currentKey, bankOffset));
        const unsigned number = wholeUnsigned(keyParameter(currentKey, numberOffset));
        return engine != nullptr ? juce::String(engine->getDrumSampleName(bank, number)) : juce::String("N/A");
    };
    sampleButtons[0]->sampleName = nameOf(kHighBank, kHighSampleNumber);
    sampleButtons[1]->sampleName = nameOf(kLowBank, kLowSampleNumber);
    for (auto& button : sampleButtons) button->repaint();
}

void DrumKitEditor::applyUseDrumKitSetting()
{
    if (!complete) return;
    const bool on = useDrumKitSettingParameter->getPlainValue() == 1.0f;
    if (auto* box = singleParameterControl(useDrumKitSettingCheckbox.get())) pushParameterValue(*box);
    for (juce::Component* knob : panKnobs) applyPanState(*knob, on);
}

void DrumKitEditor::parameterChanged(const juce::String& id)
{
    if (!complete) return;
    if (id == editKeyParameter->getParameterID() || id == octaveParameter->getParameterID() ||
        id == transposeParameter->getParameterID())
    {
        // All three parameters feed one key number. If it comes out the same, the page already
        // shown is still the right one and nothing is rebuilt.
        const int key = currentDrumKey(editKeyParameter->getPlainValue(), transposeParameter->getPlainValue(),
                                       octaveParameter->getPlainValue());
        if (key == currentKey) return;
        if (auto* display = singleParameterControl(editKeyDisplay.get())) pushParameterValue(*display);
        // Has to be set before the call below, which reads it to choose the page.
        currentKey = key;
        selectCurrentKey();
        return;
    }
    if (id == drumKitParameter->getParameterID())
    {
        // The kit number is what has just changed, and edit key, octave and transpose choose the
        // key shown; the other parameters are re-read before the widgets are.
        for (DSPParameter* p : parameters)
            if (p != editKeyParameter && p != octaveParameter && p != transposeParameter && p != drumKitParameter)
                p->refreshValue();
        refreshKeyWidgets();
    }
    else if (id == useDrumKitSettingParameter->getParameterID())
    {
        applyUseDrumKitSetting();
    }
    // The kit and kit-setting branches come through here as well. Their ids have no entry in the
    // map, so they end in updateSampleButtons, as do bank and sample number changes; that is how
    // the names follow a new kit.
    const auto widget = widgetById.find(id);
    if (widget != widgetById.end())
        pushParameterValue(*widget->second);
    else
        updateSampleButtons();
}

// Octave and transpose are among the parameters delivered, so the current key can change during
// the loop.
void DrumKitEditor::refreshAll()
{
    ++fullRefreshes;
    for (DSPParameter* p : parameters)
    {
        // Delivering the kit number would start the branch that re-reads the whole list. Null
        // entries can occur only in an incomplete list, where parameterChanged returns at once.
        if (p == nullptr || p == drumKitParameter || p == editKeyParameter) continue;
        p->refreshValue();
        parameterChanged(p->getParameterID());
    }
}

void DrumKitEditor::uiStateChanged(const juce::String&, const juce::String& state)
{
    // Any state other than "OSC" withdraws a request that has not run yet. Repeated triggers
    // before the message arrives are merged by AsyncUpdater into one callback.
    refreshPending = state == "OSC";
    // Posted in any case: the page's own components may become visible after this call, in
    // the same change of state; the message finds out whether the editor shows by then.
    if (refreshPending)
        triggerAsyncUpdate();
    else
        cancelPendingUpdate();
}

// Picks up a request that handleAsyncUpdate left pending because the editor was hidden. JUCE calls
// this for the editor's own flag, so the parents still have to be checked.
void DrumKitEditor::visibilityChanged()
{
    if (refreshPending && isOnView()) triggerAsyncUpdate();
}

bool DrumKitEditor::isOnView() const
{
    // isVisible() reports a component's own flag only, hence the walk up to the top; unlike
    // isShowing() this does not ask for a window on screen.
    for (const juce::Component* c = this; c != nullptr; c = c->getParentComponent())
        if (!c->isVisible()) return false;
    return true;
}

void DrumKitEditor::handleAsyncUpdate()
{
    // Hidden again since the request: the refresh waits for the next showing.
    if (!refreshPending || !isOnView()) return;
    // Cleared before the work starts, so one entry into the page leads to one refresh.
    refreshPending = false;
    refreshAll();
}

void DrumKitEditor::openSampleBrowser(int button)
{
    if (editor == nullptr) return;
    // The first call returns a callback, which is invoked at once with the popup group and the
    // state name.
    editor->makeSetUIStateCallback()("ui_states_popups", sampleBrowserState(isCombi, timbreIndex, button), true);
}

} // namespace zorv::vortan
