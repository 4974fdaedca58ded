#pragma once

// The script controls of the two top screens that are the instrument's own: the info label
// that names the current program ("info_label"), the tempo view with its beat lamp, host-sync
// text and ARP switch ("tempo_view"), the output type selector ("output_type") and the
// category lock switch ("category_lock"), with the rounded toggle look two of them share.

#include "presets/Program.h"
#include "ui/runtime/JSControlBase.h"
#include "ui/runtime/JSDraggableValueDisplay.h"
#include "ui/runtime/JSLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace zorv::vortan
{

class ProgramManagerBase;

/** A pill-shaped toggle: outlined when off, filled when on. */
class VortanRoundedToggleButtonLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down) override;

    juce::Font font;
};

/** A label whose text may name the current program: "$PROGRAM", "$CATEGORY", "$BANK",
    "$NUMBER", in any case. It rewrites itself whenever the current program or its edited flag
    changes; an edited program's name is followed by " *". */
class VortanInfoLabel : public JSLabel, public IProgramListener
{
public:
    VortanInfoLabel(PluginEditorBase* editor, juce::DynamicObject* descriptor, DSPParameter* parameter);
    ~VortanInfoLabel() override;

    static std::unique_ptr<juce::Component> create(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                                                   DSPParameter* parameter);

    juce::String expandVariables(const juce::String& text) override;
    void applyProperties() override;
    void programChanged() override;
    void programEditedChanged(bool edited) override;

    bool substitutes = false;

private:
    ProgramManagerBase* manager = nullptr;
};

/** The arpeggiator tempo as a number to drag, or "SYNC" ("-----" outside 40 to 240 BPM)
    while the tempo follows the host, a lamp that pulses with the beat, and the ARP switch. */
class TempoView : public juce::Component, public JSControlBase, private juce::Timer
{
public:
    TempoView(PluginEditorBase* editor, juce::DynamicObject* descriptor, const std::vector<DSPParameter*>& parameters);
    ~TempoView() override;

    static std::unique_ptr<juce::Component> create(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                                                   const std::vector<DSPParameter*>& parameters);

    bool wantsTextUpdates() override { return false; }
    void applyProperties() override;
    void parameterChanged(const juce::String& id) override;
    void setValueFromParameter(float) override {}
    void paint(juce::Graphics& g) override;
    /** One lamp and range check, as the 10 ms timer runs it. */
    void timerCallback() override;

    void updateFromParameters();

    DSPParameter* getTempoParameter() const { return tempoParameter; }
    DSPParameter* getSyncParameter() const { return syncParameter; }
    DSPParameter* getSwitchParameter() const { return switchParameter; }
    juce::Label& getSyncLabel() { return syncLabel; }
    JSDraggableValueDisplay& getTempoDisplay() { return *tempoDisplay; }
    juce::ToggleButton& getArpSwitch() { return arpSwitch; }
    float getBeatLevel() const { return beatLevel; }
    /** Where the lamp's beat phase and the effective tempo (BPM) come from: the processor's
        engine, or what a test gives. */
    std::function<double()> beatPhaseSource;
    std::function<float()> tempoSource;

private:
    DSPParameter* tempoParameter = nullptr;
    DSPParameter* syncParameter = nullptr;
    DSPParameter* switchParameter = nullptr;
    juce::Label syncLabel;
    std::unique_ptr<JSDraggableValueDisplay> tempoDisplay;
    juce::ToggleButton arpSwitch{"ARP"};
    VortanRoundedToggleButtonLookAndFeel look;
    bool syncOn = false;
    bool tempoInRange = true;
    float beatLevel = 0.0f;
};

/** One rounded button that steps the output stage Digital, Classic, Studio. */
class OutputTypeView : public juce::Component, public JSControlBase
{
public:
    class OutputTypeButton : public juce::Button
    {
    public:
        OutputTypeButton() : juce::Button({}) {}
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

        int typeIndex = 0;
        juce::Font font;
    };

    static const juce::StringArray& typeNames();

    OutputTypeView(PluginEditorBase* editor, juce::DynamicObject* descriptor, DSPParameter* parameter);

    bool wantsTextUpdates() override { return false; }
    bool validateProperties() override;
    void applyProperties() override;
    void setValueFromParameter(float plain) override;

    OutputTypeButton& getButton() { return *button; }

private:
    void clicked();

    std::shared_ptr<OutputTypeButton> button;
};

/** The "LOCK" switch: while on, stepping keeps to the current category. */
class CategoryLockButton : public juce::Component, public JSControlBase
{
public:
    CategoryLockButton(PluginEditorBase* editor, juce::DynamicObject* descriptor, DSPParameter* parameter);
    ~CategoryLockButton() override;

    bool wantsTextUpdates() override { return false; }
    bool validateProperties() override;
    void applyProperties() override;

    juce::ToggleButton& getLockButton() { return *lockButton; }
    const VortanRoundedToggleButtonLookAndFeel& getLook() const { return lockLookAndFeel; }

private:
    std::shared_ptr<juce::ToggleButton> lockButton;
    VortanRoundedToggleButtonLookAndFeel lockLookAndFeel;
};

} // namespace zorv::vortan
