/*
 * Turns descriptors and parameters into live controls, each a component wrapped around stock
 * labels, buttons or a value display. A control takes its bounds from its descriptor in
 * applyProperties and then follows its parameter or the program manager through change callbacks.
 * Clicks travel the other way, to the editor's setParameterFromUI or to the program manager, so
 * state arriving from outside is put into the widgets without notification. Two controls lend
 * their button a look that is their own member, and their destructors take it off again. The info
 * label and the tempo view come from create functions, which call initialise once the object is
 * complete.
 */
#include "ui/runtime/TopScreenControls.h"

#include "engine/core/VortanLibrary.h"
#include "plugin/VortanPluginAudioProcessor.h"
#include "presets/PresetTables.h"
#include "presets/ProgramManager.h"
#include "ui/runtime/PluginEditorBase.h"

#include <cmath>

namespace zorv::vortan
{

namespace
{
// Leaves a margin of 2 on each side, so 100 by 28 becomes 96 by 24 at (2, 2). A side shorter than
// 4 gives 0, not a negative size.
juce::Rectangle<float> reducedByTwo(const juce::Component& c)
{
    return {2.0f, 2.0f, static_cast<float>(juce::jmax(0, c.getWidth() - 4)),
            static_cast<float>(juce::jmax(0, c.getHeight() - 4))};
}

// Fractions are cut off, not rounded, on the way to whole pixels.
juce::Rectangle<int> boundsOf(const JSControlBase& control)
{
    return {static_cast<int>(control.getDescriptorProperty("x")), static_cast<int>(control.getDescriptorProperty("y")),
            static_cast<int>(control.getDescriptorProperty("width")),
            static_cast<int>(control.getDescriptorProperty("height"))};
}

// Without an editor there is nobody to ask for the named font, so the default one stands in at the
// same height.
juce::Font editorFont(PluginEditorBase* editor, const char* fileName, float height)
{
    return editor != nullptr ? editor->getFont(fileName).withHeight(height) : juce::Font(height);
}
} // namespace

// -------------------------------------------------------------------------------------------
// Rounded toggle look

void VortanRoundedToggleButtonLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button,
                                                            bool highlighted, bool)
{
    // Below 5 pixels in either direction no usable shape remains, so the pill and its text both
    // get an empty area.
    const bool tooSmall = button.getWidth() < 5 || button.getHeight() < 5;
    const juce::Rectangle<float> area = tooSmall ? juce::Rectangle<float>(2.0f, 2.0f, 0.0f, 0.0f) : reducedByTwo(button);
    g.setFont(font);
    const juce::Colour base = juce::Colour(0xFFAFAFB0u).withAlpha(highlighted ? 0.7f : 1.0f);
    // Off, the text shares the outline's grey and fades with it under the mouse. On, it changes to
    // a dark tone that stands out from the filled pill and does not fade.
    juce::Colour text = base;
    if (button.getToggleState())
    {
        g.setColour(base);
        g.fillRoundedRectangle(area, 8.0f);
        text = juce::Colour(0xFF35363Au);
    }
    else
    {
        g.setColour(base);
        g.drawRoundedRectangle(area, 8.0f, 1.0f);
    }
    g.setColour(text);
    g.drawText(button.getButtonText(), area, juce::Justification::centred, true);
}

// -------------------------------------------------------------------------------------------
// Info label

VortanInfoLabel::VortanInfoLabel(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn,
                                 DSPParameter* parameterIn)
    : JSLabel(editorIn, descriptorIn, parameterIn)
{
}

// Leaves the manager's listener list so that no program change reaches a deleted label. Only
// create sets manager, together with addListener, so null means there is nothing to undo.
VortanInfoLabel::~VortanInfoLabel()
{
    if (manager != nullptr) manager->removeListener(this);
}

// substitutes and manager are set before initialise, so any text expanded in there can already
// name the program. A label constructed directly has substitutes off and gets only the base
// class's expansion.
std::unique_ptr<juce::Component> VortanInfoLabel::create(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                                                         DSPParameter* parameter)
{
    auto label = std::make_unique<VortanInfoLabel>(editor, descriptor, parameter);
    label->substitutes = true;
    if (editor != nullptr && editor->getProgramManager() != nullptr)
    {
        label->manager = editor->getProgramManager();
        label->manager->addListener(label.get());
    }
    label->initialise();
    return label;
}

