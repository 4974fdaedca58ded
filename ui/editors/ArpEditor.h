#pragma once

// The scripted control "arp_editor": one user arpeggio pattern as a grid of 48 steps by 12
// tones, a velocity and gate bar under every step, a length bar, the selected step's values,
// the pattern-wide settings and, in fixed-note mode, the note of each tone. While visible it
// marks the step its arpeggiator is playing. A basic pattern (number below 5) cannot be edited
// and is covered by a dimming overlay.
//
// Parameters are recognised by their ids (step, tone, tone note and pattern-wide suffixes),
// except the last entry of the list, which is always the pattern number. A dot or the length
// bar shows a change only when it comes back through parameterChanged. Message thread only;
// the one value read from the audio side is the arpeggiator's step counter.

#include "plugin/DSPParameter.h"
#include "ui/runtime/JSControlBase.h"
#include "ui/runtime/VortanImageButtons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace zorv::vortan
{

class VortanPluginAudioProcessor;

namespace arp_editor
{

inline constexpr int kSteps = 48;
inline constexpr int kTones = 12;
inline constexpr int kStepWidth = 16;
inline constexpr int kFirstUserPattern = 5;

/** "…pattern_parameter_step_<s>_tone_<t>…": true with the step and tone. */
bool parseStepToneId(const juce::String& id, int& step, int& tone);
/** "…pattern_parameter_step_<s>_<field>" with the field at the very end: true with the step. */
bool parseStepFieldId(const juce::String& field, const juce::String& id, int& step);
/** "…pattern_parameter_tone_note_no.<n>" with the number at the end: true with tone n − 1. */
bool parseToneNoteId(const juce::String& id, int& tone);

/** The length a drag on the length bar gives: x div the step width, held to 1..48. */
int lengthFromX(int x, int stepWidth = kStepWidth);
/** 1 for a step inside the pattern's length, 0.2 past it. */
float stepDim(int step, int length);
/** How strongly a velocity 1..128 lights: 0.2 at 1 up to 1 at 128. */
float velocityStrength(int velocity);
/** The bar of a step in a graph of that size: gate across, velocity up from the bottom. */
juce::Rectangle<float> velocityGateBar(int velocity, int gate, float width, float height);
/** The column the running-step mark goes on: the counter − 1 for a user pattern (−1: none),
    the first column for a basic one. */
int runningColumn(int stepCounter, bool userPattern);

} // namespace arp_editor

class ArpEditor : public juce::Component, public JSControlBase, private juce::Timer
{
public:
    /** One dot of the grid: tone `tone` of step `step`. */
    class PatternDotComponent : public juce::Component
    {
    public:
        std::function<void(bool on)> onToggle;
        juce::Colour colour{0xFF8CD4FFu};
        int step = 0, tone = 0, velocity = 1, length = 1, currentStep = 0;
        bool isOn = false;

        void mouseDown(const juce::MouseEvent&) override;
        void paint(juce::Graphics& g) override;
    };

    class VelocityGateGraph : public juce::Component
    {
    public:
        juce::Colour colour{0xFF8CD4FFu};
        int step = 0, velocity = 128, gate = 101, length = 1, currentStep = 0;

        void paint(juce::Graphics& g) override;
    };

    class LengthComponent : public juce::Component
    {
    public:
        std::function<void(int length)> onLengthChanged;
        juce::Colour colour{juce::Colour(0xFF8CD4FFu).withAlpha(0.6f)};
        int length = 1;
        int stepWidth = arp_editor::kStepWidth;

        void mouseEnter(const juce::MouseEvent&) override;
        void mouseExit(const juce::MouseEvent&) override;
        void mouseDrag(const juce::MouseEvent& event) override;
        void paint(juce::Graphics& g) override;
    };

    class StepSelectButton : public juce::Button
    {
    public:
        StepSelectButton() : juce::Button({}) {}
        int step = 0;
        bool isSelected = false;

        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
    };

    class FixedNoteEditBackgroundComponent : public juce::Component
    {
    public:
        class CloseButton : public juce::Button
        {
        public:
            CloseButton() : juce::Button({}) {}
            void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
        };

        FixedNoteEditBackgroundComponent();
        std::function<void()> onClose;
        juce::String title;
        CloseButton closeButton;

        void paint(juce::Graphics& g) override;
    };

    class TextButtonLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override {}
        void drawButtonText(juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) override;
    };

    static std::unique_ptr<juce::Component> create(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                                                   const std::vector<DSPParameter*>& parameters);

    ArpEditor(PluginEditorBase* editor, juce::DynamicObject* descriptor, std::vector<DSPParameter*> parameters);
    ~ArpEditor() override;

    bool wantsTextUpdates() override { return false; }
    void applyProperties() override;
    void parameterChanged(const juce::String& parameterId) override;
    void visibilityChanged() override;

    /** Every bound parameter but the pattern number re-reads the engine and is delivered. */
    void refreshAllParameters();
    void updateStepView();
    /** What the 20 ms timer does: the running step on every dot and bar. */
    void showRunningStep();
    /** The step counter source (arpeggiator 0 or 1); the engine's by default. */
    std::function<int(int arpeggiator)> stepCounter;

    // The parts, for the owner's wiring and for tests ------------------------------------------
    int getArpId() const { return arpId; }
    int getSelectedStep() const { return selectedStep; }
    int getEditedTone() const { return editedTone; }
    bool isFixedNote() const { return isFixedNoteMode; }
    bool isUserPatternShown() const { return isUserPattern; }
    juce::Component& getContent() const { return *contentComponent; }
    PatternDotComponent* getDot(int step, int tone) const;
    VelocityGateGraph* getGraph(int step) const { return velocityGateGraphs[static_cast<size_t>(step)].get(); }
    StepSelectButton& getStepButton(int step) const { return *stepSelectButtons[static_cast<size_t>(step)]; }
    juce::Label& getStepPanel(int step) const { return *stepPanels[static_cast<size_t>(step)]; }
    juce::Label& getStepTitle() const { return *stepTitleLabel; }
    LengthComponent& getLengthBar() const { return *lengthComponent; }
    juce::Label& getToneLabel(int index) const { return *toneLabels[static_cast<size_t>(index)]; }
    juce::TextButton* getToneNoteButton(int tone) const { return toneNoteButtons[static_cast<size_t>(tone)].get(); }
    juce::Component* getToneNoteEditor(int tone) const { return toneNoteEditors[static_cast<size_t>(tone)].get(); }
    FixedNoteEditBackgroundComponent& getFixedNotePanel() const { return *fixedNoteEditPanel; }
    VortanImageTextButton& getClearPatternButton() const { return *clearPatternButton; }
    juce::Label& getBlockedOverlay() const { return *blockedOverlay; }
    juce::Label& getBlockedMessage() const { return *blockedMessage; }
    const std::vector<std::unique_ptr<juce::Component>>& getChildControls() const { return childControls; }

    /** Every tone off and every step back to its defaults, each host told. */
    void clearPattern();
    /** A tone note button's click: opens, moves or closes the tone edit panel. */
    void toneNoteButtonClicked(int tone);

private:
    void timerCallback() override;
    void bindParameter(DSPParameter& parameter);
    void keepChild(std::unique_ptr<juce::Component> control);
    juce::String toneNoteText(int tone) const;
    void showPatternKind();
    /** One field of all 576 dots and all 48 graphs, each repainted. */
    void setOnEveryStep(int PatternDotComponent::*dotField, int VelocityGateGraph::*graphField, int value);

    int arpId = 0;
    juce::Font font;
    VortanPluginAudioProcessor* processor = nullptr;

    std::unique_ptr<TextButtonLookAndFeel> textButtonLookAndFeel;
    std::unique_ptr<juce::Component> contentComponent;
    std::unique_ptr<juce::Label> stepInfoPanel;
    std::unique_ptr<FixedNoteEditBackgroundComponent> fixedNoteEditPanel;
    std::unique_ptr<juce::Label> stepTitleLabel;
    std::array<std::unique_ptr<juce::Label>, 13> toneLabels;
    std::array<std::unique_ptr<juce::Label>, 4> fieldLabels;
    std::array<std::unique_ptr<StepSelectButton>, arp_editor::kSteps> stepSelectButtons;
    std::unique_ptr<juce::Label> velGateLabel;
    std::array<std::unique_ptr<VelocityGateGraph>, arp_editor::kSteps> velocityGateGraphs;
    std::array<std::unique_ptr<juce::Label>, arp_editor::kSteps> stepPanels;
    std::unique_ptr<LengthComponent> lengthComponent;
    std::unique_ptr<VortanImageTextButton> clearPatternButton;
    std::array<std::unique_ptr<PatternDotComponent>, arp_editor::kSteps * arp_editor::kTones> patternDots;
    std::array<std::unique_ptr<juce::TextButton>, arp_editor::kTones> toneNoteButtons;
    std::array<std::unique_ptr<juce::Component>, arp_editor::kTones> toneNoteEditors;
    std::vector<std::unique_ptr<juce::Component>> childControls;
    std::unique_ptr<juce::Label> blockedOverlay;
    std::unique_ptr<juce::Label> blockedMessage;

    std::array<DSPParameter*, arp_editor::kSteps * arp_editor::kTones> toneParameters{};
    std::array<DSPParameter*, arp_editor::kSteps> pitchOffsetParameters{};
    std::array<DSPParameter*, arp_editor::kSteps> velocityParameters{};
    std::array<DSPParameter*, arp_editor::kSteps> gateParameters{};
    std::array<DSPParameter*, arp_editor::kSteps> flamParameters{};
    std::array<DSPParameter*, arp_editor::kTones> toneNoteParameters{};
    DSPParameter* lengthParameter = nullptr;
    DSPParameter* toneModeParameter = nullptr;
    DSPParameter* patternNumberParameter = nullptr;
    /** The first child control of each id, the one a change is pushed into. */
    std::unordered_map<juce::String, JSControlBase*> childById;

    int selectedStep = 0;
    int editedTone = 0;
    bool isFixedNoteMode = false;
    bool isUserPattern = true;
};

} // namespace zorv::vortan
