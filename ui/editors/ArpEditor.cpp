/*
 * Draws an arpeggiator pattern as a grid of tone rows against step columns and lets the user edit
 * it, with velocity and gate bars, a length strip and value displays for the selected step. The
 * constructor builds the fixed widgets first, then bindParameter() sorts the parameters by their
 * ids into slot arrays and creates the dots, note buttons and child controls that belong to them.
 * Edits are written to the parameters, and parameterChanged() brings the values back into the
 * drawing. The last parameter in the list is the pattern number, which decides whether an overlay
 * blocks editing. While the editor is visible, a timer moves the highlight of the playing step.
 */
#include "ui/editors/ArpEditor.h"

#include "engine/core/VortanLibrary.h"
#include "plugin/VortanPluginAudioProcessor.h"
#include "ui/editors/EditorChildControls.h"
#include "ui/editors/EffectPageParts.h"
#include "ui/runtime/PluginEditorBase.h"

#include <algorithm>
#include <cstring>

namespace zorv::vortan
{

namespace arp_editor
{

namespace
{

constexpr const char* kStepMarker = "pattern_parameter_step_";
// The number after this marker counts from 1, while the step and tone numbers after kStepMarker
// are used directly as zero-based indices.
constexpr const char* kToneNoteMarker = "pattern_parameter_tone_note_no.";
constexpr const char* kPrefixes[] = {"prog_user_arp_pattern_parameter_", "combi_user_arp_a_pattern_parameter_",
                                     "combi_user_arp_b_pattern_parameter_"};
// Six digits stop at 999999, so the accumulation in readNumber() cannot overflow an int.
constexpr int kMaxDigits = 6; // more digits than any index needs: no such id binds

/** Reads the decimal digits at `at`; false when there are none or too many. */
bool readNumber(const juce::String& text, int& at, int& number)
{
    // `at` moves past the digits read, so the caller can go on parsing from there. After a failure
    // `at` and `number` may hold partial results, which is why the callers parse into local
    // copies.
    int digits = 0;
    number = 0;
    while (at < text.length() && juce::CharacterFunctions::isDigit(text[at]))
    {
        if (++digits > kMaxDigits) return false;
        number = number * 10 + (text[at] - '0');
        ++at;
    }
    return digits > 0;
}

/** Tries every occurrence of the marker from the last one back, as a greedy leading wildcard
    would, and hands the position after the marker to `rest`. */
template <typename Rest>
bool matchAfterMarker(const juce::String& id, const char* marker, Rest rest)
{
    const int markerLength = static_cast<int>(std::strlen(marker));
    // Each further search looks only at the text before the current hit, so the loop moves left
    // and ends. At position 0 nothing is left to search, hence the direct -1.
    for (int at = id.lastIndexOf(marker); at >= 0; at = at > 0 ? id.substring(0, at).lastIndexOf(marker) : -1)
        if (rest(at + markerLength)) return true;
    return false;
}

} // namespace

// Reads the zero-based step and tone from a grid cell id:
// "prog_user_arp_pattern_parameter_step_3_tone_11" gives step 3 and tone 11. The outputs are
// written only on a match, text after the tone number is ignored, and the ranges are left to the
// caller to check.
bool parseStepToneId(const juce::String& id, int& step, int& tone)
{
    return matchAfterMarker(id, kStepMarker,
                            [&](int at)
                            {
                                int s = 0, t = 0;
                                if (!readNumber(id, at, s)) return false;
                                if (!id.substring(at).startsWith("_tone_")) return false;
                                // Skips the six characters of "_tone_". `at` is the lambda's own
                                // copy, so a failed try does not disturb the search for an earlier
                                // marker.
                                at += 6;
                                if (!readNumber(id, at, t)) return false;
                                step = s;
                                tone = t;
                                return true;
                            });
}

// Matches a per-step value such as "..._step_5_gate" for the field "gate". The rest of the id must
// equal the field exactly, so a longer name that merely begins with the field is refused. `step`
// is untouched on failure.
bool parseStepFieldId(const juce::String& field, const juce::String& id, int& step)
{
    return matchAfterMarker(id, kStepMarker,
                            [&](int at)
                            {
                                int s = 0;
                                if (!readNumber(id, at, s)) return false;
                                if (id.substring(at) != "_" + field) return false;
                                step = s;
                                return true;
                            });
}

// Matches a row's note id, which must end right after the number. The number is turned into a
// zero-based row: "...tone_note_no.12" gives 11. A number of 0 gives -1, so callers must check the
// lower bound too.
bool parseToneNoteId(const juce::String& id, int& tone)
{
    return matchAfterMarker(id, kToneNoteMarker,
                            [&](int at)
                            {
                                int n = 0;
                                if (!readNumber(id, at, n) || at != id.length()) return false;
                                tone = n - 1;
                                return true;
                            });
}

// Converts a mouse position into a number of steps by whole columns: x = 100 with 16-pixel steps
// gives 6. Positions left of the strip give 1 and positions past its end give kSteps. The width
// test prevents a division by zero.
int lengthFromX(int x, int stepWidth)
{
    if (stepWidth <= 0) return 1;
    return std::clamp(x / stepWidth, 1, kSteps);
}

// Steps are zero-based and length is a count, so with length 8 steps 0 to 7 are drawn fully and
// step 8 onwards faintly.
float stepDim(int step, int length)
{
    return step < length ? 1.0f : 0.2f;
}

// Keeps a lit dot visible at low velocity: velocity 1 gives 0.2 and velocity 127 about 0.99. The
// input is not clamped here.
float velocityStrength(int velocity)
{
    return 0.2f + 0.8f * static_cast<float>(velocity - 1) / 127.0f;
}

// The bar stands on the bottom edge, with velocity as its height and gate as its width. Velocity 1
// or gate 1 gives an empty bar, and gate 101 fills the width. In a 16 by 40 cell, velocity 64 and
// gate 51 give a bar 8 wide and about 19.8 high, starting at y of about 20.2.
juce::Rectangle<float> velocityGateBar(int velocity, int gate, float width, float height)
{
    const float v = std::clamp(static_cast<float>(velocity - 1) / 127.0f, 0.0f, 1.0f);
    const float g = std::clamp(static_cast<float>(gate - 1) / 100.0f, 0.0f, 1.0f);
    return {0.0f, (1.0f - v) * height, g * width, v * height};
}

// The counter runs from 1 and columns from 0, so a counter of 0 becomes -1, which matches no
// column. For a pattern that is not a user pattern the counter is ignored and the result is column
// 0.
int runningColumn(int stepCounter, bool userPattern)
{
    return userPattern ? stepCounter - 1 : 0;
}

} // namespace arp_editor

using namespace arp_editor;

namespace
{
const juce::Colour kLightText{0xFFD9EBFAu};
const juce::Colour kPanelColour{35, 35, 35};
constexpr const char* kBlockedText =
    "Basic arpeggiator patterns (UP, DOWN, ALT1, ALT2, RANDOM) cannot be edited.";

std::unique_ptr<juce::Label> makeTextLabel(const juce::String& text, juce::Rectangle<int> bounds,
                                           juce::Justification justification)
{
    auto label = std::make_unique<juce::Label>(text, text);
    label->setBounds(bounds);
    label->setColour(juce::Label::textColourId, kLightText);
    label->setJustificationType(justification);
    return label;
}

// Strips the program or combination prefix, so bindParameter() can compare one short name for the
// three variants. An id without a known prefix gives an empty string, which equals none of those
// names.
juce::String suffixOf(const juce::String& id)
{
    for (const char* prefix : kPrefixes)
        if (id.startsWith(prefix)) return id.substring(static_cast<int>(std::strlen(prefix)));
    return {};
}

// Drops the fraction rather than rounding, so 63.9 becomes 63. A missing parameter reads as 0.
int truncated(const DSPParameter* p)
{
    return p != nullptr ? static_cast<int>(p->getPlainValue()) : 0;
}
} // namespace

// -------------------------------------------------------------------------------------------
// Drawing components

void ArpEditor::PatternDotComponent::mouseDown(const juce::MouseEvent&)
{
    // Only asks for the opposite state and leaves isOn alone. The dot changes when
    // parameterChanged() reads the parameter back, so it shows the stored value and not the click.
    if (onToggle) onToggle(!isOn);
}

void ArpEditor::PatternDotComponent::paint(juce::Graphics& g)
{
    const juce::Rectangle<float> r = getLocalBounds().toFloat();
    const float dim = stepDim(step, length);
    // The layers depend on this order: the running-step tint at the back, then a black disc, then
    // the coloured disc one pixel smaller on each side, which leaves a black rim. A dot that is
    // off stops after the black disc.
    if (step == currentStep) g.fillAll(kLightText.withAlpha(0.2f));
    g.setColour(juce::Colours::black.withAlpha(dim));
    g.fillEllipse(r.getX() + 1, r.getY() + 1, std::max(0.0f, r.getWidth() - 2), std::max(0.0f, r.getHeight() - 2));
    if (!isOn) return;
    g.setColour(colour.withAlpha(dim * velocityStrength(velocity)));
    g.fillEllipse(r.getX() + 2, r.getY() + 2, std::max(0.0f, r.getWidth() - 4), std::max(0.0f, r.getHeight() - 4));
}

void ArpEditor::VelocityGateGraph::paint(juce::Graphics& g)
{
    if (step == currentStep) g.fillAll(kLightText.withAlpha(0.2f));
    // The bar's opacity follows the same velocity curve as the dots, but with the velocity clamped
    // first, so it stays within 0.2 to 1 before the dimming for steps beyond the length.
    const float v = std::clamp(static_cast<float>(velocity - 1) / 127.0f, 0.0f, 1.0f);
    g.setColour(colour.withAlpha(stepDim(step, length) * (0.2f + 0.8f * v)));
    g.fillRect(velocityGateBar(velocity, gate, static_cast<float>(getWidth()), static_cast<float>(getHeight())));
}

void ArpEditor::LengthComponent::mouseEnter(const juce::MouseEvent&)
{
    colour = colour.withAlpha(1.0f);
    repaint();
}

void ArpEditor::LengthComponent::mouseExit(const juce::MouseEvent&)
{
    colour = colour.withAlpha(0.6f);
    repaint();
}

void ArpEditor::LengthComponent::mouseDrag(const juce::MouseEvent& event)
{
    const int n = lengthFromX(event.x, stepWidth);
    // The strip takes the new length at once, so it follows the mouse without waiting for the
    // parameter. Dragging outside the component is harmless to the value because lengthFromX() has
    // already limited it.
    length = n;
    repaint();
    if (onLengthChanged) onLengthChanged(n);
}

void ArpEditor::LengthComponent::paint(juce::Graphics& g)
{
    g.setColour(colour);
    g.fillRect(0, 0, stepWidth * length, getHeight());
}

void ArpEditor::StepSelectButton::paintButton(juce::Graphics& g, bool, bool)
{
    if (!isSelected) return;
    const juce::Colour accent(0xFF8CD4FFu);
    g.fillAll(accent.withAlpha(0.2f));
    // The marker is a downward triangle whose height equals its width. For a 16-pixel column a is
    // 10, which gives the corners (3, 3), (13, 3) and (8, 13). The lower limit of 0 keeps a very
    // narrow button from turning the shape inside out.
    const int a = std::max(0, getWidth() - 6);
    juce::Path marker;
    marker.addTriangle(3.0f, 3.0f, static_cast<float>(3 + a), 3.0f, static_cast<float>(3 + a / 2),
                       static_cast<float>(3 + a));
    g.setColour(accent);
    g.fillPath(marker);
}

ArpEditor::FixedNoteEditBackgroundComponent::FixedNoteEditBackgroundComponent()
{
    closeButton.setBounds(5, 5, 12, 12);
    // onClose is looked up at the click, so the owner can assign it after construction. The panel
    // does not hide itself; that is the owner's task.
    closeButton.onClick = [this]
    {
        if (onClose) onClose();
    };
    addAndMakeVisible(closeButton);
}

void ArpEditor::FixedNoteEditBackgroundComponent::paint(juce::Graphics& g)
{
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    g.setColour(juce::Colour(124, 131, 138));
    // Two filled shapes, the second one pixel smaller on each side, leave the first visible as a
    // thin border.
    g.fillRoundedRectangle(1, 1, std::max(0.0f, w - 2), std::max(0.0f, h - 2), 4.0f);
    g.setColour(kPanelColour);
    g.fillRoundedRectangle(2, 2, std::max(0.0f, w - 4), std::max(0.0f, h - 4), 4.0f);
    g.setColour(kLightText);
    g.drawText(title, juce::Rectangle<int>(0, closeButton.getY() + 1, getWidth(), closeButton.getHeight()),
               juce::Justification::centred, true);
}

void ArpEditor::FixedNoteEditBackgroundComponent::CloseButton::paintButton(juce::Graphics& g, bool highlighted, bool)
{
    const juce::Rectangle<float> r = getLocalBounds().toFloat().reduced(2.0f);
    g.setColour(juce::Colour(0xFF6DC3EAu).withAlpha(highlighted ? 1.0f : 0.8f));
    g.drawLine(r.getX(), r.getY(), r.getRight(), r.getBottom(), 2.0f);
    g.drawLine(r.getRight(), r.getY(), r.getX(), r.getBottom(), 2.0f);
}

void ArpEditor::TextButtonLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool highlighted,
                                                      bool)
{
    if (highlighted) g.fillAll(kLightText.withAlpha(0.2f));
    g.setColour(kLightText);
    g.drawText(button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, true);
}

