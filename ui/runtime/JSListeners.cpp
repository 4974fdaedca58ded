/*
 * Works out a plain value from a widget event and passes it on. The parameter listeners go through
 * notify, which finds the control behind the widget, writes its parameter and then informs the
 * control; the next/previous listener calls the callback directly. The wheel listener stores into
 * the performance state instead. The action listener looks up the control's action name in one map
 * for presses and one for releases.
 */
#include "ui/runtime/JSListeners.h"

#include "ui/runtime/JSControlBase.h"

#include <cmath>

namespace zorv::vortan
{

void JSListenerBase::notify(juce::Component* widget, float value)
{
    // The widget must itself be a JSControlBase as well; others, and null, are ignored. A control
    // without a parameter is still told of the change.
    auto* control = dynamic_cast<JSControlBase*>(widget);
    if (control == nullptr) return;
    if (DSPParameter* p = control->getParameter(); p != nullptr && setParameter)
        setParameter(p->getProcessorIndex(), value);
    control->valueChangedByUser();
}

// Takes an optional sign, digits and one point, and stops at the first other character: "-.5"
// gives -0.5 and "1e3" gives 1.
bool JSValueInputListener::readLeadingNumber(const juce::String& text, double& number)
{
    const juce::String t = text.trimStart();
    int i = 0;
    const int n = t.length();
    if (i < n && (t[i] == '-' || t[i] == '+')) ++i;
    int digits = 0;
    while (i < n && juce::CharacterFunctions::isDigit(t[i])) ++i, ++digits;
    if (i < n && t[i] == '.')
    {
        ++i;
        while (i < n && juce::CharacterFunctions::isDigit(t[i])) ++i, ++digits;
    }
    // Digits on both sides of the point count together, so "5." and ".5" pass while "-" and "."
    // fail.
    if (digits == 0) return false;
    number = t.substring(0, i).getDoubleValue();
    // A very long row of digits can overflow to infinity, which is refused.
    return std::isfinite(number);
}

void JSValueInputListener::textEditorReturnKeyPressed(juce::TextEditor& editor)
{
    double number = 0.0;
    if (parameter != nullptr && readLeadingNumber(editor.getText(), number))
    {
        // Out-of-range input is pulled to the nearest limit: 12.5 in a range of 0 to 1 writes 1.
        const double clamped = juce::jlimit(static_cast<double>(parameter->getMinValue()),
                                            static_cast<double>(parameter->getMaxValue()), number);
        notify(&editor, static_cast<float>(clamped));
    }
    // Focus is given up even when the text held no number and nothing was written.
    juce::Component::unfocusAllComponents();
}

void JSToggleListener::buttonClicked(juce::Button* button)
{
    if (button == nullptr) return;
    if (button->getToggleState())
        notify(button, radioValue);
    else if (button->getRadioGroupId() == 0)
        notify(button, 0.0f);
}

void JSSliderListener::sliderValueChanged(juce::Slider* slider)
{
    if (slider != nullptr) notify(slider, static_cast<float>(slider->getValue()));
}

void JSSegmentedButtonListener::buttonClicked(juce::Button* button)
{
    if (const auto* source = dynamic_cast<const SegmentValueSource*>(button))
        notify(button, source->getCurrentSegmentValue());
}

void JSComboBoxListener::comboBoxChanged(juce::ComboBox* box)
{
    // Item ids start at 1 and values at the offset: id 3 with offset 0 writes 2.
    if (box != nullptr) notify(box, static_cast<float>(box->getSelectedId() - 1) + valueOffset);
}

void JSNextPrevButtonListener::buttonClicked(juce::Button* clicked)
{
    // The first button clicked is kept for all later clicks, so one listener serves one button.
    if (button == nullptr) button = clicked;
    const auto* control = dynamic_cast<const JSControlBase*>(button);
    const auto* source = dynamic_cast<const SteppedValueSource*>(button);
    // At least two steps are needed, or the division below would be by zero.
    if (control == nullptr || control->getParameter() == nullptr || source == nullptr || stepCount < 2 ||
        !setParameter)
        return;
    // Range 0 to 10 with 11 steps gives a step of 1. Stepping past an end wraps to the other: 10
    // forwards gives 0, and 0 backwards gives 10.
    const float step = (maximum - minimum) / static_cast<float>(stepCount - 1);
    float v = source->getCurrentValue();
    if (backwards != 0)
    {
        v -= step;
        if (v < minimum) v = maximum;
    }
    else
    {
        v += step;
        if (v > maximum) v = minimum;
    }
    setParameter(control->getParameter()->getProcessorIndex(), v);
}

void JSPitchAndModListener::sliderValueChanged(juce::Slider* slider)
{
    if (slider == nullptr) return;
    const float v = static_cast<float>(slider->getValue());
    switch (wheelKind)
    {
    case WheelKind::PitchBendUp: performance.pitchRequest.store(v); break;
    case WheelKind::PitchBendDown: performance.pitchRequest.store(-v); break;
    // Maps 0..1 to -1..1, so 0.5 is the centre and 0.75 gives 0.5.
    case WheelKind::PitchBendWheel: performance.pitchRequest.store(v * 2.0f - 1.0f); break;
    case WheelKind::ModWheel: performance.modRequest.store(v); break;
    case WheelKind::Ribbon:
        // Converting a NaN or infinity to int is undefined, hence the check; fractions are cut
        // off.
        if (std::isfinite(v)) performance.setControllerValue(targetCc, static_cast<int>(v));
        break;
    }
}

void JSActionListener::registerAction(const juce::String& name, Action function, int phase)
{
    (phase == 1 ? mouseDownActions : mouseUpActions)[name] = std::move(function);
}

void JSActionListener::run(const std::map<juce::String, Action>& actions, juce::Component* component)
{
    auto* control = dynamic_cast<JSControlBase*>(component);
    if (control == nullptr || control->getActionObject() == nullptr) return;
    const juce::String name = control->getActionObject()->getProperty("name").toString();
    const auto found = actions.find(name);
    // An unknown name does nothing, and the second test avoids calling an empty function, which
    // would throw.
    if (found != actions.end() && found->second) found->second(control, control->getActionObject());
}

void JSActionListener::runPressed(const juce::MouseEvent& event, const std::map<juce::String, Action>& actions)
{
    juce::Component* c = event.eventComponent;
    if (c == nullptr) return;
    const juce::Point<int> p = event.getPosition();
    // A release outside the control does not run its action. The edges are strict: a width of 100
    // accepts x from 1 to 99.
    if (p.x > 0 && p.x < c->getWidth() && p.y > 0 && p.y < c->getHeight()) run(actions, c);
}

void JSActionListener::mouseDown(const juce::MouseEvent& event)
{
    runPressed(event, mouseDownActions);
}

void JSActionListener::mouseUp(const juce::MouseEvent& event)
{
    runPressed(event, mouseUpActions);
}

void JSActionListener::comboBoxChanged(juce::ComboBox* box)
{
    // A selection has no separate press and release, so both phases run, the press actions first.
    // Slider changes do the same.
    run(mouseDownActions, box);
    run(mouseUpActions, box);
}

void JSActionListener::sliderValueChanged(juce::Slider* slider)
{
    run(mouseDownActions, slider);
    run(mouseUpActions, slider);
}

void OpenURLMouseListener::mouseUp(const juce::MouseEvent&)
{
    if (url == nullptr) return;
    // An empty launch function counts as a failure and leads to the message.
    if (launch && launch(*url)) return;
    juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon, "VORTAN",
                                           "Could not open " + url->toString(true));
}

} // namespace zorv::vortan
