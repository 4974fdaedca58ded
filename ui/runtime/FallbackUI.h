#pragma once

// The plain UI an editor generates when its scripts bind no control to any parameter: a grid of
// one cell per parameter (a knob, slider or switch, the value text and the name), twelve cells
// to a row, and a footer with the version. The layout is made here as descriptors; the editor
// creates the controls through the control-type registry and binds them.

#include "plugin/DSPParameter.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace zorv::vortan
{

/** One control of the generated UI: its registered type, its descriptor and the parameter it
    is made with and bound to (null for the footer). */
struct FallbackControl
{
    juce::String type;
    juce::DynamicObject::Ptr descriptor;
    DSPParameter* parameter = nullptr;
};

struct FallbackLayout
{
    std::vector<FallbackControl> controls;
    int width = 0;
    int height = 0;
};

/** The right-hand footer text. */
extern const char* const kFallbackFooterNote;

/** The cells of the parameters in the order given (the processor's index order), then the two
    footer labels, and the editor size that holds them (at least 952 by 576). */
FallbackLayout layOutFallbackUI(const std::vector<DSPParameter*>& parameters);

} // namespace zorv::vortan
