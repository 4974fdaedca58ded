#include "ui/runtime/JSValueInput.h"

#include "ui/runtime/PluginEditorBase.h"

#include <cmath>

namespace zorv::vortan
{

namespace
{
/** A range end as the field shows it: truncated to an integer, sign included. */
juce::String wholeNumberText(double value)
{
    return std::isfinite(value) ? juce::String(static_cast<juce::int64>(value)) : juce::String("0");
}
} // namespace

juce::String JSValueInputFilter::filterNewText(juce::TextEditor& editor, const juce::String& newInput)
{
    if (newInput == "-" && editor.getCaretPosition() != 0) return {};
    // What stays of the text besides the input: a selection is replaced, so a full field whose
    // text is selected takes a new number.
    const int kept = editor.getTotalNumChars() - editor.getHighlightedRegion().getLength();
    if (newInput.containsOnly(allowedCharacters) && kept + newInput.length() <= maxLength) return newInput;
    return {};
}

JSValueInput::JSValueInput(PluginEditorBase* editorIn, juce::DynamicObject* descriptorIn, DSPParameter* parameterIn)
    : juce::TextEditor(juce::String()), JSControlBase(editorIn, descriptorIn, parameterIn)
{
    if (parameterIn != nullptr)
    {
        minimumValue = parameterIn->getMinValue();
        maximumValue = parameterIn->getMaxValue();
        setText(parameterIn->getTextForValue(parameterIn->getDefaultValue()), false);
    }
    listener = std::make_unique<JSValueInputListener>(
        editorIn != nullptr ? editorIn->makeSetParameterCallback() : JSListenerBase::SetParameter(), parameterIn);
    addListener(listener.get());
}

JSValueInput::~JSValueInput()
{
    removeListener(listener.get());
}

void JSValueInput::setValueFromParameter(float plainValue)
{
    setText(wholeNumberText(plainValue), true);
}

void JSValueInput::applyProperties()
{
    juce::DynamicObject* d = descriptor.get();
    // Any type but "float" counts as integer: its characters are the integer ones.
    valueType = d->getProperty("value_type").toString() == "float" ? 1 : 0;

    setMultiLine(false, true);
    const double minimum = minimumValue, maximum = maximumValue;
    const int maxLength = std::max(wholeNumberText(minimum).length(), wholeNumberText(maximum).length());
    juce::String allowed = valueType == 1 ? ".0123456789" : "0123456789";
    if (minimum < 0.0) allowed = "-" + allowed;
    setInputFilter(new JSValueInputFilter(maxLength, allowed), true);

    setBounds(d->getProperty("x"), d->getProperty("y"), d->getProperty("width"), d->getProperty("height"));
}

} // namespace zorv::vortan
