#pragma once

// The scripted step buttons ("next_button", "previous_button"): each click moves the bound
// parameter one step up or down, wrapping around at the ends of its range. The button shows a
// three-state sprite (normal, hovered, pressed), a picture, or its text ("<" or ">").

#include "ui/runtime/JSControlBase.h"
#include "ui/runtime/JSListeners.h"
#include "ui/runtime/PluginEditorBase.h"

#include <memory>

namespace zorv::vortan
{

class JSNextPrevButton : public JSControlBase, public juce::TextButton, public SteppedValueSource
{
public:
    JSNextPrevButton(PluginEditorBase* editor, juce::DynamicObject* descriptor, DSPParameter* parameter,
                     bool previous);
    ~JSNextPrevButton() override;

    bool wantsTextUpdates() override { return false; }
    void setValueFromParameter(float plainValue) override { currentValue = plainValue; }
    void reloadImages() override;
    bool validateProperties() override;
    void applyProperties() override;

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

    /** The value a click steps from: the last one the editor pushed, or before the first push
        the parameter's value when the button was made. */
    float getCurrentValue() const override { return currentValue; }
    /** The sprite frame of a state: 2 pressed, 1 hovered, 0 otherwise, held inside the strip. */
    int spriteFrameFor(bool highlighted, bool down) const;

protected:
    bool isPrevious;
    float minimumValue = 0.0f;
    float maximumValue = 0.0f;
    float currentValue = 0.0f;
    int stepCount = 0;
    EnhancedImage* image = nullptr;
    EnhancedImage* pressedImage = nullptr;
    EnhancedImage* spriteImage = nullptr;
    int frameCount = 1;

private:
    std::unique_ptr<JSNextPrevButtonListener> listener;
};

/** The two registered directions. */
class JSNextButton : public JSNextPrevButton
{
public:
    JSNextButton(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn, DSPParameter* parameterIn)
        : JSNextPrevButton(editorIn, descriptorIn, parameterIn, false)
    {
    }
};

class JSPreviousButton : public JSNextPrevButton
{
public:
    JSPreviousButton(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn, DSPParameter* parameterIn)
        : JSNextPrevButton(editorIn, descriptorIn, parameterIn, true)
    {
    }
};

} // namespace zorv::vortan
