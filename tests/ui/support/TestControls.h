#pragma once

// Control types for the editor tests that record every call the editor makes on them, in one
// log shared by all controls, so a test sees both what a control was told and in which order
// across controls. Registered under:
//   "test_control"  (single parameter)  and  "test_multi"  (parameter list),
//   style "counting_style" (counts its live objects).
// Descriptor keys they read: "x", "y", "width", "height" (bounds), "wants_text" (bool),
// "menu_items" (array of texts offered as items 1..n), "handles_menu" (bool), "state"
// (initial state value), "image" (file name: an image control drawing that image's first
// frame), "ticks" (bool: a timer callback).

#include "ui/runtime/JSControlBase.h"
#include "ui/runtime/PluginEditorBase.h"

#include <vector>

namespace zorv::vortan::test
{

/** Recording off: the benches make thousands of controls. */
bool& callLogEnabled();
/** Every recorded call, "<component id> <operation> <argument>", in call order. */
std::vector<juce::String>& callLog();
/** The entries of one operation, in order. */
std::vector<juce::String> callsOf(const juce::String& operation);

class RecordingControl : public juce::Component, public JSControlBase, public ITimerCallback
{
public:
    RecordingControl(PluginEditorBase* editor, juce::DynamicObject* descriptor, DSPParameter* parameter);
    RecordingControl(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                     const std::vector<DSPParameter*>& parameters);
    ~RecordingControl() override;

    bool wantsTextUpdates() override { return wantsText; }
    void setTextFromParameter(const juce::String& text) override { record("setTextFromParameter", text); }
    void setValueFromParameter(float plain) override
    {
        lastValue = plain;
        if (callLogEnabled()) record("setValueFromParameter", juce::String(plain));
    }
    void parameterChanged(const juce::String& id) override { record("parameterChanged", id); }
    void onEditorReady() override { record("onEditorReady", {}); }
    void reloadImages() override;
    void valueChangedByUser() override { record("valueChangedByUser", {}); }
    juce::var getStateValue() override { return stateValue; }
    void setStateValue(const juce::var& value) override
    {
        stateValue = value;
        record("setStateValue", value.toString());
    }
    void addContextMenuItems(juce::PopupMenu& menu) override;
    bool handleContextMenuResult(int itemId) override;
    void applyProperties() override;
    void timerTick() override { record("timerTick", {}); }
    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override { handleRightClick(event); }

    void record(const juce::String& operation, const juce::String& argument);
    /** Lets tests drive gestures and parameter lists. */
    void setGestureParameters(std::vector<DSPParameter*> list) { gestureParameters = std::move(list); }

    bool wantsText = false;
    bool handlesMenu = false;
    juce::var stateValue;
    float lastValue = 0.0f;
    juce::String imageName;
    EnhancedImage* image = nullptr;
    bool applied = false;
    static int live;

private:
    void registerWithEditor();
    bool isImageControl = false, ticks = false;
};

/** A style that counts its live objects and remembers the style object it was made with. */
class CountingLookAndFeel : public juce::LookAndFeel_V4
{
public:
    explicit CountingLookAndFeel(juce::DynamicObject* styleIn) : style(styleIn) { ++live; }
    ~CountingLookAndFeel() override { --live; }
    juce::DynamicObject::Ptr style;
    static int live;
};

/** Enters the test types into the registries (idempotent). */
void registerTestControlTypes();

} // namespace zorv::vortan::test
