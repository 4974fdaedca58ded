#pragma once

// The base of the scripted controls that drag a parameter over its range, the knob (and the
// controls built on it) and the fader: the value shown as a frame of a sprite strip or by a
// handle picture, a range that may run the other way, the Alt-click reset, and the listener
// that writes the parameter when the value changes, the mouse wheel where the descriptor turns
// it on, and a fine drag while Shift is held.

#include "ui/runtime/JSControlBase.h"
#include "ui/runtime/JSListeners.h"
#include "ui/runtime/PluginEditorBase.h"

#include <memory>

namespace zorv::vortan
{

class JSRangeControl : public juce::Slider, public JSControlBase
{
public:
    ~JSRangeControl() override;

    bool wantsTextUpdates() override { return false; }
    void setValueFromParameter(float plainValue) override;
    void reloadImages() override;
    /** The framework's mapping, turned round for an inverted range. */
    double proportionOfLengthToValue(double proportion) override;
    double valueToProportionOfLength(double value) override;
    /** The framework's drag, moved by a tenth of the mouse's movement while Shift is held. */
    void mouseDrag(const juce::MouseEvent& event) override;
    /** The framework's wheel steps, inside a change gesture of their own when none is open. */
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;

    /** The share of the mouse's movement a drag follows while Shift is held. */
    static constexpr float kFineDragShare = 0.1f;

protected:
    /** Reads "alt_click_enabled"; the mouse wheel stays off until the descriptor turns it on. */
    JSRangeControl(PluginEditorBase* editor, juce::DynamicObject* descriptor, DSPParameter* parameter,
                   juce::Slider::SliderStyle style, juce::Slider::TextEntryBoxPosition textBox);

    /** Fetches the pictures the descriptor names. */
    virtual void loadImages() = 0;
    /** Value changes write the parameter from now on. */
    void writeParameterOnChange();
    /** Hands a press to the framework slider as the start of a drag that mouseDrag follows. */
    void startDrag(const juce::MouseEvent& event);

    bool inverted = false;
    bool altClickEnabled = true;
    EnhancedImage* spriteImage = nullptr;
    int frameCount = 0;
    EnhancedImage* handleImage = nullptr;
    std::unique_ptr<JSSliderListener> listener;

private:
    // The press the drag belongs to, the mouse's last position and where the framework is told
    // the mouse is, which Shift holds back.
    juce::Time dragPressTime;
    juce::Point<float> lastMousePosition, dragPosition;
};

} // namespace zorv::vortan
