#pragma once

// The scripted two-state switch ("toggle"). It shows its state as one of up to four images, as
// a frame of a sprite strip drawn nine-sliced, as coloured text, or as the framework's tick
// box; a click writes the bound parameter (radio value when on, 0 when off), and the toggle
// can be one button of a radio group or drive a UI state group.

#include "ui/runtime/JSControlBase.h"
#include "ui/runtime/JSListeners.h"
#include "ui/runtime/NineSlice.h"
#include "ui/runtime/PluginEditorBase.h"

#include <memory>

namespace zorv::vortan
{

class JSToggle : public juce::ToggleButton,
                 public JSControlBase,
                 public NineSlice,
                 public StateGroupListener,
                 public ITimerCallback
{
public:
    JSToggle(PluginEditorBase* editor, juce::DynamicObject* descriptor, DSPParameter* parameter = nullptr);
    ~JSToggle() override;


    bool wantsTextUpdates() override { return false; }
    void setValueFromParameter(float plainValue) override;
    void reloadImages() override;
    void valueChangedByUser() override;
    juce::var getStateValue() override { return getToggleState(); }
    void setStateValue(const juce::var& value) override;
    bool validateProperties() override;
    void applyProperties() override;

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
    void mouseDown(const juce::MouseEvent& event) override;

    void uiStateChanged(const juce::String& group, const juce::String& state) override;
    void timerTick() override;

    /** The sprite frame painted for a state; -1 falls back to the off or on frame. */
    int spriteFrameFor(bool highlighted, bool down) const;

protected:
    EnhancedImage* onImage = nullptr;
    EnhancedImage* offImage = nullptr;
    EnhancedImage* onPressedImage = nullptr;
    EnhancedImage* offPressedImage = nullptr;
    EnhancedImage* spriteImage = nullptr;
    int frameCount = 2;
    int frameIndexOff = 0;
    int frameIndexOn = 1;
    int frameIndexPressed = -1;
    int frameIndexOverOn = -1;
    int frameIndexOverOff = -1;
    juce::Font toggleFont;
    int fontSize = 12;
    juce::Colour textColourOn{0xFF808080u}, textColourOff{0xFF808080u}, textColourPressed{0xFF808080u},
        textColourHovered{0xFF808080u};
    juce::String toggleText;
    bool valueInverted = false;
    std::unique_ptr<JSToggleListener> listener;
    float radioValue = 1.0f;
    bool hasRadioValue = false;
    bool listensToUIState = false;

private:
    void loadImages();
    bool displayedOn() const { return getToggleState() != valueInverted; }
};

} // namespace zorv::vortan
