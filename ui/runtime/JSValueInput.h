#pragma once

// The scripted number field of one parameter ("value_input"): typing is held to digits (a sign
// or decimal point where the range and the value type allow) and to the length of the range's
// ends; Return writes the number, limited to the parameter's range.

#include "ui/runtime/JSControlBase.h"
#include "ui/runtime/JSListeners.h"

#include <memory>

namespace zorv::vortan
{

/** Lets through what a number of the range may hold. */
class JSValueInputFilter : public juce::TextEditor::InputFilter
{
public:
    JSValueInputFilter(int maxLengthIn, juce::String allowedCharactersIn)
        : maxLength(maxLengthIn), allowedCharacters(std::move(allowedCharactersIn))
    {
    }

    juce::String filterNewText(juce::TextEditor& editor, const juce::String& newInput) override;

    const int maxLength;
    const juce::String allowedCharacters;
};

class JSValueInput : public juce::TextEditor, public JSControlBase
{
public:
    JSValueInput(PluginEditorBase* editor, juce::DynamicObject* descriptor, DSPParameter* parameter);
    ~JSValueInput() override;

    bool wantsTextUpdates() override { return false; }
    void setValueFromParameter(float plainValue) override;
    void applyProperties() override;

    /** 0 integer, 1 float. */
    int getValueType() const { return valueType; }
    const JSValueInputFilter* getFilter() const { return dynamic_cast<const JSValueInputFilter*>(getInputFilter()); }

protected:
    int valueType = 0;
    juce::var minimumValue, maximumValue;

private:
    std::unique_ptr<JSValueInputListener> listener;
};

} // namespace zorv::vortan
