#pragma once

// The part of the harness for targets whose reader lives in the JUCE-based code: JUCE's GUI
// singletons and one processor for the whole run (its constructor makes 53,000 parameters),
// both torn down in order at exit, and the delivery of the messages an input posted.

#include "fuzz/FuzzHarness.h"
#include "plugin/VortanPluginAudioProcessor.h"

#include <juce_core/juce_core.h>

namespace zorv::vortan::fuzz
{

/** Starts JUCE; called by the set-up of every target that uses it. */
void startJuce();
/** The run's processor, made at the first call (after startJuce). */
VortanPluginAudioProcessor& processor();
/** Delivers every message posted so far on the message thread. */
void deliverMessages();
/** Renders one short block of the run's processor, as a host's audio thread would between two
    loads: the engine applies what the input queued for it. With no audio its queue would fill
    over thousands of inputs and be applied all at once inside a later one. */
void renderBlock();

/** A file under the documents folder the readers use (ZORV/VORTAN/...). */
juce::File documentsFile(const juce::String& relativePath);
void writeFile(const juce::File& file, Bytes bytes);

} // namespace zorv::vortan::fuzz
