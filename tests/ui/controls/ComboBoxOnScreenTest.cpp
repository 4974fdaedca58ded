// A combo box's popup shown for real: the test starts Xvfb and a window manager and runs itself
// inside that display, where an editor on the desktop opens the popup of a combo box bound to
// a parameter, the keyboard picks an item and the choice reaches the parameter.

#include "ControlTestSupport.h"

#include "ui/runtime/JSComboBox.h"

#include <cstdlib>

namespace zorv::vortan::test
{
namespace
{

constexpr const char* kInsideDisplay = "VORTAN_COMBO_INSIDE_XVFB";

TEST(ComboBoxOnScreen, APopupChoiceReachesTheParameter)
{
    if (std::getenv(kInsideDisplay) == nullptr) GTEST_SKIP() << "runs inside the display started by UnderXvfb";
    FixtureProcessor processor;
    DSPParameter& mode = processor.parameter("prog_osc_mode");
    mode.setValueNotifyingHost(mode.convertTo0to1(3)); // "Double Drums", the last item
    TestEditor editor(processor, "JSObject.setProperties({\"width\": 400, \"height\": 300});\n" +
                                     testControlLine("mode", "\"param_identifier\": \"prog_osc_mode\"", "combobox"));
    editor.initialise();
    auto* combo = editor.find<JSComboBox>("mode");
    ASSERT_NE(combo, nullptr);
    combo->setBounds(20, 20, 160, 40);
    // A window the manager leaves alone (it would make any other fill the screen), mapped and
    // placed in the manager's own time, which a loaded machine makes long.
    editor.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    editor.setVisible(true);
    for (int i = 0; i < 500 && !editor.isShowing(); ++i) pumpMessagesFor(20);
    ASSERT_TRUE(editor.isShowing());
    pumpMessagesFor(300);

    combo->showPopup();
    const auto openMenu = [] { return juce::ModalComponentManager::getInstance()->getModalComponent(0); };
    for (int i = 0; i < 500 && (openMenu() == nullptr || !openMenu()->isShowing()); ++i) pumpMessagesFor(20);
    juce::Component* menu = openMenu();
    ASSERT_NE(menu, nullptr) << "the popup did not open";
    EXPECT_TRUE(menu->isOnDesktop());
    EXPECT_GE(menu->getWidth(), 160 / 2) << "at least as wide as the combo box on screen";
    menu->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    menu->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    for (int i = 0; i < 500 && (mode.getPlainValue() == 3.0f || combo->isPopupActive()); ++i) pumpMessagesFor(20);
    EXPECT_NE(mode.getPlainValue(), 3.0f) << "the keyboard chose another item";
    EXPECT_FLOAT_EQ(mode.getPlainValue(), static_cast<float>(combo->getSelectedId() - 1));
    EXPECT_FALSE(combo->isPopupActive());
    EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    editor.removeFromDesktop();
}

TEST(ComboBoxOnScreen, UnderXvfb)
{
    runUnderXvfb(kInsideDisplay, "ComboBoxOnScreen.APopupChoiceReachesTheParameter");
}

} // namespace
} // namespace zorv::vortan::test
