#pragma once

// The scripted rotary control ("knob"): a vertical drag changes its parameter, a sprite frame,
// a numbered image sequence or a horizontal handle shows the value, and the value text may be
// printed over it. It is also the base of the draggable displays, the momentary bar button and
// the wheels, which reuse its construction, image loading, painting and mouse handling.

#include "ui/runtime/JSControlBase.h"
#include "ui/runtime/JSListeners.h"
#include "ui/runtime/PluginEditorBase.h"

#include <memory>
#include <vector>

namespace zorv::vortan
{

class JSKnob : public juce::Slider, public JSControlBase, public ITimerCallback
{
public:
    JSKnob(PluginEditorBase* editor, juce::DynamicObject* descriptor, DSPParameter* parameter);
    ~JSKnob() override;

    bool wantsTextUpdates() override { return false; }
    void setValueFromParameter(float plainValue) override;
    void reloadImages() override;
    bool validateProperties() override;
    void applyProperties() override;

    void paint(juce::Graphics& g) override;
    bool hitTest(int x, int y) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    double proportionOfLengthToValue(double proportion) override;
    double valueToProportionOfLength(double value) override;

    void timerTick() override;

    /** The sprite or sequence frame a value shows, held inside the strip. */
    int frameIndexFor(double value) const;

protected:
    double targetValue() const;
    void loadImages();

    bool inverted = false;
    float hitRadius = 0.0f;
    EnhancedImage* spriteImage = nullptr;
    std::vector<EnhancedImage> frameImages;
    int frameCount = 0;
    float smoothDrawFactor = 1.0f;
    double drawnValue = 0.0;
    bool jumpPending = true;
    bool mouseActionEnabled = true;
    bool altClickEnabled = true;
    bool displayValue = false;
    juce::Colour textColour{0xFF000000u};
    EnhancedImage* handleImage = nullptr;
    EnhancedImage* handlePressedImage = nullptr;
    juce::BorderSize<int> textInset;
    std::unique_ptr<JSSliderListener> listener;
};

} // namespace zorv::vortan