// -------------------------------------------------------------------------------------------
// The editor

std::unique_ptr<juce::Component> ArpEditor::create(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                                                  const std::vector<DSPParameter*>& parameters)
{
    auto control = std::make_unique<ArpEditor>(editor, descriptor, parameters);
    control->initialise();
    return control;
}

ArpEditor::ArpEditor(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn,
                     std::vector<DSPParameter*> boundParameters)
    : JSControlBase(editorIn, descriptorIn, boundParameters)
{
    // By convention the pattern number comes last in the list. It is picked out here because
    // bindParameter() and refreshAllParameters() both have to skip it.
    if (!parameters.empty()) patternNumberParameter = parameters.back();
    if (editor != nullptr)
    {
        // The cast gives null for a different kind of processor. The step counter below then
        // reports 0, and no column of a user pattern is highlighted.
        processor = dynamic_cast<VortanPluginAudioProcessor*>(&editor->getProcessor());
        font = editor->getFont("Jost-400-Book.ttf").withHeight(20.0f);
    }
    // Kept as a replaceable function, so the source of the step can be exchanged. The processor is
    // looked at on each call, not captured.
    stepCounter = [this](int arpeggiator)
    { return processor != nullptr ? processor->getEngine().getArpeggiatorStep(arpeggiator) : 0; };
    setWantsKeyboardFocus(true);

    textButtonLookAndFeel = std::make_unique<TextButtonLookAndFeel>();
    contentComponent = std::make_unique<juce::Component>();
    addAndMakeVisible(*contentComponent);
    juce::Component& content = *contentComponent;

    stepInfoPanel = std::make_unique<juce::Label>();
    stepInfoPanel->setBounds(0, 50, 220, 200);
    stepInfoPanel->setColour(juce::Label::backgroundColourId, kPanelColour);
    content.addAndMakeVisible(*stepInfoPanel);

    fixedNoteEditPanel = std::make_unique<FixedNoteEditBackgroundComponent>();
    fixedNoteEditPanel->setBounds(0, 30, 140, 60);
    fixedNoteEditPanel->setAlwaysOnTop(true);
    fixedNoteEditPanel->onClose = [this] { fixedNoteEditPanel->setVisible(false); };
    content.addAndMakeVisible(*fixedNoteEditPanel);

    stepTitleLabel = makeTextLabel("STEP 1", {10, 0, 90, 30}, juce::Justification::centredLeft);
    stepTitleLabel->setFont(font);
    stepInfoPanel->addAndMakeVisible(*stepTitleLabel);
    // Row #01 sits at the bottom, at y = 242, and each following row is 16 pixels higher, which
    // puts #12 at y = 66. The dots in bindParameter() use the same formula, so the two must be
    // changed together.
    for (int t = 0; t < 12; ++t)
    {
        toneLabels[static_cast<size_t>(t)] =
            makeTextLabel(juce::String::formatted("#%02d", t + 1), {230, 242 - 16 * t, 40, 16},
                          juce::Justification::centredRight);
        content.addAndMakeVisible(*toneLabels[static_cast<size_t>(t)]);
    }
    // The thirteenth entry heads the row of step numbers above the tones. It is not part of the
    // tone rows that parameterChanged() hides in fixed note mode.
    toneLabels[12] = makeTextLabel("STEP", {230, 50, 40, 16}, juce::Justification::centredRight);
    content.addAndMakeVisible(*toneLabels[12]);
    const char* fields[] = {"PITCH", "GATE", "VELOCITY", "FLAM"};
    for (size_t i = 0; i < 4; ++i)
    {
        fieldLabels[i] = makeTextLabel(fields[i], {10, 40 + 40 * static_cast<int>(i), 90, 30},
                                       juce::Justification::centredLeft);
        fieldLabels[i]->setFont(font);
        stepInfoPanel->addAndMakeVisible(*fieldLabels[i]);
    }

    velGateLabel = makeTextLabel("VEL/\nGATE", {220, 262, 50, 40}, juce::Justification::centredRight);
    content.addAndMakeVisible(*velGateLabel);
    for (int s = 0; s < kSteps; ++s)
    {
        const auto i = static_cast<size_t>(s);
        stepSelectButtons[i] = std::make_unique<StepSelectButton>();
        stepSelectButtons[i]->step = s;
        // The button spans the full height of its column, from the marker row at y = 50 down to
        // the bottom of the velocity graph at y = 302. The dots are added to the content later and
        // therefore lie on top and receive their own clicks.
        stepSelectButtons[i]->setBounds(280 + 16 * s, 50, 16, 252);
        stepSelectButtons[i]->onClick = [this, s]
        {
            selectedStep = s;
            updateStepView();
        };
        content.addAndMakeVisible(*stepSelectButtons[i]);

        velocityGateGraphs[i] = std::make_unique<VelocityGateGraph>();
        velocityGateGraphs[i]->step = s;
        velocityGateGraphs[i]->setBounds(280 + 16 * s, 262, 16, 40);
        // Lets clicks on the bar fall through to the select button underneath, so the graph area
        // also selects the step.
        velocityGateGraphs[i]->setInterceptsMouseClicks(false, false);
        content.addAndMakeVisible(*velocityGateGraphs[i]);

        stepPanels[i] = std::make_unique<juce::Label>();
        stepPanels[i]->setBounds(stepInfoPanel->getLocalBounds());
        // Added hidden. The panels share the same bounds, and updateStepView() shows the one of
        // the selected step.
        stepInfoPanel->addChildComponent(*stepPanels[i]);
    }

    lengthComponent = std::make_unique<LengthComponent>();
    // The strip starts at the same x as the grid, and its 768 pixels are 48 columns of 16, so its
    // end lines up with the step it stands for.
    lengthComponent->setBounds(280, 306, 768, 8);
    content.addAndMakeVisible(*lengthComponent);

    clearPatternButton = std::make_unique<VortanImageTextButton>("CLEAR PATTERN");
    clearPatternButton->setButtonText("CLEAR PATTERN");
    if (editor != nullptr) clearPatternButton->setImage(editor->getImage("vortan_button_png"));
    clearPatternButton->font = font;
    clearPatternButton->setBounds(40, 260, 140, 30);
    clearPatternButton->onClick = [this] { clearPattern(); };
    content.addAndMakeVisible(*clearPatternButton);

    // Binding has to wait until here: it places controls inside the step panels and the note
    // panel, copies the bounds of the tone labels and hooks into the length strip.
    for (DSPParameter* p : parameters)
        if (p != nullptr) bindParameter(*p);

    blockedOverlay = std::make_unique<juce::Label>();
    blockedOverlay->setColour(juce::Label::backgroundColourId, juce::Colours::black.withAlpha(0.7f));
    // Added after the content component, so it lies above the whole grid and takes the mouse
    // clicks while it is visible.
    addAndMakeVisible(*blockedOverlay);
    blockedMessage = makeTextLabel(kBlockedText, {0, 140, 1180, 40}, juce::Justification::centred);
    blockedMessage->setFont(font.withHeight(36.0f));
    blockedOverlay->addAndMakeVisible(*blockedMessage);

    // Nothing has reported a change yet, so the initial display is produced here by running the
    // same paths that later changes take.
    refreshAllParameters();
    updateStepView();
    showPatternKind();
}

