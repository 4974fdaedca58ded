// The standalone program's editor under Xvfb opens at the size its settings file keeps: the
// window manager makes the window fill the screen, so the editor's own size shows in the file
// it rewrites after every change of size, which keeps the other properties.

#include "StandaloneOnScreen.h"

namespace zorv::vortan
{
namespace
{

using StandaloneEditor = test::StandaloneOnScreen;

TEST_F(StandaloneEditor, OpensAtTheStoredSize)
{
    // A home of its own, so the settings of the other standalone test stay apart.
    const juce::File home = test::testRoot().getChildFile("standalone-editor-home");
    const juce::File settings = home.getChildFile("Documents/ZORV/VORTAN/ui_settings.json");
    const std::vector<std::string> env = environment({"HOME=" + home.getFullPathName().toStdString()});
    // Every size of the scale table; two of them where the sanitizers make each start slow.
    const std::vector<int> indexes =
        vortan_test::kSanitized ? std::vector<int>{3, 1} : std::vector<int>{0, 1, 2, 3, 4, 5};
    for (const int index : indexes)
    {
        SCOPED_TRACE(index);
        settings.getParentDirectory().createDirectory();
        ASSERT_TRUE(settings.replaceWithText("{\"uiSize\": " + juce::String(index) + ", \"kept\": \"yes\"}"));
        const juce::File output = test::testRoot().getChildFile("standalone-editor.txt");
        const auto standalone = start(env, output);
        ASSERT_TRUE(windowOpens(*standalone)) << "the window did not open";
        // The window shows "Loading" first; the editor rewrites the file once it is built.
        for (int waited = 0; waited < vortan_test::patience(15000) && standalone->running() &&
                             !settings.loadFileAsString().containsChar('\n');
             waited += 50)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_TRUE(interrupt(*standalone)) << output.loadFileAsString();
        EXPECT_TRUE(settings.loadFileAsString().containsChar('\n')) << "rewritten by the editor";
        const juce::var kept = juce::JSON::parse(settings);
        EXPECT_EQ(kept["uiSize"], juce::var(index));
        EXPECT_EQ(kept["kept"], juce::var("yes"));
        expectNoAssertion(output);
    }
}

} // namespace
} // namespace zorv::vortan
