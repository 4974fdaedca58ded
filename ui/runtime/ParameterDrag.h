#pragma once

// What the dragged parameter controls (the knob and its family, the slider) share: the range
// and step a parameter gives the framework slider, and the mouse conventions of a press and a
// release (right press: the context menu; Alt with a left press: the default value; any other
// press: a drag wrapped in one change gesture).

#include "ui/runtime/JSControlBase.h"

namespace zorv::vortan
{

/** The step between a parameter's values: (maximum - minimum) / (steps - 1), in single
    precision from the parameter's own range, for 2 to 199999 steps; 0 (continuous) otherwise.
    One step over a range would divide by zero, so such a parameter is continuous. */
float parameterInterval(const DSPParameter& parameter);

/** Sets the slider's range when it is not empty; an empty or reversed one keeps the framework's
    default range (the framework cannot hold it). */
void setSliderRange(juce::Slider& slider, double start, double end, double interval);

/** What a left press with Alt does where the control's Alt-click reset is off or on. */
enum class AltPress
{
    Resets,  // the parameter takes its default, without gesture or drag
    Ignored, // nothing happens
    Drags,   // as a press without Alt
};

/** A press on a dragged parameter control: a right press opens the control's context menu; an
    Alt press does what `alt` says; any other left press begins the change gesture. True when
    the press starts a drag, which the caller hands to the framework slider. */
bool pressStartsDrag(JSControlBase& control, const juce::MouseEvent& event, AltPress alt);

/** Any release ends the drag's gesture, Alt held or not, so the host always sees it closed. */
void releaseEndsDrag(JSControlBase& control);

} // namespace zorv::vortan
