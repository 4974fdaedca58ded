#pragma once

// The standard small controls that the arpeggio pattern editor and the drum kit editor place
// in their own components, by kind, through the product's control builders, with the
// parameter's current value shown at once. Whatever type a build has not registered is not
// made (null), and the editors skip the missing control.

#include "plugin/DSPParameter.h"
#include "ui/runtime/JSControlBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace zorv::vortan
{

class PluginEditorBase;

enum class ChildControl
{
    ValueDisplay,         // width × 28
    KeyValueDisplay,      // width × 28, not learning velocity
    VelocityValueDisplay, // width × 28, learning the velocity of the next held note
    ComboBox,             // width × 28
    Checkbox,             // sized by its image
    Knob,                 // sized by its image
    BipolarKnob,          // sized by its image
    Slider                // width × 16
};

/** The control of a kind at (x, y) in parent (may be null), bound to parameter; null when the
    build has no such control type. */
std::unique_ptr<juce::Component> makeChildControl(ChildControl kind, PluginEditorBase& editor, int x, int y,
                                                  int width, DSPParameter& parameter, juce::Component* parent);

/** The control as a scripted control with one bound parameter, or null. */
JSControlBase* singleParameterControl(juce::Component* control);

/** Hands a child control its parameter's current value the way the control shows it: the
    value text to a control that shows texts, else the plain value. */
void pushParameterValue(JSControlBase& control);

} // namespace zorv::vortan