ArpEditor::~ArpEditor()
{
    // The timer callback touches the dots and graphs, so it is stopped before anything is torn
    // down.
    stopTimer();
    // The buttons point to textButtonLookAndFeel without owning it. JUCE requires that a look and
    // feel is no longer in use when it is destroyed, so the link is cut first.
    for (auto& button : toneNoteButtons)
        if (button != nullptr) button->setLookAndFeel(nullptr);
    for (auto& control : childControls)
        if (auto* base = dynamic_cast<JSControlBase*>(control.get())) base->releaseLookAndFeel();
    // The note editors are held in their own array and not in childControls, so they need a pass
    // of their own.
    for (auto& control : toneNoteEditors)
        if (auto* base = dynamic_cast<JSControlBase*>(control.get())) base->releaseLookAndFeel();
}

// Takes ownership of a child control and, if it serves a single parameter, registers it under that
// parameter's id so parameterChanged() can update it. The map holds a plain pointer, which stays
// valid because moving the unique_ptr does not move the control. For a repeated id the first
// control stays registered. A null control is ignored.
void ArpEditor::keepChild(std::unique_ptr<juce::Component> control)
{
    if (control == nullptr) return;
    if (JSControlBase* base = singleParameterControl(control.get()))
        childById.try_emplace(base->getParameter()->getParameterID(), base);
    childControls.push_back(std::move(control));
}

