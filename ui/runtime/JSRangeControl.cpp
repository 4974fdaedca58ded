/*
 * Joins a framework slider to one parameter in both directions. The user's moves reach the
 * parameter through the listener that writeParameterOnChange attaches; values pushed by the editor
 * enter silently through setValueFromParameter. A drag must begin in startDrag, which records the
 * press that mouseDrag then follows.
 */
#include "ui/runtime/JSRangeControl.h"

namespace zorv::vortan
{

JSRangeControl::JSRangeControl(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn, DSPParameter* parameterIn,
                               juce::Slider::SliderStyle style, juce::Slider::TextEntryBoxPosition textBox)
    : juce::Slider(style, textBox), JSControlBase(editorIn, descriptorIn, parameterIn)
{
    if (hasDescriptorProperty("alt_click_enabled"))
        altClickEnabled = static_cast<bool>(getDescriptorProperty("alt_click_enabled"));
    setScrollWheelEnabled(false);
}

JSRangeControl::~JSRangeControl()
{
    // The listener is a member and dies before the slider base, so it is detached first.
    if (listener != nullptr) removeListener(listener.get());
    if (editor != nullptr) editor->removeImageControl(this);
}

void JSRangeControl::writeParameterOnChange()
{
    listener = std::make_unique<JSSliderListener>(editor != nullptr ? editor->makeSetParameterCallback()
                                                                    : JSListenerBase::SetParameter());
    addListener(listener.get());
}

void JSRangeControl::setValueFromParameter(float plainValue)
{
    // Silent, or the parameter's own value would be written back to it through the listener.
    setValue(plainValue, juce::dontSendNotification);
}

void JSRangeControl::reloadImages()
{
    loadImages();
    repaint();
}

void JSRangeControl::startDrag(const juce::MouseEvent& event)
{
    dragPressTime = event.mouseDownTime;
    lastMousePosition = dragPosition = event.position;
    juce::Slider::mouseDown(event);
}

void JSRangeControl::mouseDrag(const juce::MouseEvent& event)
{
    // A press that startDrag did not record has no valid last position here, so its drag goes to
    // the framework unchanged.
    if (event.mouseDownTime != dragPressTime)
    {
        juce::Slider::mouseDrag(event);
        return;
    }
    const juce::Point<float> moved = event.position - lastMousePosition;
    lastMousePosition = event.position;
    // Only the movement is scaled: 50 pixels with Shift count as 5, and pressing or releasing
    // Shift during a drag causes no jump.
    dragPosition += event.mods.isShiftDown() ? moved * kFineDragShare : moved;
    juce::Slider::mouseDrag(event.withNewPosition(dragPosition));
}

void JSRangeControl::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // The host sees a wheel step as one change, as it sees a drag.
    const bool ownGesture = isScrollWheelEnabled() && isEnabled() && !isGestureActive();
    if (ownGesture) beginGesture();
    juce::Slider::mouseWheelMove(event, wheel);
    if (ownGesture) endGesture();
}

double JSRangeControl::proportionOfLengthToValue(double proportion)
{
    return juce::Slider::proportionOfLengthToValue(inverted ? 1.0 - proportion : proportion);
}

double JSRangeControl::valueToProportionOfLength(double value)
{
    const double p = juce::Slider::valueToProportionOfLength(value);
    return inverted ? 1.0 - p : p;
}

} // namespace zorv::vortan
