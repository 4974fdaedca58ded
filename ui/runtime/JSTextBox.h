#pragma once

// The scripted free text field ("textbox"): no parameter; its text, colours, font and border
// come from the descriptor, and Return and Escape reach the components around it.

#include "ui/runtime/JSControlBase.h"

namespace zorv::vortan
{

class JSTextBox : public juce::TextEditor, public JSControlBase
{
public:
    JSTextBox(PluginEditorBase* editor, juce::DynamicObject* descriptor);

    bool wantsTextUpdates() override { return false; }
    bool validateProperties() override;
    void applyProperties() override;
};

} // namespace zorv::vortan
