// The PCG import wizard's real windows on a virtual display: its alert boxes answered through
// their buttons, a destination selector's popup menu, and the progress window cancelled after
// ten rows. The test runs itself again as a child process with the display set, so JUCE opens
// its windows there, and fails on any assertion the child prints.

#include "PcgImportFixtures.h"

#include "presets/UserSampleImporter.h"
#include "support/XDisplay.h"
#include "UserSampleFiles.h"

#include <atomic>
#include <cstdlib>

namespace zorv::vortan
{
namespace
{

using namespace test;

constexpr const char* kChildFlag = "VORTAN_PCG_WINDOWS_CHILD";

/** Delivers messages, timers and window events until `done` or the time is up. */
template <typename Done>
bool pumpUntil(Done&& done, int milliseconds = 10000)
{
    const auto end = juce::Time::getMillisecondCounter() + juce::uint32(milliseconds);
    while (!done())
    {
        if (juce::Time::getMillisecondCounter() > end) return false;
        deliverMessages();
        juce::Thread::sleep(5);
    }
    return true;
}

juce::AlertWindow* modalAlert()
{
    return dynamic_cast<juce::AlertWindow*>(juce::ModalComponentManager::getInstance()->getModalComponent(0));
}

class PcgWizardWindows : public PcgWizard
{
protected:
    /** A wizard on the desktop with the framework's own alert windows. */
    PcgImportDialog& openOnScreen(UserSampleImporter* importer = nullptr)
    {
        PcgImportDialog& wizard = open(importer);
        wizard.setMessageBoxSink(MessageBoxSink::alertWindows());
        wizard.addToDesktop(0);
        wizard.setVisible(true);
        return wizard;
    }