// The base class expands its own variables first. With no current program the name is the
// manager's override and category, bank and number become empty; with no manager all four become
// empty.
juce::String VortanInfoLabel::expandVariables(const juce::String& text)
{
    juce::String result = JSLabel::expandVariables(text);
    if (!substitutes) return result;
    const Program* current = manager != nullptr ? manager->getCurrentProgram() : nullptr;
    juce::String name, category, bank, number;
    if (current != nullptr)
    {
        name = current->name;
        category = preset_names::categoryLabel(current->mode, current->categoryIndex);
        bank = current->bank;
        // Banks that isGmBank accepts are shown counting from 1, the others as stored: number 0
        // reads "001" there and "000" elsewhere.
        const int64_t shown = current->number + (preset_names::isGmBank(current->bank) ? 1 : 0);
        number = juce::String::formatted("%03lld", static_cast<long long>(shown));
    }
    else if (manager != nullptr)
        name = manager->getDisplayNameOverride();
    // Trailing blanks go first, so a padded name still has exactly one space before the star.
    if (manager != nullptr && manager->isEdited()) name = name.trimEnd() + " *";
    return result.replace("$PROGRAM", name, true)
        .replace("$CATEGORY", category, true)
        .replace("$BANK", bank, true)
        .replace("$NUMBER", number, true);
}

void VortanInfoLabel::applyProperties()
{
    JSLabel::applyProperties();
    // Shown from the start, not at the first paint.
    setText(pendingText, juce::dontSendNotification);
    // pendingText has just been put on the label, so nothing is left waiting.
    textPending = false;
}

// Starts again from the descriptor's text, since the shown text no longer holds the "$" names once
// they are replaced. Without a descriptor there is no such text to expand.
void VortanInfoLabel::programChanged()
{
    if (getDescriptor() == nullptr) return;
    setText(expandVariables(getDescriptorProperty("text").toString()), juce::dontSendNotification);
    textPending = false;
}

// The flag's value is not needed here, because expandVariables asks the manager for it.
void VortanInfoLabel::programEditedChanged(bool)
{
    programChanged();
}

// -------------------------------------------------------------------------------------------
// Tempo view

TempoView::TempoView(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn,
                     const std::vector<DSPParameter*>& parametersIn)
    : JSControlBase(editorIn, descriptorIn, parametersIn)
{
    // Ties a full-name pattern to the member that a matching parameter fills.
    struct Role
    {
        const char* pattern;
        DSPParameter** target;
    };
    // The leading "*" lets anything stand before the name, and case is ignored.
    const Role roles[] = {{"*Arpeggiator Tempo", &tempoParameter},
                          {"*Tempo Sync To Host", &syncParameter},
                          {"*Arpeggiator Switch", &switchParameter}};
    for (DSPParameter* p : parametersIn)
        if (p != nullptr)
            for (const Role& role : roles)
                if (p->getFullName().matchesWildcard(role.pattern, false))
                {
                    // The first match keeps the role; a later parameter with the same ending
                    // changes nothing.
                    if (*role.target == nullptr) *role.target = p;
                    break;
                }

    // Both sources hold a plain pointer to the engine, so the processor must outlive the view.
    // With another kind of processor, or none, they stay empty and timerCallback uses phase 0 and
    // 120 BPM.
    if (auto* vortan = dynamic_cast<VortanPluginAudioProcessor*>(editorIn != nullptr ? &editorIn->getProcessor() : nullptr))
    {
        VortanLibrary* engine = &vortan->getEngine();
        beatPhaseSource = [engine] { return engine->getBeatPhase(); };
        tempoSource = [engine] { return engine->getTempo(); };
    }

    syncLabel.setText("SYNC", juce::dontSendNotification);
    syncLabel.setColour(juce::Label::textColourId, juce::Colour(0xFFAFAFB0u));
    syncLabel.setFont(editorFont(editorIn, "Jost-400-Book.ttf", 20.0f));
    syncLabel.setJustificationType(juce::Justification::centred);
    syncLabel.setBorderSize(juce::BorderSize<int>(0));
    // The tempo number is a draggable value display of its own, made from a fixed descriptor.
    auto* numberDescriptor = new juce::DynamicObject();
    // These bounds are provisional: TempoView::applyProperties gives the display its real place.
    numberDescriptor->setProperty("x", 0);
    numberDescriptor->setProperty("y", 0);
    numberDescriptor->setProperty("width", 100);
    numberDescriptor->setProperty("height", 28);
    numberDescriptor->setProperty("font", "Jost-400-Book.ttf");
    numberDescriptor->setProperty("font_size", "20");
    numberDescriptor->setProperty("text_color", "AFAFB0");
    numberDescriptor->setProperty("param_identifier",
                                  tempoParameter != nullptr ? tempoParameter->getParameterIDRef() : juce::String());
    numberDescriptor->setProperty("param_info_disabled", true);
    tempoDisplay = std::make_unique<JSDraggableValueDisplay>(editorIn, numberDescriptor, tempoParameter);
    tempoDisplay->applyProperties();
    arpSwitch.setClickingTogglesState(true);
    arpSwitch.setLookAndFeel(&look);
    // The click has already flipped the switch when this runs, so the state sent is the new one.
    arpSwitch.onClick = [this] {
        if (switchParameter != nullptr && getEditor() != nullptr)
            getEditor()->setParameterFromUI(switchParameter, arpSwitch.getToggleState() ? 1.0f : 0.0f, true);
    };
    addAndMakeVisible(syncLabel);
    addAndMakeVisible(*tempoDisplay);
    addAndMakeVisible(arpSwitch);
    look.font = editorFont(editorIn, "Jost-400-Book.ttf", 18.0f);
    // No parameterChanged has come yet, so the first state is fetched here.
    updateFromParameters();
    startTimer(10);
}

