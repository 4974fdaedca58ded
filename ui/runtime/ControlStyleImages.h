#pragma once

// The three control-style images the generated parameter UI draws with (a knob strip, a
// two-frame switch and a slider strip), by folded key. They are copied into the image cache
// before that UI is built; the skin's own images live in the resource registry.

#include "plugin/ResourceRegistry.h"

#include <juce_core/juce_core.h>

#include <map>

namespace zorv::vortan
{

/** "smooth_knob_medium_png" (40 x 5120), "toggle_switch_2_way_png" (32 x 64) and
    "vertical_slider_png" (16 x 5120), in key order. */
const std::map<juce::String, ResourceData>& controlStyleImages();

} // namespace zorv::vortan