// Sorts one parameter by its id, trying grid cell, step value, row note and finally the
// pattern-wide settings. Ids that match none of these, or whose numbers are out of range, are left
// without a control.
void ArpEditor::bindParameter(DSPParameter& p)
{
    // The pattern number is the list's last entry, whatever its id says.
    if (&p == patternNumberParameter && parameters.size() > 0) return;
    const juce::String id = p.getParameterID();
    const juce::String suffix = suffixOf(id);
    int step = 0, tone = 0;
    if (parseStepToneId(id, step, tone))
    {
        if (step < 0 || step >= kSteps || tone < 0 || tone >= kTones) return;
        // Cells are stored step by step: with 12 tones, step 3 and tone 2 land at index 38.
        // parameterChanged(), getDot() and the velocity update rely on the same formula.
        const auto index = static_cast<size_t>(step * kTones + tone);
        // For a repeated cell id the first parameter keeps the dot.
        if (patternDots[index] != nullptr) return;
        auto dot = std::make_unique<PatternDotComponent>();
        dot->step = step;
        dot->tone = tone;
        // Step 2 and tone 3 give x = 312 and y = 194, in line with that row's label.
        dot->setBounds(280 + 16 * step, 242 - 16 * tone, 16, 16);
        dot->onToggle = [this, index, step](bool on)
        {
            // The index is captured by value and toneParameters[index] is filled below, before a
            // click can arrive. Toggling a dot also selects its step, so the value displays follow
            // the column being edited.
            writePageValue(*toneParameters[index], on ? 1.0f : 0.0f);
            selectedStep = step;
            updateStepView();
        };
        contentComponent->addAndMakeVisible(*dot);
        patternDots[index] = std::move(dot);
        toneParameters[index] = &p;
        return;
    }
    struct Field
    {
        const char* name;
        std::array<DSPParameter*, kSteps>* slots;
        int y;
    };
    // The y positions match the PITCH, GATE, VELOCITY and FLAM labels made in the constructor,
    // which stand 40 pixels apart from y = 40.
    const Field stepFields[] = {{"pitch_offset", &pitchOffsetParameters, 40},
                                {"gate", &gateParameters, 80},
                                {"velocity", &velocityParameters, 120},
                                {"flam", &flamParameters, 160}};
    for (const Field& field : stepFields)
    {
        if (!parseStepFieldId(field.name, id, step)) continue;
        if (step < 0 || step >= kSteps) return;
        (*field.slots)[static_cast<size_t>(step)] = &p;
        // The display becomes a child of its step's panel, so switching panels switches the four
        // values together. Without an editor the parameter is still stored, and the dots and
        // graphs keep working.
        if (editor != nullptr)
            keepChild(makeChildControl(ChildControl::ValueDisplay, *editor, 110, field.y, 100, p,
                                       stepPanels[static_cast<size_t>(step)].get()));
        return;
    }
    if (parseToneNoteId(id, tone))
    {
        if (tone < 0 || tone >= kTones) return;
        const auto t = static_cast<size_t>(tone);
        toneNoteParameters[t] = &p;
        auto button = std::make_unique<juce::TextButton>();
        // The button takes the exact place of the row's label. The two are alternatives, and the
        // tone mode decides in parameterChanged() which one shows.
        button->setBounds(toneLabels[t]->getBounds());
        button->setLookAndFeel(textButtonLookAndFeel.get());
        button->setButtonText(toneNoteText(tone));
        button->onClick = [this, tone] { toneNoteButtonClicked(tone); };
        contentComponent->addAndMakeVisible(*button);
        toneNoteButtons[t] = std::move(button);
        if (editor != nullptr)
        {
            // The note editors of the rows share one position in the panel, so
            // toneNoteButtonClicked() has to hide the others when it opens one.
            auto noteEditor = makeChildControl(ChildControl::KeyValueDisplay, *editor, 30, 23, 80, p,
                                               fixedNoteEditPanel.get());
            toneNoteEditors[t].reset(noteEditor.release());
            // The note editor is also a child control; the array only looks at it.
            if (toneNoteEditors[t] != nullptr)
                if (JSControlBase* base = singleParameterControl(toneNoteEditors[t].get()))
                    childById.try_emplace(id, base);
        }
        return;
    }
    if (editor == nullptr) return;
    if (suffix == "length")
    {
        lengthParameter = &p;
        // Connected only once the length parameter is known, so dragging the strip before that
        // changes just the drawing.
        lengthComponent->onLengthChanged = [this](int length)
        {
            if (lengthParameter != nullptr) writePageValue(*lengthParameter, static_cast<float>(length));
        };
        keepChild(makeChildControl(ChildControl::ValueDisplay, *editor, 70, 0, 120, p, contentComponent.get()));
    }
    else if (suffix == "arpeggio_type")
        keepChild(makeChildControl(ChildControl::ComboBox, *editor, 250, 0, 140, p, contentComponent.get()));
    else if (suffix == "octave_motion")
        keepChild(makeChildControl(ChildControl::ComboBox, *editor, 510, 0, 120, p, contentComponent.get()));
    else if (suffix == "fixed_note_mode")
        keepChild(makeChildControl(ChildControl::ComboBox, *editor, 910, 0, 120, p, contentComponent.get()));
    else if (suffix == "tone_mode")
    {
        toneModeParameter = &p;
        keepChild(makeChildControl(ChildControl::Checkbox, *editor, 644, 0, 0, p, contentComponent.get()));
    }
}

