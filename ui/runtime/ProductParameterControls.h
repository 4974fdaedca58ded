#pragma once

// Product controls bound to sound parameters: the level bar of each track entry, the effect
// type selector grouped by effect category, the LFO shape graph, the HPF intensity knob that
// is greyed out unless its filter stage exists, and the assignable realtime knobs and switches
// whose own menus choose what they control.

#include "ui/runtime/EngineAccess.h"
#include "ui/runtime/JSControlBase.h"
#include "ui/runtime/JSKnob.h"
#include "ui/runtime/JSToggle.h"

#include <memory>
#include <vector>

namespace zorv::vortan
{

/** The thin level bar ("vortan_meter"), polling its meter parameter every 50 ms. */
class VortanLevelMeter : public juce::Component, public JSControlBase, public juce::Timer
{
public:
    VortanLevelMeter(PluginEditorBase* editor, juce::DynamicObject* descriptor, DSPParameter* parameter);
    ~VortanLevelMeter() override;

    static std::unique_ptr<juce::Component> create(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                                                   DSPParameter* parameter);

    bool wantsTextUpdates() override { return false; }
    void applyProperties() override;
    void paint(juce::Graphics& g) override;
    void timerCallback() override;

    int getMeterChannel() const { return meterChannel; }
    float getShownLevel() const { return shownLevel; }
    /** Repaints asked for since construction: an unchanged level asks for none. */
    int getRepaintRequests() const { return repaintRequests; }

    static constexpr juce::uint32 kBarColour = 0xFF52BEFF;

private:
    int meterChannel = 0;
    float shownLevel = 0.0f;
    int repaintRequests = 0;
};

/** The effect type selector ("effect_combobox"): "No Effect" and one submenu per category. */
class VortanEffectCombobox : public juce::ComboBox, public JSControlBase
{
public:
    VortanEffectCombobox(PluginEditorBase* editor, juce::DynamicObject* descriptor, DSPParameter* parameter);
    ~VortanEffectCombobox() override;

    static std::unique_ptr<juce::Component> create(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                                                   DSPParameter* parameter);

    bool wantsTextUpdates() override { return false; }
    void setValueFromParameter(float plainValue) override;
    void valueChangedByUser() override;
    bool validateProperties() override { return hasPosition() && hasSize(); }
    void applyProperties() override;

private:
    std::unique_ptr<JSComboBoxListener> listener;
};

/** The LFO shape graph ("wave_form_view"), drawn from the engine's points of the shape. */
class LFOWaveFormView : public juce::Component, public JSControlBase
{
public:
    LFOWaveFormView(PluginEditorBase* editor, juce::DynamicObject* descriptor, DSPParameter* parameter);

    static std::unique_ptr<juce::Component> create(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                                                   DSPParameter* parameter);

    bool wantsTextUpdates() override { return false; }
    void setValueFromParameter(float) override { repaint(); }
    bool validateProperties() override { return hasPosition() && hasSize(); }
    void applyProperties() override;
    void paint(juce::Graphics& g) override;

    int getTimbreIndex() const { return timbreIndex; }
    int getOscIndex() const { return oscIndex; }
    int getLfoIndex() const { return lfoIndex; }
    /** The points the view draws now, in the view's own coordinates. */
    std::vector<juce::Point<float>> currentPoints() const;

    static constexpr juce::uint32 kGround = 0xFF151516, kDots = 0xFF29292B, kCurve = 0xFF6DC3EA;

private:
    int timbreIndex = 0;
    int oscIndex = 0;
    int lfoIndex = 0;
    VortanLibrary* engine = nullptr;
};

/** "HPF INT": a bipolar knob of parameter 0 with its caption, enabled while parameter 1 is 1. */
class HpfKnob : public juce::Component, public JSControlBase
{
public:
    HpfKnob(PluginEditorBase* editor, juce::DynamicObject* descriptor, const std::vector<DSPParameter*>& parameters);

    static std::unique_ptr<juce::Component> create(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                                                   const std::vector<DSPParameter*>& parameters);

    bool wantsTextUpdates() override { return false; }
    void parameterChanged(const juce::String& id) override;
    void applyProperties() override;

    juce::Component* getKnob() const { return knob.get(); }
    juce::Label& getCaption() { return caption; }
    bool isHpfEnabled() const { return hpfEnabled; }

private:
    void applyEnabledLook();

    std::unique_ptr<juce::Component> knob;
    juce::Label caption;
    bool hpfEnabled = false;
};

/** The ids the assign menus give their own items: far above the MIDI-learn items the editor
    numbers after them, so that both sets reach their handlers. */
constexpr int kAssignMenuIdBase = 1000;

class AssignableKnob : public JSKnob
{
public:
    AssignableKnob(PluginEditorBase* editor, juce::DynamicObject* descriptor, const std::vector<DSPParameter*>& parameters);

    static std::unique_ptr<juce::Component> create(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                                                   const std::vector<DSPParameter*>& parameters);

    void addContextMenuItems(juce::PopupMenu& menu) override;
    bool handleContextMenuResult(int id) override;

private:
    DSPParameter* assignParameter = nullptr;
};

class AssignableMomentaryToggle : public JSToggle
{
public:
    AssignableMomentaryToggle(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                              const std::vector<DSPParameter*>& parameters);

    static std::unique_ptr<juce::Component> create(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                                                   const std::vector<DSPParameter*>& parameters);

    void addContextMenuItems(juce::PopupMenu& menu) override;
    bool handleContextMenuResult(int id) override;
    void mouseUp(const juce::MouseEvent& event) override;

private:
    bool isMomentary() const;

    DSPParameter* modeParameter = nullptr;
    DSPParameter* assignParameter = nullptr;
};

} // namespace zorv::vortan
