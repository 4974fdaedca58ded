// The product editor in a real window under Xvfb: it takes each of the six sizes (a screenshot
// of each is kept in the test folder), its MENU opens for real and the keyboard's choice runs
// its key, and an editor that closes while its menu is open leaves nothing behind.

#include "ui/product/ProductEditorSupport.h"

#include "ui/runtime/AboutDialog.h"
#include "ui/runtime/ActionTriggerMenuButton.h"
#include "ui/support/UiTestSupport.h"

#include <cstdlib>

namespace zorv::vortan::test
{
namespace
{

constexpr const char* kInsideDisplay = "VORTAN_PRODUCT_EDITOR_INSIDE_XVFB";

juce::Component* openMenu()
{
    return juce::ModalComponentManager::getInstance()->getModalComponent(0);
}

void waitFor(const std::function<bool()>& done)
{
    for (int i = 0; i < 200 && !done(); ++i) pumpMessagesFor(10);
}

TEST(ProductEditorOnScreen, InsideADisplay)
{
    if (std::getenv(kInsideDisplay) == nullptr) GTEST_SKIP() << "runs inside the display started by UnderXvfb";
    ProductProcessor::create();
    {
        TopScreenEditor editor(productProcessor());
        // A window the manager leaves alone: it would make any other fill the screen.
        editor.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        editor.setVisible(true);
        pumpMessagesFor(300);
        ASSERT_NE(editor.getPeer(), nullptr);

        const char* base = std::getenv("VORTAN_TEST_TMP");
        const juce::File shots = juce::File(base != nullptr ? base : "/tmp").getChildFile("product-editor-sizes");
        shots.createDirectory();
        for (int index = 0; index < 6; ++index)
        {
            SCOPED_TRACE(index);
            editor.performAction("size" + juce::String(index));
            pumpMessagesFor(100);
            const juce::Rectangle<int> expected = editor.windowSizeFor(index);
            EXPECT_EQ(editor.getPeer()->getBounds().getWidth(), expected.getWidth());
            EXPECT_EQ(editor.getPeer()->getBounds().getHeight(), expected.getHeight());
            const juce::Image shot = editor.createComponentSnapshot(editor.getLocalBounds());
            EXPECT_EQ(shot.getWidth(), expected.getWidth());
            juce::FileOutputStream out(shots.getChildFile("size" + juce::String(index) + ".png"));
            out.setPosition(0);
            out.truncate();
            juce::PNGImageFormat().writeImageToStream(shot, out);
        }

        // The MENU for real: Up selects its last entry, "About", and Return chooses it.
        auto* menuButton = editor.find<ActionTriggerMenuButton>("prog_menu");
        ASSERT_NE(menuButton, nullptr);
        menuButton->openMenu();
        waitFor([] { return openMenu() != nullptr; });
        juce::Component* menu = openMenu();
        ASSERT_NE(menu, nullptr) << "the menu did not open";
        EXPECT_TRUE(menu->isOnDesktop());
        menu->keyPressed(juce::KeyPress(juce::KeyPress::upKey));
        menu->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        waitFor([&] { return editor.getAboutDialog() != nullptr; });
        ASSERT_NE(editor.getAboutDialog(), nullptr) << "About did not run";
        EXPECT_TRUE(editor.getAboutDialog()->isShowing());
        EXPECT_EQ(openMenu(), nullptr);
        editor.getAboutDialog()->getCloseArea().triggerClick();
        waitFor([&] { return !editor.getAboutDialog()->isVisible(); });
        EXPECT_FALSE(editor.getAboutDialog()->isVisible());

        menuButton->openMenu();
        waitFor([] { return openMenu() != nullptr; });
        ASSERT_NE(openMenu(), nullptr);
        editor.removeFromDesktop();
    } // the editor closes with its menu open
    pumpMessagesFor(200);
    EXPECT_EQ(openMenu(), nullptr);
    ProductProcessor::release();
}

TEST(ProductEditorOnScreen, UnderXvfb)
{
    runUnderXvfb(kInsideDisplay, "ProductEditorOnScreen.InsideADisplay");
}

} // namespace
} // namespace zorv::vortan::test
