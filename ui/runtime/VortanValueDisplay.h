#pragma once

// The product's parameter value display ("vortan_value_display"): the value text of a
// parameter chosen from a list, over the selector image, dragged vertically like a knob, typed
// into after a double click, and able to learn a note number or velocity from a played key
// through its small key icon. The validating form ("validating_value_display") edits one field
// of a key or velocity zone and corrects every change so that the zone stays consistent.

#include "ui/runtime/JSKnob.h"
#include "ui/runtime/JSToggle.h"
#include "ui/runtime/NineSlice.h"

#include <functional>
#include <memory>
#include <vector>

namespace zorv::vortan
{

class VortanBrowserLookAndFeel;

class VortanValueDisplay : public JSKnob,
                           public NineSlice,
                           public juce::TextEditor::Listener,
                           public juce::Button::Listener
{
public:
    VortanValueDisplay(PluginEditorBase* editor, juce::DynamicObject* descriptor, DSPParameter* parameter);
    ~VortanValueDisplay() override;

    void reloadImages() override;
    void applyProperties() override;

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;
    void timerTick() override;

    /** How an editor page stores what its user chose: the parameter and the plain value. */
    using PageWrite = std::function<void(DSPParameter&, float plainValue)>;
    /** From now on every value the user gives here (a drag, a typed value, the Alt-click
        default, a learned note) is stored through `write` alone, and a press opens no change
        gesture: the page decides what the host is told. Drawing and interaction stay. */
    void writeThrough(PageWrite write);

    void textEditorReturnKeyPressed(juce::TextEditor&) override;
    void textEditorEscapeKeyPressed(juce::TextEditor&) override;
    void textEditorFocusLost(juce::TextEditor&) override;
    void buttonClicked(juce::Button* button) override;

    /** The text drawn: the bound parameter's value text at its current value. */
    juce::String getDisplayedText() const;
    juce::TextEditor* getTextEditor() const { return textEditor.get(); }
    JSToggle* getMidiIcon() const { return midiIcon.get(); }
    bool isMidiLearnArmed() const { return midiLearnArmed; }
    bool wantsVelocity() const { return wantsMidiVelocity; }
    /** The display whose text entry was opened last, process-wide; null when none. */
    static VortanValueDisplay* getOpenValueDisplay();

protected:
    void closeTextEditor();
    /** Stores a normalised value the user gave: through the page's write when there is one,
        else straight into the parameter. */
    void storeUserValue(DSPParameter& target, float normalised);
    /** The value the first held note teaches (its number or velocity), -1 while none is held. */
    int takeLearnedValue();
    /** Stores a learned plain value; the validating form corrects it first. */
    virtual void storeLearnedValue(float plain);

    EnhancedImage* backgroundImage = nullptr;
    std::unique_ptr<juce::TextEditor> textEditor;
    PerformanceState* performanceState = nullptr;
    std::unique_ptr<JSToggle> midiIcon;
    bool midiLearnArmed = false;
    bool wantsMidiVelocity = false;
    std::unique_ptr<VortanBrowserLookAndFeel> textEditorLookAndFeel;
    juce::Font valueFont{16.0f};
    juce::Colour valueTextColour{0xFFFFFFFFu};
    PageWrite pageWrite;
};

class VortanValidatingValueDisplay : public VortanValueDisplay, public juce::Slider::Listener
{
public:
    VortanValidatingValueDisplay(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                                 const std::vector<DSPParameter*>& zoneParameters);
    ~VortanValidatingValueDisplay() override;

    static std::unique_ptr<juce::Component> create(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                                                   const std::vector<DSPParameter*>& parameters);

    void setValueFromParameter(float plainValue) override;
    void parameterChanged(const juce::String& id) override;
    void sliderValueChanged(juce::Slider* slider) override;
    void textEditorReturnKeyPressed(juce::TextEditor&) override;

    int getZoneKind() const { return zoneKind; }
    int getZoneField() const { return zoneField; }

protected:
    void storeLearnedValue(float plain) override;

private:
    /** The descriptor with "no_default_listener" set, so no slider listener writes by itself. */
    static juce::DynamicObject* withoutDefaultListener(juce::DynamicObject* descriptor);
    DSPParameter* edited() const;

    int zoneKind = 2;
    int zoneField = -1;
};

} // namespace zorv::vortan
