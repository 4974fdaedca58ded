/*
 * Turns a parameter's step count and range into slider settings, and a press and release into a
 * begun and an ended change gesture; pressStartsDrag() tells its caller whether to pass the press
 * on.
 */
#include "ui/runtime/ParameterDrag.h"

namespace zorv::vortan
{

float parameterInterval(const DSPParameter& parameter)
{
    const int steps = parameter.getStepCount();
    if (steps < 2 || steps > 199999) return 0.0f;
    // A range of 0 to 10 in 11 steps gives 10 / 10 = 1.
    return (parameter.getMaxValue() - parameter.getMinValue()) / static_cast<float>(steps - 1);
}

void setSliderRange(juce::Slider& slider, double start, double end, double interval)
{
    if (end > start) slider.setRange(start, end, interval);
}

bool pressStartsDrag(JSControlBase& control, const juce::MouseEvent& event, AltPress alt)
{
    if (event.mods.isRightButtonDown() || (event.mods.isAltDown() && alt == AltPress::Resets))
    {
        control.handleMenuOrResetPress(event);
        return false;
    }
    if (event.mods.isAltDown() && alt == AltPress::Ignored) return false;
    control.beginGesture();
    return true;
}

void releaseEndsDrag(JSControlBase& control)
{
    if (control.isGestureActive()) control.endGesture();
}

} // namespace zorv::vortan