// Gives the caption of a row's note button. The value texts start at the parameter's minimum, so
// with a minimum of 1 the value 5 reads text index 4. A row without a parameter gives an empty
// caption.
juce::String ArpEditor::toneNoteText(int tone) const
{
    const DSPParameter* p = toneNoteParameters[static_cast<size_t>(tone)];
    if (p == nullptr) return {};
    const auto& texts = p->getValueTexts();
    const int index = static_cast<int>(p->getPlainValue() - p->getMinValue());
    // Out of the list (it covers every note), the number itself.
    if (index < 0 || index >= static_cast<int>(texts.size())) return juce::String(static_cast<int>(p->getPlainValue()));
    return juce::String(texts[static_cast<size_t>(index)].text);
}

void ArpEditor::applyProperties()
{
    setBounds(static_cast<int>(getDescriptorProperty("x")), static_cast<int>(getDescriptorProperty("y")),
              static_cast<int>(getDescriptorProperty("width")), static_cast<int>(getDescriptorProperty("height")));
    const juce::Rectangle<int> local = getLocalBounds();
    // The content is inset by 4 pixels left and right, and the lower limits keep a very small
    // editor from producing negative sizes.
    contentComponent->setBounds(local.getX() + 4, local.getY(), std::max(0, local.getWidth() - 8),
                                std::max(0, local.getHeight()));
    // Without this property arpId keeps its earlier value. It selects which arpeggiator
    // showRunningStep() asks for its step.
    if (hasDescriptorProperty("arpId")) arpId = static_cast<int>(getDescriptorProperty("arpId"));
    blockedOverlay->setBounds(0, 0, 1180, 320);
    blockedMessage->setBounds(juce::Rectangle<int>(1180, 40).withCentre(blockedOverlay->getLocalBounds().getCentre()));
}

