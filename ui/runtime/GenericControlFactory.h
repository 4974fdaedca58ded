#pragma once

// The factory of a single-parameter control type: the control made from the call's arguments
// and initialised from its descriptor, as every registered factory must.

#include "ui/runtime/ControlTypeRegistry.h"

#include <memory>

namespace zorv::vortan
{

template <typename Control>
std::unique_ptr<juce::Component> createInitialisedControl(PluginEditorBase* editor, juce::DynamicObject* descriptor,
                                                          DSPParameter* parameter)
{
    auto control = std::make_unique<Control>(editor, descriptor, parameter);
    control->initialise();
    return control;
}

/** The same for a control that binds no parameter, even when the script names one. */
template <typename Control>
std::unique_ptr<juce::Component> createInitialisedUnboundControl(PluginEditorBase* editor,
                                                                 juce::DynamicObject* descriptor, DSPParameter*)
{
    auto control = std::make_unique<Control>(editor, descriptor);
    control->initialise();
    return control;
}

} // namespace zorv::vortan
