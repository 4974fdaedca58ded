#pragma once

// Shared set-up of the editor tests: JUCE's GUI singletons for the whole run (nothing is put on
// the desktop), the test control types registered, a log that keeps what the runtime writes
// (script failures, framework assertions), and message delivery without a modal loop.

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <string>
#include <utility>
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

/** Runs cleanup when the run ends, while the GUI singletons still exist (latest first). */
void atEndOfRun(std::function<void()> cleanup);

/** Every line written to the log since the run began. */
const std::vector<juce::String>& logLines();
/** How many framework assertion failures were logged so far. */
int assertionFailures();

/** A script line adding a "test_control" with bounds 0, 0, 10, 10, the component id and
    further members ("\"param_identifier\": \"prog_cutoff\""). */
juce::String testControlLine(const juce::String& componentId, const juce::String& members = {},
                             const juce::String& type = "test_control");

/** One test of this executable run as a child inside a virtual display of its own (Xvfb and
    a window manager), with insideVariable set so that the child knows it is inside. */
struct DisplayRun
{
    bool displayStarted = false;
    bool ended = false;
    int exitCode = -1;
    juce::String output;
};
DisplayRun runInVirtualDisplay(const char* insideVariable, const std::string& testName);
/** The same; the number is no longer chosen from a base (every display takes a free number of
    its own), so the first argument is not used. */
inline DisplayRun runInVirtualDisplay(int /*displayBase*/, const char* insideVariable, const std::string& testName)
{
    return runInVirtualDisplay(insideVariable, testName);
}

/** Checks a run: the display started, the child ended, its tests (one by default) passed, exit
    code 0 and no framework assertion in its output. */
void expectPassedInDisplay(const DisplayRun& run, int tests = 1);

/** What a runner does on a machine without the server and the window manager: skip, or fail
    (a runner that must run in CI; it also needs x11-utils). */
enum class WithoutDisplay
{
    skip,
    fail
};
/** The whole body of an on-screen runner: the tests of testFilter of this executable run inside
    a display of their own and must pass (expectPassedInDisplay); skipped when already inside. */
void runUnderXvfb(const char* insideVariable, const std::string& testFilter, int tests = 1,
                  WithoutDisplay without = WithoutDisplay::skip);

/** Counts the repaints a component asks for, through a cached image the framework tells of
    each (the component itself is not drawn while counted); detaches when it goes. */
class RepaintCounter
{
public:
    explicit RepaintCounter(juce::Component& component) : watched(&component)
    {
        component.setCachedComponentImage(new Counting(count));
    }
    ~RepaintCounter()
    {
        if (watched != nullptr) watched->setCachedComponentImage(nullptr);
    }
    RepaintCounter(const RepaintCounter&) = delete;
    RepaintCounter& operator=(const RepaintCounter&) = delete;

    /** The repaints asked for since the last call. */
    int take() { return std::exchange(count, 0); }

private:
    struct Counting : juce::CachedComponentImage
    {
        explicit Counting(int& countIn) : counted(countIn) {}
        void paint(juce::Graphics&) override {}
        bool invalidateAll() override { return ++counted > 0; }
        bool invalidate(const juce::Rectangle<int>&) override { return ++counted > 0; }
        void releaseResources() override {}
        int& counted;
    };
    juce::Component::SafePointer<juce::Component> watched;
    int count = 0;
};

/** The base of the editor tests: a clean call log before, no pending message after. (Any
    framework assertion fails the test that runs, with or without this base.) */
class UiTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace zorv::vortan::test
