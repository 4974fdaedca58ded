#pragma once

// The scripted rotary control ("knob"): a vertical drag changes its parameter, a sprite frame,
// a numbered image sequence or a horizontal handle shows the value, and the value text may be
// printed over it. It is also the base of the draggable displays, the momentary bar button and
// the wheels, which reuse its construction, image loading, painting and mouse handling.

#include "ui/runtime/JSRangeControl.h"

#include <vector>

namespace zorv::vortan
{

class JSKnob : public JSRangeControl, public ITimerCallback
{
public:
    JSKnob(PluginEditorBase* editor, juce::DynamicObject* descriptor, DSPParameter* parameter);
    ~JSKnob() override;

    bool validateProperties() override;
    void applyProperties() override;

    void paint(juce::Graphics& g) override;
    bool hitTest(int x, int y) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

    void timerTick() override;

    /** The sprite or sequence frame a value shows, held inside the strip. */
    int frameIndexFor(double value) const;

protected:
    double targetValue() const;
    void loadImages() override;

    float hitRadius = 0.0f;
    std::vector<EnhancedImage> frameImages;
    float smoothDrawFactor = 1.0f;
    double drawnValue = 0.0;
    bool jumpPending = true;
    bool mouseActionEnabled = true;
    bool displayValue = false;
    juce::Colour textColour{0xFF000000u};
    EnhancedImage* handlePressedImage = nullptr;
    juce::BorderSize<int> textInset;
};

} // namespace zorv::vortan
