#pragma once

// The state button ("state_trigger_button"): a push button that switches one UI state group
// to one fixed state. It draws a sprite frame, a state's picture with its text, its text
// alone, or the framework's text button; it binds no parameter.

#include "ui/runtime/JSControlBase.h"
#include "ui/runtime/JSListeners.h"
#include "ui/runtime/PluginEditorBase.h"

#include <memory>

namespace zorv::vortan
{

class JSButtonStateTrigger : public juce::TextButton, public JSControlBase
{
public:
    JSButtonStateTrigger(PluginEditorBase* editor, juce::DynamicObject* descriptor);
    ~JSButtonStateTrigger() override;

    bool wantsTextUpdates() override { return false; }
    void reloadImages() override;
    bool validateProperties() override;
    void applyProperties() override;

    void paintButton(juce::Graphics& g, bool over, bool down) override;

    /** The group and state a click sets (empty without a usable trigger). */
    const juce::String& getTriggerGroup() const { return triggerGroup; }
    const juce::String& getTriggerState() const { return triggerState; }
    juce::Justification getTextJustification() const { return textJustification; }

protected:
    juce::String identifier;
    int borderSize = 0;
    juce::Colour textColour{0xFF000000u};
    juce::Colour pressedTextColour{0x00000000u};
    juce::Colour disabledTextColour{0x00000000u};
    bool withoutBackground = false;
    EnhancedImage* idleImage = nullptr;
    EnhancedImage* pressedImage = nullptr;
    EnhancedImage* hoveredImage = nullptr;
    EnhancedImage* spriteImage = nullptr;
    int frameCount = 1;
    juce::Font buttonFont;
    juce::Justification textJustification{juce::Justification::centred};

private:
    juce::String triggerGroup, triggerState;
    std::unique_ptr<JSButtonStateTriggerListener> listener;
};

} // namespace zorv::vortan
