// The control context menu shown for real: the test starts Xvfb and a window manager and runs
// itself inside that display, where an editor on the desktop opens the menu, the keyboard
// chooses "Learn MIDI CC..." and the asynchronous result arms learning.

#include "ui/support/FixtureProcessor.h"
#include "ui/support/TestControls.h"
#include "ui/support/TestEditor.h"
#include "ui/support/UiTestSupport.h"

#include <cstdlib>

namespace zorv::vortan::test
{
namespace
{

constexpr const char* kInsideDisplay = "VORTAN_UI_TEST_INSIDE_XVFB";

TEST(ContextMenuOnScreen, OpensInsideADisplayAndDeliversTheChoice)
{
    if (std::getenv(kInsideDisplay) == nullptr) GTEST_SKIP() << "runs inside the display started by OpensForReal";
    FixtureProcessor processor;
    TestEditor editor(processor, testControlLine("c", "\"param_identifier\": \"prog_cutoff\""));
    editor.initialise();
    editor.addToDesktop(juce::ComponentPeer::windowHasTitleBar);
    editor.setVisible(true);
    pumpMessagesFor(300);
    auto* control = editor.find<RecordingControl>("c");
    ASSERT_NE(control, nullptr);

    editor.showControlContextMenu(control);
    juce::Component* menu = juce::ModalComponentManager::getInstance()->getModalComponent(0);
    ASSERT_NE(menu, nullptr) << "the menu did not open";
    EXPECT_TRUE(menu->isOnDesktop());
    menu->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    menu->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    const int cutoff = processor.indexOf("prog_cutoff");
    for (int i = 0; i < 100 && processor.getMidiCCAssignments().getArmedParameter() != cutoff; ++i)
        pumpMessagesFor(20);
    EXPECT_EQ(processor.getMidiCCAssignments().getArmedParameter(), cutoff);
    EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    editor.removeFromDesktop();
}

TEST(ContextMenuOnScreen, OpensForRealUnderXvfb)
{
    // Runs in CI too: a missing server fails the test instead of skipping it.
    runUnderXvfb(kInsideDisplay, "ContextMenuOnScreen.OpensInsideADisplayAndDeliversTheChoice", 1,
                 WithoutDisplay::fail);
}

} // namespace
} // namespace zorv::vortan::test
