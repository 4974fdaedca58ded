#pragma once

// The keys under which scripts, images and fonts are looked up: a designer's name such as
// "Smooth Knob Medium.png" or "Label" folds to "smooth_knob_medium_png" or "label", so the
// spelling in a script never matters.

#include <juce_core/juce_core.h>

namespace zorv::vortan
{

/** Lower case, blanks and full stops to underscores, then only a-z, 0-9 and '_' kept. The key
    of control types, look-and-feel styles and fonts. */
juce::String foldName(const juce::String& name);

/** As foldName, but the at sign survives, so "knob@2x.png" and "knob.png" stay apart. */
juce::String foldImageKey(const juce::String& name);

} // namespace zorv::vortan
