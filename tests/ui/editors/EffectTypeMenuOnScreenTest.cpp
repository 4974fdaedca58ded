// The effect editor's type menu in a real window: the test starts Xvfb with a window manager and
// runs itself inside that display, where the type box of an effect page opens its categorised
// menu on the desktop, the keyboard picks the second type of the first category from its
// sub-menu, the choice reaches the slot's type parameter and the page is built for that type.

#include "ui/editors/EffectEditor.h"
#include "ui/editors/EffectPageLayout.h"

#include "support/XDisplay.h"
#include "ui/editors/EditorTestResources.h"
#include "ui/editors/ProductProcessor.h"
#include "ui/support/TestEditor.h"
#include "ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace zorv::vortan
{
namespace
{

using test::productParameter;
using test::ProductProcessor;

constexpr const char* kInsideDisplay = "VORTAN_EFFECT_MENU_INSIDE_XVFB";

/** The menu window the desktop shows last, other than `except`: the newest sub-menu. */
juce::Component* newestMenuWindow(const std::vector<juce::Component*>& except)
{
    juce::Desktop& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (juce::Component* c = desktop.getComponent(i);
            c->isVisible() && std::find(except.begin(), except.end(), c) == except.end())
            return c;
    return nullptr;
}

TEST(EffectTypeMenuOnScreen, ASubMenuChoiceRebuildsThePage)
{
    if (std::getenv(kInsideDisplay) == nullptr) GTEST_SKIP() << "runs inside the display started by UnderXvfb";
    ProductProcessor::create();
    {
        DSPParameter& type = productParameter("prog_ifx1_effect_type");
        type.setValueNotifyingHost(type.convertTo0to1(0.0f)); // "000: No Effect"
        test::EmbeddedFontResources fonts;
        test::TestEditor editor(ProductProcessor::get(),
                                "JSObject.setProperties({\"width\": 1600, \"height\": 700, \"host_margin_y\": 0});\n" +
                                    test::placementLine("effect_editor", "fx", test::effectSlotIds("prog_ifx1"),
                                                        {0, 0, kEffectPageWidth, kEffectPageHeight}));
        editor.suppressFallback = true;
        editor.fontSource["Jost-400-Book.ttf"] = fonts.getFont("Jost-400-Book.ttf");
        editor.initialise();
        editor.setUIScale(1.0f);
        auto* page = editor.find<EffectEditor>("fx");
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->getPageType(), 0);
        // A window the manager leaves alone: it would make any other fill the screen.
        editor.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        editor.setVisible(true);
        for (int i = 0; i < 100 && !editor.isShowing(); ++i) test::pumpMessagesFor(20);
        test::pumpMessagesFor(200);

        juce::ComboBox& box = page->getTypeSelector();
        box.showPopup();
        juce::Component* menu = juce::ModalComponentManager::getInstance()->getModalComponent(0);
        ASSERT_NE(menu, nullptr) << "the menu did not open";
        EXPECT_TRUE(menu->isOnDesktop());
        // "000: No Effect", then the first category, whose sub-menu opens on its first type.
        menu->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
        menu->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
        menu->keyPressed(juce::KeyPress(juce::KeyPress::rightKey));
        test::pumpMessagesFor(100);
        juce::Component* subMenu = newestMenuWindow({&editor, menu});
        ASSERT_NE(subMenu, nullptr) << "the sub-menu did not open";
        subMenu->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
        subMenu->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));

        // The box writes the type; the page follows when the change comes back to the editor.
        for (int i = 0; i < 200 && page->getPageType() == 0; ++i) test::pumpMessagesFor(20);
        const int chosen = juce::roundToInt(type.getPlainValue());
        EXPECT_GT(chosen, 0) << "a type of the first category";
        EXPECT_EQ(box.getSelectedId(), chosen + 1);
        EXPECT_EQ(page->getPageType(), chosen) << "the page is built for the chosen type";
        EXPECT_FALSE(page->getPageValueDisplays().empty() && page->getPageChoiceBoxes().empty());
        EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
        editor.removeFromDesktop();
    }
    ProductProcessor::release();
}

TEST(EffectTypeMenuOnScreen, UnderXvfb)
{
    if (std::getenv(kInsideDisplay) != nullptr) GTEST_SKIP() << "already inside the display";
    if (!vortan_test::VirtualDisplay::available()) GTEST_SKIP() << "needs xvfb and matchbox-window-manager";
    test::expectPassedInDisplay(test::runInVirtualDisplay(kInsideDisplay, "EffectTypeMenuOnScreen.ASubMenuChoiceRebuildsThePage"));
}

} // namespace
} // namespace zorv::vortan