    void runOnScreen();
};

void PcgWizardWindows::runOnScreen()
{
    // A missing file: the warning box with its title, closed with OK.
    {
        PcgImportDialog& wizard = openOnScreen();
        control<juce::TextEditor>(wizard, "pcgPath").setText(folder.getChildFile("NONE.PCG").getFullPathName());
        wizard.loadSelectedFiles();
        ASSERT_TRUE(pumpUntil([] { return modalAlert() != nullptr && modalAlert()->isShowing(); }));
        EXPECT_EQ(modalAlert()->getName(), "PCG file doesn't exist.");
        EXPECT_EQ(modalAlert()->getNumButtons(), 1);
        modalAlert()->triggerButtonClick("OK");
        ASSERT_TRUE(pumpUntil([] { return modalAlert() == nullptr; }));
        EXPECT_EQ(wizard.getStep(), 0);
    }

    // A ZSC error: the Yes/No box; No closes the wizard.
    {
        UserSampleImporter importer(sharedProcessor().getEngine());
        writeFixture(folder.getChildFile("SET.zsc"), "#ZORV Script Version 1.0\nMISSING.ZMP\n");
        PcgImportDialog& wizard = openOnScreen(&importer);
        wizard.setPcgFile(writeBytes(folder.getChildFile("SET.PCG"), PcgFixture{{0}, {}, 2}.image()));
        wizard.loadSelectedFiles();
        ASSERT_TRUE(pumpUntil([] { return modalAlert() != nullptr && modalAlert()->isShowing(); }));
        EXPECT_EQ(modalAlert()->getName(), "ZSC file import error");
        EXPECT_EQ(modalAlert()->getNumButtons(), 2);
        closes = 0;
        modalAlert()->triggerButtonClick("No");
        ASSERT_TRUE(pumpUntil([this] { return closes == 1; }));
        wizards.clear();
    }

    PcgImportDialog& wizard = openAtStep2({{0}, {}, 40});
    wizard.setMessageBoxSink(MessageBoxSink::alertWindows());
    wizard.addToDesktop(0);
    wizard.setVisible(true);

    // A destination selector opens its menu; dismissed, the row keeps its slot.
    control<juce::ToggleButton>(wizard, "select").triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return control<SelectableProgramListBox>(wizard, "selectableList").isShowing(); }));
    auto& list = control<SelectableProgramListBox>(wizard, "selectableList");
    auto* selector = dynamic_cast<DestinationSelector*>(list.getCellComponent(5, 3));
    ASSERT_NE(selector, nullptr);
    const juce::Point<float> at(5.0f, 5.0f);
    const juce::Time now = juce::Time::getCurrentTime();
    selector->mouseDown(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at,
                                         juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure,
                                         juce::MouseInputSource::defaultOrientation,
                                         juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                         juce::MouseInputSource::defaultTiltY, selector, selector, now, at, now, 1,
                                         false));
    // Without a real pointer held down the framework soon closes the menu on its own, so it is
    // looked for at once.
    EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 1);
    EXPECT_TRUE(juce::PopupMenu::dismissAllActiveMenus()) << "the menu was open";
    pumpUntil([] { return false; }, 200);
    EXPECT_EQ(selector->getText(), "USER-A 003");

    // The progress window: cancelled through its button once ten rows are written.
    control<juce::ToggleButton>(wizard, "all").triggerClick();
    control<juce::ComboBox>(wizard, "bankBox").setSelectedId(4);
    pumpUntil([] { return false; }, 100);
    std::atomic<bool> windowSeen{false};
    wizard.onRowImported = [&wizard, &windowSeen](size_t written) {
        if (written != 10) return;
        juce::MessageManager::callAsync([&wizard, &windowSeen] {
            juce::AlertWindow* window = wizard.getImportThread()->getAlertWindow();
            windowSeen = window->isShowing() && window->getName() == "User program import";
            window->triggerButtonClick("Cancel");
        });
        // Held here until the cancel reaches the thread, so exactly ten rows are written.
        for (int i = 0; i < 1000 && !juce::Thread::currentThreadShouldExit(); ++i) juce::Thread::sleep(10);
    };
    wizard.startImport();
    ASSERT_TRUE(pumpUntil([&] { return !wizard.isImportRunning() && !wizard.getImportThread()->getAlertWindow()->isVisible(); },
                          30000));
    EXPECT_TRUE(windowSeen);
    for (size_t i = 0; i < 40; ++i) EXPECT_EQ(userPreset(true, 3, i).existsAsFile(), i < 10) << i;
    EXPECT_EQ(modalAlert(), nullptr) << "a cancelled import is no error";
    wizards.clear();
    pumpUntil([] { return false; }, 100);
}

TEST_F(PcgWizardWindows, AlertsAMenuAndTheProgressWindowOnAVirtualDisplay)
{
    if (std::getenv(kChildFlag) != nullptr)
    {
        runOnScreen();
        return;
    }
    if (!vortan_test::VirtualDisplay::available()) GTEST_SKIP() << "needs xvfb and matchbox-window-manager";
    vortan_test::VirtualDisplay display;
    ASSERT_TRUE(display.started()) << "Xvfb did not start";

    std::vector<std::string> env = display.environment();
    std::string flag(kChildFlag);
    flag.append("=1");
    env.push_back(flag);
    const juce::File output = folder.getChildFile("child.txt");
    const std::string self = juce::File("/proc/self/exe").getLinkedTarget().getFullPathName().toStdString();
    vortan_test::Child child({self, "--gtest_filter=PcgWizardWindows.*"}, env, output.getFullPathName().toStdString());
    ASSERT_TRUE(child.wait(vortan_test::patience(120000))) << "the child did not end";
    const juce::String text = output.loadFileAsString();
    EXPECT_EQ(child.exitCode(), 0) << text;
    EXPECT_TRUE(text.contains("[  PASSED  ] 1 test")) << text;
    EXPECT_FALSE(text.contains("JUCE Assertion failure")) << text;
}

} // namespace
} // namespace zorv::vortan
