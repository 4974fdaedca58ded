// The standalone program under Xvfb with a window manager: it opens its window without any
// audio device with every control type registered, a second start ends at once, and quitting
// writes its settings file.

#include "PluginTestSupport.h"

#include "support/BuiltInRegistry.h"
#include "support/XDisplay.h"

namespace zorv::vortan
{
namespace
{

using vortan_test::Child;

TEST(Standalone, OpensItsWindowRunsAloneAndWritesItsSettingsOnQuit)
{
    if (!vortan_test::VirtualDisplay::available() || !juce::File("/usr/bin/xwininfo").existsAsFile())
        GTEST_SKIP() << "needs xvfb, matchbox-window-manager and x11-utils";

    const test::StandaloneTurn turn;
    ASSERT_TRUE(turn.held) << "another test kept the standalone program for two minutes";
    vortan_test::VirtualDisplay server;
    ASSERT_TRUE(server.started()) << "Xvfb did not start";
    const std::string display = server.name();
    // The program reports what its registries hold when it starts.
    const juce::File report = test::testRoot().getChildFile("standalone-registry.txt");
    report.deleteFile();
    std::vector<std::string> env = server.environment();
    env.push_back("VORTAN_REGISTRY_REPORT=" + report.getFullPathName().toStdString());

    const juce::File settings = juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
                                    .getChildFile("ZORV/VORTAN/standalone.settings");
    settings.deleteFile();
    const juce::File firstOutput = test::testRoot().getChildFile("standalone-first.txt");
    const juce::File secondOutput = test::testRoot().getChildFile("standalone-second.txt");
    Child first({VORTAN_STANDALONE_EXE}, env, firstOutput.getFullPathName().toStdString());
    bool shown = false;
    for (int i = 0; i < 300 && !shown && first.running(); ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        shown = test::windowShown(display, "Vortan");
    }
    ASSERT_TRUE(shown) << "the window did not open";
    EXPECT_EQ(juce::StringArray::fromLines(report.loadFileAsString().trimEnd()), vortan_test::expectedRegistryReport())
        << "every control type and style is registered in the program";

    Child second({VORTAN_STANDALONE_EXE}, env, secondOutput.getFullPathName().toStdString());
    EXPECT_TRUE(second.wait(10000)) << "a second start ends at once";
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(first.running());

    first.signal(SIGINT);
    EXPECT_TRUE(first.wait(15000));
    ASSERT_TRUE(settings.existsAsFile());
    const juce::String text = settings.loadFileAsString();
    EXPECT_TRUE(text.contains("windowX")) << text;
    EXPECT_TRUE(text.contains("shouldMuteInput")) << text;
    for (const juce::File& output : {firstOutput, secondOutput})
        EXPECT_FALSE(output.loadFileAsString().contains("JUCE Assertion failure")) << output.loadFileAsString();
}

} // namespace
} // namespace zorv::vortan
