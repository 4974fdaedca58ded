#pragma once

// The listeners that turn a control's widget events into writes. A scripted control never
// writes a parameter itself: it attaches one of these to its widget, and the listener hands a
// plain value to the editor's set-parameter callback. The pitch and modulation listener writes
// the performance state instead, the state-trigger listener sets a UI state, the action
// listener runs the editor's named actions, and one listener opens a web address.
//
// Each listener is made by its control with new, added to the control's widget and deleted by
// the control. Message thread only.

#include "plugin/DSPParameter.h"
#include "plugin/PerformanceState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>

namespace zorv::vortan
{

class JSControlBase;
class PluginEditorBase;

/** The wheel a pitch or modulation control stands for. */
enum class WheelKind
{
    PitchBendUp = 0,
    PitchBendDown = 1,
    PitchBendWheel = 2,
    ModWheel = 3,
    Ribbon = 4,
};

/** What a segmented button tells its listener: the value of its current segment. */
class SegmentValueSource
{
public:
    virtual ~SegmentValueSource() = default;
    virtual float getCurrentSegmentValue() const = 0;
};

/** What a next or previous button tells its listener: the value it steps from. */
class SteppedValueSource
{
public:
    virtual ~SteppedValueSource() = default;
    virtual float getCurrentValue() const = 0;
};

/** The data base of the parameter-writing listeners: a copy of the editor's set-parameter
    callback. */
class JSListenerBase
{
public:
    using SetParameter = std::function<void(int parameterIndex, float plainValue)>;

    explicit JSListenerBase(SetParameter setParameterIn) : setParameter(std::move(setParameterIn)) {}

    /** Writes value to the widget's single parameter, when it has one, then tells the control
        its value changed by the user. */
    void notify(juce::Component* widget, float value);

protected:
    SetParameter setParameter;
};

class JSValueInputListener : public JSListenerBase, public juce::TextEditor::Listener
{
public:
    JSValueInputListener(SetParameter setParameterIn, DSPParameter* parameterIn)
        : JSListenerBase(std::move(setParameterIn)), parameter(parameterIn)
    {
    }
    void textEditorReturnKeyPressed(juce::TextEditor& editor) override;

    /** The decimal number a text begins with ("12.5dB" -> 12.5); false when it begins with none. */
    static bool readLeadingNumber(const juce::String& text, double& number);

private:
    DSPParameter* parameter;
};

class JSToggleListener : public JSListenerBase, public juce::Button::Listener
{
public:
    using JSListenerBase::JSListenerBase;
    void buttonClicked(juce::Button* button) override;
    void setRadioValue(float value) { radioValue = value; }

private:
    float radioValue = 1.0f;
};

class JSSliderListener : public JSListenerBase, public juce::Slider::Listener
{
public:
    using JSListenerBase::JSListenerBase;
    void sliderValueChanged(juce::Slider* slider) override;
};

class JSSegmentedButtonListener : public JSListenerBase, public juce::Button::Listener
{
public:
    using JSListenerBase::JSListenerBase;
    void buttonClicked(juce::Button* button) override;
};

class JSComboBoxListener : public JSListenerBase, public juce::ComboBox::Listener
{
public:
    JSComboBoxListener(SetParameter setParameterIn, float valueOffsetIn)
        : JSListenerBase(std::move(setParameterIn)), valueOffset(valueOffsetIn)
    {
    }
    void comboBoxChanged(juce::ComboBox* box) override;

private:
    float valueOffset;
};

class JSNextPrevButtonListener : public JSListenerBase, public juce::Button::Listener
{
public:
    JSNextPrevButtonListener(SetParameter setParameterIn, float minimumIn, float maximumIn, int stepCountIn,
                             bool backwardsIn)
        : JSListenerBase(std::move(setParameterIn)), minimum(minimumIn), maximum(maximumIn),
          stepCount(stepCountIn), backwards(backwardsIn ? 1 : 0)
    {
    }
    void buttonClicked(juce::Button* button) override;

private:
    float minimum, maximum;
    int stepCount, backwards;
    juce::Button* button = nullptr;
};

class JSPitchAndModListener : public juce::Slider::Listener
{
public:
    JSPitchAndModListener(WheelKind kind, PerformanceState& state) : wheelKind(kind), performance(state) {}
    void sliderValueChanged(juce::Slider* slider) override;
    void setTargetCc(int cc) { targetCc = cc; }

private:
    WheelKind wheelKind;
    PerformanceState& performance;
    int targetCc = -1;
};

class JSButtonStateTriggerListener : public juce::Button::Listener
{
public:
    using SetState = std::function<void(const juce::String& group, const juce::String& state, bool persist)>;
    JSButtonStateTriggerListener(juce::String groupIn, juce::String stateIn, SetState setStateIn)
        : group(std::move(groupIn)), state(std::move(stateIn)), setState(std::move(setStateIn))
    {
    }
    void buttonClicked(juce::Button*) override
    {
        if (setState) setState(group, state, true);
    }

private:
    juce::String group, state;
    SetState setState;
};

class JSImageButtonListener : public juce::Button::Listener
{
public:
    void buttonClicked(juce::Button*) override {}
};

class JSAnimatedButtonListener : public juce::Button::Listener
{
public:
    void buttonClicked(juce::Button*) override {}
};

/** Runs the editor's named actions for the controls that carry an "action". */
class JSActionListener : public juce::MouseListener, public juce::ComboBox::Listener, public juce::Slider::Listener
{
public:
    using Action = std::function<void(JSControlBase* control, juce::DynamicObject* action)>;

    explicit JSActionListener(PluginEditorBase* editorIn) : editor(editorIn) {}

    /** Phase 0 runs on mouse up, phase 1 on mouse down; a name stored again is replaced. */
    void registerAction(const juce::String& name, Action function, int phase);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void comboBoxChanged(juce::ComboBox* box) override;
    void sliderValueChanged(juce::Slider* slider) override;

private:
    void run(const std::map<juce::String, Action>& actions, juce::Component* component);
    void runPressed(const juce::MouseEvent& event, const std::map<juce::String, Action>& actions);

    PluginEditorBase* editor;
    std::map<juce::String, Action> mouseUpActions, mouseDownActions;
};

/** Opens a web address on mouse up; says so in a message box when it cannot. */
class OpenURLMouseListener : public juce::MouseListener
{
public:
    void setURL(const juce::String& address) { url = std::make_unique<juce::URL>(address); }
    void mouseUp(const juce::MouseEvent&) override;

    /** Tests replace the browser. */
    std::function<bool(const juce::URL&)> launch = [](const juce::URL& u) { return u.launchInDefaultBrowser(); };

private:
    std::unique_ptr<juce::URL> url;
};

} // namespace zorv::vortan
