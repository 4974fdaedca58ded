#pragma once

// The fixture of the tests that start the standalone program: skipped where the machine lacks
// Xvfb, the window manager or x11-utils; each test holds the program's turn and a display of
// its own, starts the program there and waits for its window.

#include "PluginTestSupport.h"

#include "support/XDisplay.h"

#include <memory>

namespace zorv::vortan::test
{

/** The tests that start the standalone program take turns: each holds this for as long as its
    program runs, so ctest's parallel runs never start several programs at once. */
struct StandaloneTurn
{
    juce::InterProcessLock lock{"vortan_standalone_tests"};
    const bool held = lock.enter(120000);
};

class StandaloneOnScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!vortan_test::VirtualDisplay::windowsCanBeListed())
            GTEST_SKIP() << "needs xvfb, matchbox-window-manager and x11-utils";
        turn = std::make_unique<StandaloneTurn>();
        ASSERT_TRUE(turn->held) << "another test kept the standalone program for two minutes";
        display = std::make_unique<vortan_test::VirtualDisplay>();
        ASSERT_TRUE(display->started()) << "Xvfb did not start";
    }

    /** The display's environment entry and the extra ones. */
    std::vector<std::string> environment(const std::vector<std::string>& extra = {}) const
    {
        std::vector<std::string> entries = display->environment();
        entries.insert(entries.end(), extra.begin(), extra.end());
        return entries;
    }

    /** The program started on the display, its output going to that file of the test folder. */
    std::unique_ptr<vortan_test::Child> start(const std::vector<std::string>& env, const juce::File& output) const
    {
        return std::make_unique<vortan_test::Child>(std::vector<std::string>{VORTAN_STANDALONE_EXE}, env,
                                                    output.getFullPathName().toStdString());
    }

    /** True once the program's window shows, within 15 seconds (longer when sanitized) and while
        it runs. The window is on the display before the processor is made: what the processor
        writes when it starts may come a little later. */
    bool windowOpens(vortan_test::Child& program) const
    {
        return display->waitForWindow(program, "Vortan", vortan_test::patience(15000));
    }

    /** Waits while the program runs for a file it writes to hold something; its text. */
    static juce::String writtenBy(vortan_test::Child& program, const juce::File& file)
    {
        for (int waited = 0; waited < vortan_test::patience(15000) && program.running(); waited += 50)
        {
            if (file.getSize() > 0) break;
            juce::Thread::sleep(50);
        }
        return file.loadFileAsString();
    }

    /** Ends the program as a terminal's Ctrl+C would; true once it has ended. */
    static bool interrupt(vortan_test::Child& program)
    {
        program.signal(SIGINT);
        return program.wait(vortan_test::patience(15000));
    }

    /** A GUI test fails on any framework assertion the program logged. */
    static void expectNoAssertion(const juce::File& output)
    {
        const juce::String text = output.loadFileAsString();
        EXPECT_FALSE(text.contains("JUCE Assertion failure")) << text;
    }

    // The display goes before the turn is given back.
    std::unique_ptr<StandaloneTurn> turn;
    std::unique_ptr<vortan_test::VirtualDisplay> display;
};

} // namespace zorv::vortan::test