// Pattern numbers from kFirstUserPattern upwards can be edited; below that the overlay is shown.
// Without a pattern number parameter the pattern counts as a user pattern. The flag also tells
// showRunningStep() whether to follow the step counter.
void ArpEditor::showPatternKind()
{
    isUserPattern = patternNumberParameter == nullptr ||
                    patternNumberParameter->getPlainValue() >= static_cast<float>(kFirstUserPattern);
    blockedOverlay->setVisible(!isUserPattern);
}

// Writes one value into the same-purpose field of the dots and the graphs, chosen by member
// pointers, so length and running step share one loop. Dots exist only for bound cells and are
// tested; the graphs were all created in the constructor.
void ArpEditor::setOnEveryStep(int PatternDotComponent::*dotField, int VelocityGateGraph::*graphField, int value)
{
    for (auto& dot : patternDots)
        if (dot != nullptr)
        {
            (*dot).*dotField = value;
            dot->repaint();
        }
    for (auto& graph : velocityGateGraphs)
    {
        (*graph).*graphField = value;
        graph->repaint();
    }
}

// Brings a parameter's current value into the drawing. The branches handle the custom-drawn parts,
// and the lookup at the end runs after whichever branch was taken, so a velocity change updates
// both the graph and its value display. Pitch offset and flam match no branch and reach only their
// displays.
void ArpEditor::parameterChanged(const juce::String& id)
{
    int step = 0, tone = 0;
    if (patternNumberParameter != nullptr && id == patternNumberParameter->getParameterID())
    {
        // Another pattern number means other values behind the same parameters, so everything is
        // read again. This calls back into this method, but the refresh skips the pattern number,
        // so the recursion stops after one level.
        refreshAllParameters();
        showPatternKind();
    }
    else if (parseStepToneId(id, step, tone))
    {
        if (step >= 0 && step < kSteps && tone >= 0 && tone < kTones)
        {
            const auto index = static_cast<size_t>(step * kTones + tone);
            if (patternDots[index] != nullptr && toneParameters[index] != nullptr)
            {
                patternDots[index]->isOn = toneParameters[index]->getPlainValue() == 1.0f;
                patternDots[index]->repaint();
            }
        }
    }
    else if (parseStepFieldId("velocity", id, step))
    {
        if (step >= 0 && step < kSteps && velocityParameters[static_cast<size_t>(step)] != nullptr)
        {
            const int v = truncated(velocityParameters[static_cast<size_t>(step)]);
            // Velocity belongs to the whole step, so the dots of that column change their strength
            // together.
            for (int t = 0; t < kTones; ++t)
                if (auto& dot = patternDots[static_cast<size_t>(step * kTones + t)])
                {
                    dot->velocity = v;
                    dot->repaint();
                }
            velocityGateGraphs[static_cast<size_t>(step)]->velocity = v;
            velocityGateGraphs[static_cast<size_t>(step)]->repaint();
        }
    }
    else if (parseStepFieldId("gate", id, step))
    {
        if (step >= 0 && step < kSteps && gateParameters[static_cast<size_t>(step)] != nullptr)
        {
            velocityGateGraphs[static_cast<size_t>(step)]->gate = truncated(gateParameters[static_cast<size_t>(step)]);
            velocityGateGraphs[static_cast<size_t>(step)]->repaint();
        }
    }
    else if (parseToneNoteId(id, tone))
    {
        if (tone >= 0 && tone < kTones && toneNoteButtons[static_cast<size_t>(tone)] != nullptr)
            toneNoteButtons[static_cast<size_t>(tone)]->setButtonText(toneNoteText(tone));
    }
    else if (lengthParameter != nullptr && id == lengthParameter->getParameterID())
    {
        const int length = truncated(lengthParameter);
        // Dots and graphs take the length as it is, while the strip is limited to at least one
        // step. A length of 0 would dim the whole grid and still draw a strip one step long.
        setOnEveryStep(&PatternDotComponent::length, &VelocityGateGraph::length, length);
        lengthComponent->length = std::clamp(length, 1, kSteps);
        lengthComponent->repaint();
    }
    else if (id.endsWith("_tone_mode"))
    {
        isFixedNoteMode = toneModeParameter != nullptr && toneModeParameter->getPlainValue() == 1.0f;
        for (int t = 0; t < kTones; ++t)
        {
            toneLabels[static_cast<size_t>(t)]->setVisible(!isFixedNoteMode);
            if (auto& button = toneNoteButtons[static_cast<size_t>(t)]) button->setVisible(isFixedNoteMode);
        }
        // The panel belongs to a note button that may just have been hidden, so it is closed on a
        // change of mode in either direction.
        fixedNoteEditPanel->setVisible(false);
    }

    const auto child = childById.find(id);
    if (child != childById.end()) pushParameterValue(*child->second);
}

