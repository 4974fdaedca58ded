// The product editor in a real window under Xvfb: it takes each of the six sizes (a screenshot
// of each is kept in the test folder), its MENU opens for real and the keyboard's choice runs
// its key, and an editor that closes while its menu is open leaves nothing behind. Importing
// as a user does it: "Import PCG..." chosen with the keyboard opens the wizard; a PCG file
// dropped onto the editor opens the wizard on it, a dropped ZMP is imported and reported, and a
// file of another kind is not taken.

#include "ui/product/ProductEditorSupport.h"

#include "engine/core/VortanLibrary.h"
#include "presets/PcgFiles.h"
#include "presets/PcgImportDialog.h"
#include "presets/UserSampleFiles.h"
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

/** Opens a MENU button's menu as a press does and waits for its window; null when none comes. */
juce::Component* openRealMenu(ActionTriggerMenuButton* button)
{
    if (button == nullptr) return nullptr;
    button->openMenu();
    waitFor([] { return openMenu() != nullptr; });
    return openMenu();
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
        juce::Component* menu = openRealMenu(menuButton);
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

/** Drags the files over the window and lets them go there, as the window system delivers a drop. */
bool drop(juce::ComponentPeer& peer, const juce::File& file, juce::Point<int> at)
{
    juce::ComponentPeer::DragInfo info;
    info.files.add(file.getFullPathName());
    info.position = at;
    const bool taken = peer.handleDragMove(info) && peer.handleDragDrop(info);
    if (!taken) peer.handleDragExit(info); // refused: the pointer leaves with the files
    pumpMessagesFor(100);
    return taken;
}

TEST(ProductEditorOnScreen, ImportsFromTheMenuAndFromDroppedFiles)
{
    if (std::getenv(kInsideDisplay) == nullptr)
        GTEST_SKIP() << "runs inside the display started by UnderXvfb";
    using namespace user_sample_test;
    ProductProcessor::create();
    {
        TopScreenEditor editor(productProcessor());
        editor.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        editor.setVisible(true);
        pumpMessagesFor(300);
        juce::ComponentPeer* peer = editor.getPeer();
        ASSERT_NE(peer, nullptr);

        // The MENU for real: in a plug-in, the third entry is "Import PCG...".
        juce::Component* menu = openRealMenu(editor.find<ActionTriggerMenuButton>("prog_menu"));
        ASSERT_NE(menu, nullptr) << "the menu did not open";
        for (int i = 0; i < 3; ++i) menu->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
        menu->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        waitFor([&] { return editor.getPcgImportDialog() != nullptr; });
        ASSERT_NE(editor.getPcgImportDialog(), nullptr) << "Import PCG... did not run";
        EXPECT_TRUE(editor.getPcgImportDialog()->isShowing());
        EXPECT_EQ(editor.getPcgImportDialog()->getBounds(), editor.getContentComponent()->getLocalBounds());
        editor.getPcgImportDialog()->onClose();
        ASSERT_EQ(editor.getPcgImportDialog(), nullptr);

        const juce::File sources =
            juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile("drops");
        const juce::Point<int> middle = peer->getBounds().withZeroOrigin().getCentre();

        // A file of another kind is not taken and changes nothing.
        const juce::File text = sources.getChildFile("notes.txt");
        writeText(text, "not a bank");
        EXPECT_FALSE(drop(*peer, text, middle));
        EXPECT_EQ(editor.getPcgImportDialog(), nullptr);

        // A dropped ZMP is imported, registered and reported.
        const juce::File zmp = sources.getChildFile("BELL.ZMP");
        writeFile(zmp, canonicalZmp("Dropped Bell", {{60, 127, "SINE.ZSF"}}));
        writeFile(sources.getChildFile("BELL").getChildFile("SINE.ZSF"),
                  loopedZsf("Sine", sine(100, 48), 48000));
        editor.boxes.boxes.clear();
        EXPECT_TRUE(drop(*peer, zmp, middle));
        EXPECT_GE(productProcessor().getEngine().findUserMultisample("Dropped Bell"), 1);
        ASSERT_EQ(editor.boxes.boxes.size(), 1u);
        EXPECT_EQ(editor.boxes.boxes[0].title, "ZMP import");
        EXPECT_EQ(editor.boxes.boxes[0].message, "Successfully imported.");

        // A dropped PCG opens the wizard on it; its step 1 reads the file.
        const juce::File pcg =
            writeBytes(sources.getChildFile("Live Set.pcg"), PcgFixture{{0}, {}, 4}.image());
        EXPECT_TRUE(drop(*peer, pcg, middle));
        PcgImportDialog* wizard = editor.getPcgImportDialog();
        ASSERT_NE(wizard, nullptr) << "the drop did not open the wizard";
        EXPECT_TRUE(wizard->isShowing());
        wizard->loadSelectedFiles();
        waitFor([&] { return wizard->getStep() == 1; });
        EXPECT_EQ(wizard->getStep(), 1) << "the wizard read the dropped file";
        EXPECT_EQ(wizard->getProgramRows()[0].size(), 4u);

        // With the wizard open, a dropped file goes to the wizard, not to the import.
        editor.boxes.boxes.clear();
        EXPECT_TRUE(drop(*peer, zmp, middle));
        EXPECT_EQ(editor.getPcgImportDialog(), wizard);
        EXPECT_TRUE(editor.boxes.boxes.empty());
        wizard->onClose();
        editor.removeFromDesktop();
    }
    ProductProcessor::release();
}

TEST(ProductEditorOnScreen, UnderXvfb)
{
    runUnderXvfb(
        kInsideDisplay,
        "ProductEditorOnScreen.InsideADisplay:ProductEditorOnScreen.ImportsFromTheMenuAndFromDroppedFiles",
        2);
}

} // namespace
} // namespace zorv::vortan::test
