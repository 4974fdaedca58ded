#pragma once

// A page script that places the item popups as the product's script must: the container
// "popup", one state of "ui_states_popups" per popup, one item browser per target (every
// oscillator zone, the drum kit and the two drum-sample zones of the program and of each
// timbre, the program's arpeggiator and the combination's two), and an item display with its
// arrow label for every target but the drum-sample zones; all made by script loops. And the
// checks that the result holds together.

#include "ui/runtime/PluginEditorBase.h"

#include <juce_core/juce_core.h>

namespace zorv::vortan::test
{

/** The script, for the program and timbres 1..lastTimbre (0: the program only). Display i has
    component id "display_" + i, its browser "browser_" + i; a drum-sample browser of timbre t
    (0 the program) and zone "high" or "low" has "drumsamples_" + t + "_" + zone. */
juce::String itemPopupScript(int lastTimbre = 8);

/** The faults of the placed popups: a popup state without exactly one item browser, an item
    browser in no popup state, an item display whose trigger names no declared popup state.
    Empty when all is well. */
juce::StringArray itemPopupFaults(PluginEditorBase& editor);

} // namespace zorv::vortan::test
