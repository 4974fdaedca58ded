// The editor with the whole page script in a real window under Xvfb: at each of the six sizes
// the window takes the size and every kind of view draws (a picture of a few views per size is
// kept in build/snapshots/ui_script). And the editor opened and closed again and again: every
// control, listener and timer goes with it (the sanitized build finds a leak), no framework
// assertion is logged.

#include "ui/script/PageScriptSupport.h"

#include "support/XDisplay.h"
#include "ui/support/UiTestSupport.h"

#include <cstdlib>

namespace zorv::vortan::test
{
namespace
{

constexpr const char* kInsideDisplay = "VORTAN_PAGE_SCRIPT_INSIDE_XVFB";

using vortan_test::kSanitized;

/** A picture that is not one flat colour: something was drawn. */
bool hasContent(const juce::Image& image)
{
    const juce::Colour first = image.getPixelAt(0, 0);
    for (int y = 0; y < image.getHeight(); y += 7)
        for (int x = 0; x < image.getWidth(); x += 7)
            if (image.getPixelAt(x, y) != first) return true;
    return false;
}

TEST(PageScriptOnScreen, InsideADisplay)
{
    if (std::getenv(kInsideDisplay) == nullptr) GTEST_SKIP() << "runs inside the display started by UnderXvfb";
    ProductProcessor::create();
    {
        PageScriptEditor editor(productProcessor());
        editor.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        editor.setVisible(true);
        pumpMessagesFor(300);
        ASSERT_NE(editor.getPeer(), nullptr);
        const std::vector<std::vector<std::pair<const char*, const char*>>> views = {
            {{"Mode", "Prog"}, {"Page", "osc"}},
            {{"Mode", "Combi"}, {"CombiViewMode", "Pages"}, {"Page", "fx"}, {"CombiFxPage", "IFX1"}},
            {{"Mode", "BrowserProg"}},
            {{"Mode", "GlobalProg"}}};
        for (int index = 0; index < 6; ++index)
        {
            SCOPED_TRACE(index);
            editor.performAction("size" + juce::String(index));
            pumpMessagesFor(100);
            const juce::Rectangle<int> expected = editor.windowSizeFor(index);
            EXPECT_EQ(editor.getPeer()->getBounds().getWidth(), expected.getWidth());
            EXPECT_EQ(editor.getPeer()->getBounds().getHeight(), expected.getHeight());
            // Sanitized, every view draws at the smallest and the largest size, the first at all.
            const size_t drawn = kSanitized && index != 0 && index != 5 ? 1 : views.size();
            for (size_t v = 0; v < drawn; ++v)
            {
                for (const auto& [group, state] : views[v]) editor.setUIState(group, state);
                pumpMessagesFor(20);
                const juce::Image shot = editor.createComponentSnapshot(editor.getLocalBounds());
                EXPECT_EQ(shot.getWidth(), expected.getWidth());
                EXPECT_TRUE(hasContent(shot)) << "view " << v;
                if (v == 0) writeSnapshot(editor, "on_screen_size" + juce::String(index), editor.getUIScale());
            }
        }
        editor.removeFromDesktop();
    }
    pumpMessagesFor(100);
    ProductProcessor::release();
}

TEST(PageScriptOnScreen, UnderXvfb)
{
    if (std::getenv(kInsideDisplay) != nullptr) GTEST_SKIP() << "already inside the display";
    if (!vortan_test::VirtualDisplay::available()) GTEST_SKIP() << "needs xvfb and matchbox-window-manager";
    expectPassedInDisplay(runInVirtualDisplay(260, kInsideDisplay, "PageScriptOnScreen.InsideADisplay"));
}

class PageScriptLifetime : public UiTest
{
protected:
    static void SetUpTestSuite() { ProductProcessor::create(); }
    static void TearDownTestSuite() { ProductProcessor::release(); }
};

// Any leak of an opening shows under the address sanitizer after one; a dangling registration
// shows in a few. VORTAN_PAGE_SCRIPT_OPENINGS=100 runs the long round.
int openings()
{
    if (const char* count = std::getenv("VORTAN_PAGE_SCRIPT_OPENINGS")) return juce::jmax(1, std::atoi(count));
    return kSanitized ? 4 : 6;
}

TEST_F(PageScriptLifetime, OpensAndClosesAgainAndAgainLeavingNothingBehind)
{
    const int imageUsers = PluginProcessorBase::getImageCacheUsers();
    for (int i = 0; i < openings(); ++i)
    {
        PageScriptEditor editor(productProcessor());
        ASSERT_TRUE(editor.getErrorLabel() == nullptr) << i;
        if (i % 10 == 0)
        {
            editor.setUIState("Mode", "Combi");
            editor.setUIState("Page", juce::String(i % 20 == 0 ? "fx" : "lfo"));
            editor.update();
        }
    }
    deliverMessages();
    EXPECT_EQ(PluginProcessorBase::getImageCacheUsers(), imageUsers);
    EXPECT_EQ(productProcessor().getActiveEditor(), nullptr);
}

} // namespace
} // namespace zorv::vortan::test