// Reads the parameters again and redraws what depends on them. The value is refreshed before
// parameterChanged(), because that method takes it from the parameter and not from an argument.
void ArpEditor::refreshAllParameters()
{
    for (DSPParameter* p : parameters)
    {
        if (p == nullptr || p == patternNumberParameter) continue;
        p->refreshValue();
        parameterChanged(p->getParameterID());
    }
}

// Makes panels, column markers and title agree with selectedStep, so it must be called after each
// change of that field. The title counts from 1: step 0 reads "STEP 1".
void ArpEditor::updateStepView()
{
    for (int s = 0; s < kSteps; ++s)
    {
        const auto i = static_cast<size_t>(s);
        stepPanels[i]->setVisible(s == selectedStep);
        stepSelectButtons[i]->isSelected = stepSelectButtons[i]->step == selectedStep;
        stepSelectButtons[i]->repaint();
    }
    stepTitleLabel->setText("STEP " + juce::String(selectedStep + 1), juce::dontSendNotification);
}

void ArpEditor::toneNoteButtonClicked(int tone)
{
    juce::TextButton* button = toneNoteButtons[static_cast<size_t>(tone)].get();
    if (button == nullptr) return;
    FixedNoteEditBackgroundComponent& panel = *fixedNoteEditPanel;
    // Centres the panel on its row: for tone 0 the button at y = 242 with height 16 and a panel 60
    // high give 220. Rows are 16 pixels apart, so this position also identifies the tone, and the
    // test below uses it to close the panel on a second click.
    const int y = button->getY() + button->getHeight() / 2 - panel.getHeight() / 2;
    if (panel.isVisible() && panel.getY() == y)
    {
        panel.setVisible(false);
        return;
    }
    editedTone = tone;
    for (int t = 0; t < kTones; ++t)
        if (auto& noteEditor = toneNoteEditors[static_cast<size_t>(t)]) noteEditor->setVisible(t == tone);
    panel.setTopLeftPosition(button->getRight() + 10, y);
    panel.title = juce::String::formatted("TONE #%02d EDIT", tone + 1);
    panel.setVisible(true);
    panel.repaint();
}

