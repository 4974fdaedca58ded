#include "ui/runtime/JSPSButton.h"

#include <cmath>

namespace zorv::vortan
{

JSPSButton::JSPSButton(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn, DSPParameter* parameterIn)
    : JSKnob(editorIn, descriptorIn, parameterIn)
{
    setColour(juce::Slider::backgroundColourId, juce::Colour(kBarColour));
}

int JSPSButton::barHeight() const
{
    const double end = getMaximum();
    if (!(end > 0.0)) return 0;
    const double height = static_cast<double>(getHeight());
    const double d = std::floor(height / 100.0 * (getValue() * 100.0 / end));
    return static_cast<int>(juce::jlimit(0.0, height, std::isfinite(d) ? d : 0.0));
}

void JSPSButton::paint(juce::Graphics& g)
{
    if (spriteImage != nullptr)
    {
        JSKnob::paint(g);
        return;
    }
    g.setColour(juce::Colour(kBarColour));
    g.drawRect(getLocalBounds(), 1);
    const int d = barHeight();
    g.fillRect(0, getHeight() - d, getWidth(), d);
}

void JSPSButton::mouseUp(const juce::MouseEvent& event)
{
    // The return to 0 is written before the drag's gesture closes, so the host records it as
    // part of the same touch. After an Alt-click reset the slider may already stand at 0
    // while the parameter does not: then the listener writes the 0 all the same.
    if (!mouseActionEnabled) return;
    const double zero = juce::jlimit(getMinimum(), getMaximum(), 0.0);
    if (getValue() != zero)
        setValue(zero, juce::sendNotificationSync);
    else if (listener != nullptr)
        listener->sliderValueChanged(this);
    JSKnob::mouseUp(event);
}

} // namespace zorv::vortan