// look is declared after arpSwitch and so is destroyed before it. Without the detach the switch
// would still point to a look that is gone.
TempoView::~TempoView()
{
    stopTimer();
    arpSwitch.setLookAndFeel(nullptr);
}

std::unique_ptr<juce::Component> TempoView::create(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                                                   const std::vector<DSPParameter*>& parameters)
{
    auto view = std::make_unique<TempoView>(editor, descriptor, parameters);
    view->initialise();
    return view;
}

// The sync text and the number share one 48-pixel slot, as only one of them is visible at a time.
// The switch gets what is left from x = 62: a view 150 wide gives it 88, one narrower than 62
// gives it 0.
void TempoView::applyProperties()
{
    setBounds(boundsOf(*this));
    syncLabel.setBounds(14, 0, 48, getHeight());
    tempoDisplay->setBounds(14, 0, 48, getHeight());
    arpSwitch.setBounds(62, 0, juce::jmax(0, getWidth() - 62), getHeight());
}

// A missing sync parameter counts as off, so the number is shown; a missing switch parameter shows
// the switch as off. Setting the switch without notification keeps onClick from sending the value
// straight back.
void TempoView::updateFromParameters()
{
    syncOn = syncParameter != nullptr && syncParameter->getPlainValue() == 1.0f;
    syncLabel.setVisible(syncOn);
    tempoDisplay->setVisible(!syncOn);
    arpSwitch.setToggleState(switchParameter != nullptr && switchParameter->getPlainValue() == 1.0f,
                             juce::dontSendNotification);
}

// Either switch may have changed, so both are read again whatever the id; the number is touched
// only for the tempo's own id.
void TempoView::parameterChanged(const juce::String& id)
{
    updateFromParameters();
    if (tempoParameter != nullptr && id == tempoParameter->getParameterIDRef())
    {
        tempoDisplay->setValueFromParameter(tempoParameter->getPlainValue());
    }
}

void TempoView::timerCallback()
{
    const double phase = beatPhaseSource ? beatPhaseSource() : 0.0;
    // The phase is used directly as the lamp's opacity: 0.25 is a quarter lit, 1.3 is held at
    // full, and a NaN or infinite phase turns it dark.
    beatLevel = std::isfinite(phase) ? juce::jlimit(0.0f, 1.0f, static_cast<float>(phase)) : 0.0f;
    const float tempo = tempoSource ? tempoSource() : 120.0f;
    // Both limits count as inside. NaN fails both comparisons and so counts as outside.
    const bool inRange = tempo >= 40.0f && tempo <= 240.0f;
    // The text is set only when the tempo crosses a limit, not at each tick. tempoInRange starts
    // true to agree with the "SYNC" the constructor wrote.
    if (tempoInRange && !inRange)
    {
        tempoInRange = false;
        syncLabel.setText("-----", juce::dontSendNotification);
    }
    else if (!tempoInRange && inRange)
    {
        tempoInRange = true;
        syncLabel.setText("SYNC", juce::dontSendNotification);
    }
    repaint();
}

void TempoView::paint(juce::Graphics& g)
{
    // Centres the 12-pixel lamp, at y = 8 for a height of 28. The three shapes are inset by 0, 1
    // and 2, and each has a radius of half its size, which makes them circles.
    const float y0 = static_cast<float>(getHeight() - 12) / 2.0f;
    g.setColour(juce::Colour(0xFF141416u));
    g.fillRoundedRectangle(0.0f, y0, 12.0f, 12.0f, 6.0f);
    g.setColour(juce::Colour(0xFF88939Du));
    g.drawRoundedRectangle(1.0f, y0 + 1.0f, 10.0f, 10.0f, 5.0f, 1.0f);
    g.setColour(juce::Colour(0xFFFB676Du).withAlpha(beatLevel));
    g.fillRoundedRectangle(2.0f, y0 + 2.0f, 8.0f, 8.0f, 4.0f);
}