// Returns the grid cells and the four step values to their defaults and tells the host about each.
// Length, row notes and the mode settings are kept. Slots without a parameter are skipped.
void ArpEditor::clearPattern()
{
    const auto reset = [](DSPParameter* p)
    {
        if (p != nullptr) p->setValueNotifyingHost(p->getDefaultValue());
    };
    for (DSPParameter* p : toneParameters) reset(p);
    for (const auto* slots : {&pitchOffsetParameters, &velocityParameters, &gateParameters, &flamParameters})
        for (DSPParameter* p : *slots) reset(p);
}

void ArpEditor::visibilityChanged()
{
    // Runs on hiding as well as on showing. The timer runs only while the editor is visible, at 20
    // ms, which is about 50 updates a second.
    refreshAllParameters();
    if (isVisible())
        startTimer(20);
    else
        stopTimer();
}

void ArpEditor::timerCallback()
{
    showRunningStep();
}

void ArpEditor::showRunningStep()
{
    if (!isVisible()) return;
    // The counter is asked only for a user pattern and only if a function is set; otherwise 0 is
    // passed on. For a user pattern 0 means that no column is highlighted.
    const int current = runningColumn(isUserPattern && stepCounter ? stepCounter(arpId) : 0, isUserPattern);
    setOnEveryStep(&PatternDotComponent::currentStep, &VelocityGateGraph::currentStep, current);
}

// Gives null for a position outside the grid and also for a cell without a bound parameter, so
// callers must test the result.
ArpEditor::PatternDotComponent* ArpEditor::getDot(int step, int tone) const
{
    if (step < 0 || step >= kSteps || tone < 0 || tone >= kTones) return nullptr;
    return patternDots[static_cast<size_t>(step * kTones + tone)].get();
}

} // namespace zorv::vortan
