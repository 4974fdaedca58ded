#pragma once

// Shared set-up of the plug-in tests: HOME and VORTAN_RESOURCE_DIR point into a temporary
// folder for the whole run (nothing real is touched), JUCE's GUI singletons exist, and
// messages can be delivered without a modal loop.

#include "plugin/VortanPluginAudioProcessor.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <memory>
#include <string>
#include <vector>

namespace juce
{
// The event loop's own one-message step (juce_events, Linux).
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace zorv::vortan::test
{

/** The run's temporary root; HOME is root/home, wave data in root/resources (empty unless a
    test installs the built files with installWaveData). */
juce::File testRoot();
juce::File resourceFolder();

/** Copies the build's wave data files into the resource folder; false when they are not built. */
bool installWaveData();
/** Removes the resource folder's files (the instrument then has no wave data). */
void removeWaveData();

/** Delivers every message posted so far on the message thread. */
void deliverMessages();
/** Runs the message loop (timers, repaints, the display's events) for that long. */
void pumpMessagesFor(int milliseconds);

/** Runs one test of this executable (testName, a gtest filter) in a virtual display of its own
    with insideVariable set, and expects it to pass there without a framework assertion; its
    output goes to outputName in the test root. Skips where the machine has no display server. */
void expectPassesInsideADisplay(const char* insideVariable, const std::string& testName,
                                const char* outputName);

/** One processor per test suite: creating one makes 53,000 parameters. */
VortanPluginAudioProcessor& sharedProcessor();
/** Deletes the shared processor (tests of the process-wide wave data need no other instance). */
void releaseSharedProcessor();

/** A suite whose tests make processors of their own on the installed wave data: the shared
    processor goes first, so that no other instance holds the wave data. `Base` is the gtest
    fixture kind (a plain test, or one with parameters). */
template <typename Base = ::testing::Test> class OwnProcessorSuite : public Base
{
protected:
    static void SetUpTestSuite()
    {
        releaseSharedProcessor();
        ASSERT_TRUE(installWaveData());
    }
    static void TearDownTestSuite() { removeWaveData(); }
};

/** The parsed state chunk of a processor. */
juce::var stateOf(juce::AudioProcessor& processor);
juce::MemoryBlock chunkOf(juce::AudioProcessor& processor);

/** Sets a parameter to a plain engine value through setValue. */
void setPlain(DSPParameter& parameter, float plain);

/** The output channels of a rendering, each on its own (right is empty for a mono bus). */
struct Stereo
{
    std::vector<float> left, right;
};

/** Prepares the processor and renders notes 60, 64 and 67 held for `held` seconds, then
    `tail` seconds after their release, in host blocks of `block` frames. */
Stereo renderChord(juce::AudioProcessor& processor, double rate, int block, double held, double tail,
                   int channels = 2);

/** The RMS level in dB of samples from .. to (-400 for silence). */
double rmsDb(const std::vector<float>& x, size_t from, size_t to);

} // namespace zorv::vortan::test
