/*
 * Sets up JUCE once for the whole test run, keeps what is logged and turns JUCE assertions into
 * test failures. A global environment starts the message system before the tests, and at the end
 * delivers leftover messages, runs the registered cleanups and shuts JUCE down. The per-test
 * fixture resets the shared call log. Tests that need a real screen run this executable again
 * inside a virtual display and judge the child by its exit code and output.
 */
#include "UiTestSupport.h"

#include "TestControls.h"
#include "support/XDisplay.h"

#include <cstdlib>
#include <iostream>
#include <memory>
#include <thread>

namespace zorv::vortan::test
{

namespace
{
class KeepingLogger : public juce::Logger
{
public:
    void logMessage(const juce::String& message) override
    {
        lines.push_back(message);
        std::cerr << message << std::endl;
        // Fails the test that runs, whatever its fixture (or the run, outside a test).
        if (message.contains("JUCE Assertion failure"))
        {
            ++assertions;
            ADD_FAILURE() << message;
        }
    }
    std::vector<juce::String> lines;
    int assertions = 0;
};

std::vector<std::function<void()>>& endOfRunCleanups()
{
    // Created on first use, so atEndOfRun also works while other files' statics are still being
    // initialised.
    static std::vector<std::function<void()>> cleanups;
    return cleanups;
}

KeepingLogger& keepingLogger()
{
    static KeepingLogger logger;
    return logger;
}

class UiTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // First in and last out: the cleanups and the messages delivered in TearDown still need
        // JUCE running.
        gui_ = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        juce::Logger::setCurrentLogger(&keepingLogger());
        registerTestControlTypes();
    }
    void TearDown() override
    {
        deliverMessages();
        auto& cleanups = endOfRunCleanups();
        while (!cleanups.empty())
        {
            // Cleanups run last registered first. Each is moved out and removed before it runs, so
            // it may register another, which the loop then picks up.
            const auto cleanup = std::move(cleanups.back());
            cleanups.pop_back();
            cleanup();
        }
        // JUCE holds only a pointer to the logger, and a logger must not be the current one when
        // it is destroyed.
        juce::Logger::setCurrentLogger(nullptr);
        gui_.reset();
    }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui_;
};

// Registered during static initialisation, before the tests start; GoogleTest takes ownership and
// deletes the object.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new UiTestEnvironment);
} // namespace

void atEndOfRun(std::function<void()> cleanup)
{
    endOfRunCleanups().push_back(std::move(cleanup));
}

void pumpMessagesFor(int milliseconds)
{
    const juce::uint32 end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(milliseconds);
    // Sleeps only when the queue is empty. With 0 milliseconds nothing is dispatched.
    while (juce::Time::getMillisecondCounter() < end)
        if (!juce::dispatchNextMessageOnSystemQueue(true)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

const std::vector<juce::String>& logLines()
{
    return keepingLogger().lines;
}

int assertionFailures()
{
    return keepingLogger().assertions;
}

juce::String testControlLine(const juce::String& componentId, const juce::String& members, const juce::String& type)
{
    // The comma comes with the members, so empty members leave no trailing comma in the object.
    return "JSObject.addControl({\"type\": \"" + type + "\", \"component_id\": \"" + componentId +
           "\", \"x\": 0, \"y\": 0, \"width\": 10, \"height\": 10" +
           (members.isEmpty() ? juce::String() : ", " + members) + "});\n";
}

void UiTest::SetUp()
{
    callLog().clear();
    // A test that switched recording off would otherwise silence the log for the next one.
    callLogEnabled() = true;
}

void UiTest::TearDown()
{
    // Messages the test left behind run now, while their assertions still count for it.
    deliverMessages();
}

DisplayRun runInVirtualDisplay(const char* insideVariable, const std::string& testName)
{
    const juce::File output = juce::File::createTempFile("on-screen.txt");
    const vortan_test::DisplayRun child =
        vortan_test::runSelfInVirtualDisplay(insideVariable, testName, output.getFullPathName().toStdString());
    DisplayRun run;
    run.displayStarted = child.displayStarted;
    run.ended = child.ended;
    run.exitCode = child.exitCode;
    run.output = juce::String::fromUTF8(child.output.c_str());
    return run;
}

void expectPassedInDisplay(const DisplayRun& run, int tests)
{
    // The two ASSERTs return at once, as exit code and output mean nothing without a finished
    // child.
    ASSERT_TRUE(run.displayStarted) << "Xvfb did not start";
    ASSERT_TRUE(run.ended) << "the child did not end";
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The exit code is also 0 when the filter matches no test, so the count is checked too. "test"
    // without an s fits both "1 test" and "3 tests".
    EXPECT_TRUE(run.output.contains("[  PASSED  ] " + juce::String(tests) + " test")) << run.output;
    EXPECT_FALSE(run.output.contains("JUCE Assertion failure")) << run.output;
}

void runUnderXvfb(const char* insideVariable, const std::string& testFilter, int tests, WithoutDisplay without)
{
    // A set variable marks the child, which must not start a further display. Skips and failed
    // ASSERTs leave only this function, not the test that called it.
    if (std::getenv(insideVariable) != nullptr) GTEST_SKIP() << "already inside the display";
    if (without == WithoutDisplay::fail)
        ASSERT_TRUE(vortan_test::VirtualDisplay::available() &&
                    juce::File(vortan_test::VirtualDisplay::kProperties).existsAsFile())
            << "needs xvfb, matchbox-window-manager and x11-utils";
    else if (!vortan_test::VirtualDisplay::available())
        GTEST_SKIP() << "needs xvfb and matchbox-window-manager";
    expectPassedInDisplay(runInVirtualDisplay(insideVariable, testFilter), tests);
}

} // namespace zorv::vortan::test
