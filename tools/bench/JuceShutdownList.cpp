// The benches keep JUCE's GUI singletons in function-local statics made while they run. JUCE
// keeps its shutdown list in a function-local static as well, made by the first object put on
// it (a glyph cache, the timer thread), often after one of those initialisers: at exit the list
// is then destroyed first, and the last initialiser's shutdown frees its entries a second time.
// One object put on the list while the program starts makes the list before any of them.
#include <juce_events/juce_events.h>

namespace
{
struct ShutdownListAnchor final : juce::DeletedAtShutdown
{
};

[[maybe_unused]] const bool anchored = (new ShutdownListAnchor(), true);
} // namespace
