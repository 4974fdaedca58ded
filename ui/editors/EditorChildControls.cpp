/*
 * Creates a small control of the requested kind through the matching builder, and moves parameter
 * values into such controls.
 */
#include "ui/editors/EditorChildControls.h"

#include "ui/runtime/ControlBuilders.h"

namespace zorv::vortan
{

std::unique_ptr<juce::Component> makeChildControl(ChildControl kind, PluginEditorBase& editor, int x, int y, int width,
                                                  DSPParameter& parameter, juce::Component* parent)
{
    std::unique_ptr<juce::Component> control;
    // There is no default case: a kind added to the enum needs its own case here, or the result
    // stays null.
    switch (kind)
    {
    case ChildControl::ValueDisplay: control = makeValueDisplay(&editor, x, y, width, &parameter, parent); break;
    case ChildControl::KeyValueDisplay:
        control = makeKeyValueDisplay(&editor, x, y, width, false, &parameter, parent);
        break;
    case ChildControl::VelocityValueDisplay:
        control = makeKeyValueDisplay(&editor, x, y, width, true, &parameter, parent);
        break;
    case ChildControl::ComboBox: control = makeComboBox(&editor, x, y, width, &parameter, parent); break;
    case ChildControl::Checkbox: control = makeCheckbox(&editor, x, y, &parameter, parent); break;
    case ChildControl::Knob: control = makeKnob(&editor, x, y, &parameter, parent); break;
    case ChildControl::BipolarKnob: control = makeBipolarKnob(&editor, x, y, &parameter, parent); break;
    case ChildControl::Slider: control = makeSlider(&editor, x, y, width, &parameter, parent); break;
    }
    // A control that was not made passes through: singleParameterControl answers null, the push is
    // skipped and null is returned.
    if (JSControlBase* base = singleParameterControl(control.get())) pushParameterValue(*base);
    return control;
}

// Accepts null, since dynamic_cast of a null pointer gives null; a non-null result is sure to have
// a parameter.
JSControlBase* singleParameterControl(juce::Component* control)
{
    auto* base = dynamic_cast<JSControlBase*>(control);
    return base != nullptr && base->getParameter() != nullptr ? base : nullptr;
}

// The control itself decides which setter is used, so callers need not know its kind. Without a
// parameter nothing happens.
void pushParameterValue(JSControlBase& control)
{
    DSPParameter* parameter = control.getParameter();
    if (parameter == nullptr) return;
    if (control.wantsTextUpdates())
        control.setTextFromParameter(parameter->getCurrentValueText());
    else
        control.setValueFromParameter(parameter->getPlainValue());
}

} // namespace zorv::vortan
