// The standalone program's editor under Xvfb opens at the size its settings file keeps: the
// window manager makes the window fill the screen, so the editor's own size shows in the file
// it rewrites after every change of size, which keeps the other properties.

#include "PluginTestSupport.h"

#include "support/XDisplay.h"

namespace zorv::vortan
{
namespace
{

using vortan_test::Child;

TEST(StandaloneEditor, OpensAtTheStoredSize)
{
    if (!vortan_test::VirtualDisplay::available() || !juce::File("/usr/bin/xwininfo").existsAsFile())
        GTEST_SKIP() << "needs xvfb, matchbox-window-manager and x11-utils";
    const test::StandaloneTurn turn;
    ASSERT_TRUE(turn.held) << "another test kept the standalone program for two minutes";
    vortan_test::VirtualDisplay server;
    ASSERT_TRUE(server.started()) << "Xvfb did not start";

    // A home of its own, so the settings of the other standalone test stay apart.
    const juce::File home = test::testRoot().getChildFile("standalone-editor-home");
    const juce::File settings = home.getChildFile("Documents/ZORV/VORTAN/ui_settings.json");
    std::vector<std::string> environment = server.environment();
    environment.push_back("HOME=" + home.getFullPathName().toStdString());
    for (const int index : {3, 1})
    {
        SCOPED_TRACE(index);
        settings.getParentDirectory().createDirectory();
        ASSERT_TRUE(settings.replaceWithText("{\"uiSize\": " + juce::String(index) + ", \"kept\": \"yes\"}"));
        const juce::File output = test::testRoot().getChildFile("standalone-editor.txt");
        Child standalone({VORTAN_STANDALONE_EXE}, environment, output.getFullPathName().toStdString());
        bool shown = false;
        for (int i = 0; i < 300 && !shown && standalone.running(); ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            shown = test::windowShown(server.name(), "Vortan");
        }
        ASSERT_TRUE(shown) << "the window did not open";
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        standalone.signal(SIGINT);
        EXPECT_TRUE(standalone.wait(15000));
        EXPECT_TRUE(settings.loadFileAsString().containsChar('\n')) << "rewritten by the editor";
        const juce::var kept = juce::JSON::parse(settings);
        EXPECT_EQ(kept["uiSize"], juce::var(index));
        EXPECT_EQ(kept["kept"], juce::var("yes"));
        EXPECT_FALSE(output.loadFileAsString().contains("JUCE Assertion failure")) << output.loadFileAsString();
    }
}

} // namespace
} // namespace zorv::vortan
