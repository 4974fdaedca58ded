#pragma once

// The scripted read-only readout of one parameter ("value_display"): its value text with the
// unit, or its name.

#include "ui/runtime/JSControlBase.h"

namespace zorv::vortan
{

class JSValueDisplay : public juce::Label, public JSControlBase
{
public:
    JSValueDisplay(PluginEditorBase* editor, juce::DynamicObject* descriptor, DSPParameter* parameter);

    bool wantsTextUpdates() override { return true; }
    void setTextFromParameter(const juce::String& valueText) override;
    void applyProperties() override;

protected:
    bool showParamName = false;
};

} // namespace zorv::vortan
