#pragma once

// Generated UI scripts for the large editor tests and the benches: many controls over the
// fixture processor's parameters, in containers and UI state groups.

#include <juce_core/juce_core.h>

namespace zorv::vortan::test
{

/** containers plain containers "box0".."boxN", then controls "c0".. placed in box (i mod
    containers), bound in turn to the eleven host parameters of the fixture processor; written
    as script loops, as the product's script is. */
juce::String manyControlsScript(int controls, int containers);

/** controls controls on the content, control i bound to "extra_" + (i mod parameters). */
juce::String boundControlsScript(int controls, int parameters);

/** A group "Page" with states "A" and "B"; half the controls unbound with component ids
    "u0".. and state values, half bound; even controls visible in A, odd ones in B. */
juce::String pagedControlsScript(int controls);

} // namespace zorv::vortan::test
