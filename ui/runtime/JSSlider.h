#pragma once

// The scripted linear fader ("slider"): it binds one parameter, moves vertically or
// horizontally, and is drawn by its own look-and-feel, as a frame of a sprite strip or as a
// handle image over the background; it can jump to a fixed value when released. Its range,
// gestures and Alt-click reset are those of the knob.

#include "ui/runtime/JSRangeControl.h"

namespace zorv::vortan
{

class JSSlider : public JSRangeControl
{
public:
    JSSlider(PluginEditorBase* editor, juce::DynamicObject* descriptor, DSPParameter* parameter);
    ~JSSlider() override;

    bool validateProperties() override;
    void applyProperties() override;

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    double proportionOfLengthToValue(double proportion) override;
    double valueToProportionOfLength(double value) override;

    /** The sprite frame a value shows (inversion applied), held inside the strip. */
    int frameIndexFor(double value) const;
    /** Where the handle image is drawn for the current value, in local logical pixels. */
    juce::Rectangle<int> handleBounds() const;

protected:
    /** The framework's layout with the track's length and start from the descriptor. */
    class Layout : public juce::LookAndFeel_V2
    {
    public:
        juce::Slider::SliderLayout getSliderLayout(juce::Slider& slider) override;
    };

    void loadImages() override;
    /** The proportion 0..1 of the current value inside the range, inversion applied. */
    double shownProportion() const;

    bool sizeGiven = false;
    bool offsetGiven = false;
    int sliderSize = 0;
    int sliderOffset = 0;
    double snapValue = -1.0;
    int handleYOffset = 0;
    bool snapsOnMouseUp = false;
    bool isHorizontal = false;

private:
    Layout layout;
};

} // namespace zorv::vortan
