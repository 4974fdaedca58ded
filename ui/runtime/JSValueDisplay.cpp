/*
 * Shows one parameter in a label, as its name or as its value with the unit. The constructor fills
 * in the value at once; applyProperties may then switch to the name and writes the text again.
 * Later texts arrive through setTextFromParameter, which makes the same choice each time.
 */
#include "ui/runtime/JSValueDisplay.h"

#include "ui/runtime/PluginEditorBase.h"

namespace zorv::vortan
{

JSValueDisplay::JSValueDisplay(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn, DSPParameter* parameterIn)
    : JSControlBase(editorIn, descriptorIn, parameterIn)
{
    if (parameterIn != nullptr) setTextFromParameter(parameterIn->getCurrentValueText());
}

void JSValueDisplay::setTextFromParameter(const juce::String& valueText)
{
    if (parameter == nullptr) return;
    if (showParamName)
    {
        // In name mode the incoming value text is ignored, so updates leave the name standing.
        setText(parameter->getFullName(), juce::dontSendNotification);
        return;
    }
    const juce::String& unit = parameter->getUnitLabel();
    // A value text of "3.5" with the unit "dB" shows as "3.5 dB"; without a unit no trailing blank
    // is added.
    setText(unit.isEmpty() ? valueText : valueText + " " + unit, juce::dontSendNotification);
}

void JSValueDisplay::applyProperties()
{
    juce::DynamicObject* d = descriptor.get();
    if (d->hasProperty("font") && getEditor() != nullptr)
    {
        juce::Font chosen = getEditor()->getFont(d->getProperty("font").toString());
        // font_size counts only together with font.
        if (d->hasProperty("font_size")) chosen.setHeight(static_cast<float>(d->getProperty("font_size")));
        setFont(getAdjustedFont(chosen));
    }
    if (d->hasProperty("textColor"))
        setColour(juce::Label::textColourId, parseColour(d->getProperty("textColor").toString()));
    if (d->getProperty("textAlign").toString() == "center") setJustificationType(juce::Justification::centred);
    if (d->hasProperty("show_param_name"))
    {
        showParamName = static_cast<bool>(d->getProperty("show_param_name"));
        // The current value text, so a display that shows values keeps its value rather than
        // only the unit until the parameter next changes.
        setTextFromParameter(parameter != nullptr ? parameter->getCurrentValueText() : juce::String());
    }
    if (d->hasProperty("intercepts_mouse_clicks"))
    {
        const bool clicks = static_cast<bool>(d->getProperty("intercepts_mouse_clicks"));
        setInterceptsMouseClicks(clicks, clicks);
    }
    // A scale of 1 stops the label from squeezing long text horizontally to fit.
    setMinimumHorizontalScale(1.0f);
    setBounds(d->getProperty("x"), d->getProperty("y"), d->getProperty("width"), d->getProperty("height"));
}

} // namespace zorv::vortan
