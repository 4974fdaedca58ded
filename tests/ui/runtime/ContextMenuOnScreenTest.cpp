// The control context menu shown for real: the test starts Xvfb and a window manager and runs
// itself inside that display, where an editor on the desktop opens the menu, the keyboard
// chooses "Learn MIDI CC..." and the asynchronous result arms learning.

#include "ui/support/FixtureProcessor.h"
#include "ui/support/TestControls.h"
#include "ui/support/TestEditor.h"
#include "ui/support/UiTestSupport.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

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
    if (std::getenv(kInsideDisplay) != nullptr) GTEST_SKIP() << "already inside the display";
    const char* xvfb = "/usr/bin/Xvfb";
    const char* wm = "/usr/bin/matchbox-window-manager";
    ASSERT_TRUE(juce::File(xvfb).existsAsFile() && juce::File(wm).existsAsFile() &&
                juce::File("/usr/bin/xprop").existsAsFile())
        << "needs xvfb, matchbox-window-manager and x11-utils";

    // A display number no other server holds (other test runs may have theirs open).
    int number = 170 + static_cast<int>(getpid() % 100);
    while (juce::File("/tmp/.X" + juce::String(number) + "-lock").exists() ||
           juce::File("/tmp/.X11-unix/X" + juce::String(number)).exists())
        ++number;
    const juce::String display = ":" + juce::String(number);
    juce::ChildProcess server;
    ASSERT_TRUE(server.start(juce::StringArray{xvfb, display, "-screen", "0", "1920x1280x24", "-nolisten", "tcp"}, 0));
    const juce::File socket("/tmp/.X11-unix/X" + juce::String(number));
    for (int i = 0; i < 250 && !socket.exists(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(socket.exists()) << "Xvfb did not start";

    // The children inherit the display; this process itself stays headless.
    setenv("DISPLAY", display.toRawUTF8(), 1);
    setenv(kInsideDisplay, "1", 1);
    // Under the address sanitizer the X and font libraries' own allocations count as leaks.
    const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
    const juce::String savedSanitizerOptions = sanitizerOptions != nullptr ? sanitizerOptions : "";
    setenv("ASAN_OPTIONS", (savedSanitizerOptions + ":detect_leaks=0").toRawUTF8(), 1);
    juce::ChildProcess manager, inside;
    const bool managerStarted = manager.start(juce::StringArray{wm, "-use_titlebar", "no"}, 0);
    // A window opened before the manager runs ends the process with an X error.
    for (int i = 0; i < 150; ++i)
    {
        juce::ChildProcess probe;
        if (probe.start(juce::StringArray{"/usr/bin/xprop", "-display", display, "-root", "_NET_SUPPORTING_WM_CHECK"}) &&
            probe.readAllProcessOutput().contains("window id"))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const juce::String self = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName();
    const bool started =
        inside.start(juce::StringArray{self, "--gtest_filter=ContextMenuOnScreen.OpensInsideADisplayAndDeliversTheChoice"});
    unsetenv("DISPLAY");
    unsetenv(kInsideDisplay);
    if (sanitizerOptions != nullptr)
        setenv("ASAN_OPTIONS", savedSanitizerOptions.toRawUTF8(), 1);
    else
        unsetenv("ASAN_OPTIONS");
    ASSERT_TRUE(managerStarted);
    ASSERT_TRUE(started);
    const juce::String output = inside.readAllProcessOutput();
    inside.waitForProcessToFinish(30000);
    EXPECT_EQ(inside.getExitCode(), 0u) << output;
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output;
    EXPECT_FALSE(output.contains("JUCE Assertion failure")) << output;
    manager.kill();
    server.kill();
}

} // namespace
} // namespace zorv::vortan::test
