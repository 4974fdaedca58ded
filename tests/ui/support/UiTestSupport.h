#pragma once

// Shared set-up of the editor tests: JUCE's GUI singletons for the whole run (nothing is put on
// the desktop), the test control types registered, a log that keeps what the runtime writes
// (script failures, framework assertions), and message delivery without a modal loop.

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace juce
{
// The event loop's own one-message step (juce_events, Linux). The shared library is built
// without modal loops, so the tests pump with it.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace zorv::vortan::test
{

/** Delivers every message posted so far. */
void deliverMessages();
/** Delivers messages, timer callbacks included, for the given time. */
void pumpMessagesFor(int milliseconds);

/** Every line written to the log since the run began. */
const std::vector<juce::String>& logLines();
/** How many framework assertion failures were logged so far. */
int assertionFailures();

/** A script line adding a "test_control" with bounds 0, 0, 10, 10, the component id and
    further members ("\"param_identifier\": \"prog_cutoff\""). */
juce::String testControlLine(const juce::String& componentId, const juce::String& members = {},
                             const juce::String& type = "test_control");

/** The base of the editor tests: a clean call log before, no framework assertion and no
    pending message after. */
class UiTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

private:
    int assertionsBefore_ = 0;
};

} // namespace zorv::vortan::test