// -------------------------------------------------------------------------------------------
// Output type

const juce::StringArray& OutputTypeView::typeNames()
{
    // The position in this list is the parameter's plain value. The clamps to 2 and the step
    // modulo 3 elsewhere in this class depend on there being three names.
    static const juce::StringArray names{"Digital", "Classic", "Studio"};
    return names;
}

void OutputTypeView::OutputTypeButton::paintButton(juce::Graphics& g, bool, bool)
{
    const juce::Colour colour(0xFF6DC3EAu);
    g.setColour(colour);
    g.drawRoundedRectangle(reducedByTwo(*this), 10.0f, 2.0f);
    g.setFont(font);
    // typeIndex is a public field, so it is clamped again before it indexes the names.
    g.drawText(typeNames()[juce::jlimit(0, 2, typeIndex)], getLocalBounds(), juce::Justification::centred, false);
}

OutputTypeView::OutputTypeView(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn,
                               DSPParameter* parameterIn)
    : JSControlBase(editorIn, descriptorIn, parameterIn), button(std::make_shared<OutputTypeButton>())
{
    button->font = editorIn != nullptr ? editorIn->adjustFont(editorFont(editorIn, "Jost-500-Medium.ttf", 22.0f))
                                       : juce::Font(22.0f);
    button->onClick = [this] { clicked(); };
    if (parameterIn != nullptr) setValueFromParameter(parameterIn->getPlainValue());
    addAndMakeVisible(*button);
}

bool OutputTypeView::validateProperties()
{
    return hasPosition() && hasSize();
}

void OutputTypeView::applyProperties()
{
    setBounds(boundsOf(*this));
    button->setBounds(getLocalBounds());
}

void OutputTypeView::setValueFromParameter(float plain)
{
    // The finite check comes before the cast because NaN has no int value. 1.9 gives 1, and 7 is
    // held at 2.
    const int index = std::isfinite(plain) ? juce::jlimit(0, 2, static_cast<int>(plain)) : 0;
    if (index == button->typeIndex) return;
    button->typeIndex = index;
    button->repaint();
}

// Steps from the parameter's value, not from the shown index: 0, 1, 2, then 0 again. The button
// changes at once, so if the parameter reports the same value back, setValueFromParameter finds
// nothing to do.
void OutputTypeView::clicked()
{
    if (parameter == nullptr) return;
    const int next = (juce::jlimit(0, 2, static_cast<int>(parameter->getPlainValue())) + 1) % 3;
    button->typeIndex = next;
    button->repaint();
    // setParameterFromUI is given the plain index; setValue, used when there is no editor, gets it
    // converted to 0 to 1.
    if (getEditor() != nullptr)
        getEditor()->setParameterFromUI(parameter, static_cast<float>(next), false);
    else
        parameter->setValue(parameter->convertTo0to1(static_cast<float>(next)));
}

// -------------------------------------------------------------------------------------------
// Category lock

CategoryLockButton::CategoryLockButton(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn,
                                       DSPParameter* parameterIn)
    : JSControlBase(editorIn, descriptorIn, parameterIn), lockButton(std::make_shared<juce::ToggleButton>("LOCK"))
{
    lockLookAndFeel.font = getAdjustedFont(editorFont(editorIn, "Jost-400-Book.ttf", 18.0f));
    lockButton->setLookAndFeel(&lockLookAndFeel);
    lockButton->setButtonText("LOCK");
    lockButton->setClickingTogglesState(true);
    // The manager is looked up at each click. Without a ProgramManager the switch still flips, but
    // locks nothing.
    lockButton->onClick = [this] {
        if (auto* manager = dynamic_cast<ProgramManager*>(getEditor() != nullptr ? getEditor()->getProgramManager() : nullptr))
            manager->setCategoryLock(lockButton->getToggleState());
    };
    addAndMakeVisible(*lockButton);
}

// The look is destroyed before lockButton, being declared after it, so the button has to let go of
// it first.
CategoryLockButton::~CategoryLockButton()
{
    lockButton->setLookAndFeel(nullptr);
}

bool CategoryLockButton::validateProperties()
{
    return hasPosition() && hasSize();
}

void CategoryLockButton::applyProperties()
{
    // The control's own bounds come first, because getLocalBounds takes its size from them.
    setBounds(boundsOf(*this));
    lockButton->setBounds(getLocalBounds());
}

} // namespace zorv::vortan
