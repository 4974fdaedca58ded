// The program browser on a real display: the test starts Xvfb and a window manager and runs
// the suite BrowsersInsideDisplay of this executable there, where the browser sits in an
// editor on the desktop. Tab moves the focus between grid and search box both ways; the cell
// menu's Delete asks in a real alert, and OK deletes while Cancel keeps everything.

#include "ui/browsers/VortanProgramBrowser.h"

#include "ui/support/BrowserFixture.h"
#include "ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace zorv::vortan::test
{
namespace
{

constexpr const char* kInsideDisplay = "VORTAN_UI_TEST_INSIDE_XVFB";

bool insideVirtualDisplay()
{
    return std::getenv(kInsideDisplay) != nullptr;
}

class BrowsersInsideDisplay : public UiTest
{
protected:
    static void TearDownTestSuite() { releaseProductProcessor(); }

    void SetUp() override
    {
        if (!insideVirtualDisplay()) GTEST_SKIP() << "runs inside the display that RunUnderXvfb starts";
        UiTest::SetUp();
        installFixtureLibrary();
        descriptor = browserDescriptor("\"mode\": \"Program\", \"x\": 0, \"y\": 0, \"width\": 1200, \"height\": 624");
        browser = std::make_unique<VortanProgramBrowser>(&editor, descriptor.get(), BrowserMode::Program);
        browser->initialise();
        editor.setSize(1200, 640);
        editor.getContentComponent()->setBounds(editor.getLocalBounds());
        editor.getContentComponent()->addAndMakeVisible(*browser);
        editor.addToDesktop(juce::ComponentPeer::windowHasTitleBar);
        editor.setVisible(true);
        editor.toFront(true);
        // The window manager focuses the window in its own time, late on a loaded machine; a
        // browser shown in a focused window gives its grid the focus.
        waitFor([&] { return editor.getPeer() != nullptr && editor.getPeer()->isFocused(); });
        if (!browser->getGrid().hasKeyboardFocus(false))
        {
            browser->setVisible(false);
            browser->setVisible(true);
        }
        waitFor([&] { return browser->getGrid().hasKeyboardFocus(false); });
    }

    void TearDown() override
    {
        if (!insideVirtualDisplay()) return;
        browser.reset();
        editor.removeFromDesktop();
        UiTest::TearDown();
    }

    /** Pumps messages until the condition holds or ten seconds have passed (the window manager
        gives the focus in its own time, late on a loaded machine). */
    static bool waitFor(const std::function<bool()>& condition)
    {
        for (int i = 0; i < 500 && !condition(); ++i) pumpMessagesFor(20);
        return condition();
    }

    void press(const juce::KeyPress& key)
    {
        ASSERT_NE(editor.getPeer(), nullptr);
        editor.getPeer()->handleKeyPress(key);
        pumpMessagesFor(20);
    }

    static juce::Component* modal()
    {
        return juce::ModalComponentManager::getInstance()->getModalComponent(0);
    }

    static juce::Button* buttonOf(juce::Component& alert, const juce::String& text)
    {
        for (juce::Component* c : alert.getChildren())
            if (auto* b = dynamic_cast<juce::Button*>(c); b != nullptr && b->getButtonText() == text) return b;
        return nullptr;
    }

    BrowserTestEditor editor;
    juce::DynamicObject::Ptr descriptor;
    std::unique_ptr<VortanProgramBrowser> browser;
};

TEST_F(BrowsersInsideDisplay, TabWrapsBetweenGridAndSearchBoxBothWays)
{
    VortanCollectionView& grid = browser->getGrid();
    juce::TextEditor& search = browser->getSearchBox();
    ASSERT_TRUE(grid.hasKeyboardFocus(false)) << "a shown browser gives its grid the focus";
    const juce::KeyPress tab(juce::KeyPress::tabKey), backTab(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0);
    struct Step
    {
        const juce::KeyPress* key;
        juce::Component* focused;
    };
    for (const Step& step : {Step{&tab, &search}, Step{&tab, &grid}, Step{&backTab, &search}, Step{&backTab, &grid}})
    {
        press(*step.key);
        EXPECT_TRUE(step.focused->hasKeyboardFocus(false)) << (step.key == &tab ? "Tab" : "Shift+Tab");
    }
    // A focused editable box draws 2-pixel rules; typing there still filters.
    press(tab);
    ASSERT_TRUE(search.hasKeyboardFocus(false));
    const juce::Image box = search.createComponentSnapshot(search.getLocalBounds());
    EXPECT_EQ(box.getPixelAt(40, 1), juce::Colour(0xFF88939D));
    EXPECT_EQ(box.getPixelAt(40, box.getHeight() - 2), juce::Colour(0xFF88939D));
    search.setReadOnly(true);
    const juce::Image readOnly = search.createComponentSnapshot(search.getLocalBounds());
    EXPECT_NE(readOnly.getPixelAt(40, 1), juce::Colour(0xFF88939D)) << "read-only: 1-pixel rules";
    EXPECT_EQ(readOnly.getPixelAt(40, 0), juce::Colour(0xFF88939D));
    search.setReadOnly(false);
    // Inside an alert window a box is filled plainly in its own ground and gets no rules.
    {
        VortanBrowserLookAndFeel style(editor);
        juce::AlertWindow alert("t", "m", juce::MessageBoxIconType::NoIcon);
        juce::TextEditor inAlert;
        inAlert.setColour(juce::TextEditor::backgroundColourId, juce::Colour(0xFF102030));
        alert.addAndMakeVisible(inAlert);
        juce::Image plain(juce::Image::ARGB, 12, 10, true);
        {
            juce::Graphics g(plain);
            style.fillTextEditorBackground(g, 12, 10, inAlert);
            style.drawTextEditorOutline(g, 12, 10, inAlert);
        }
        EXPECT_EQ(plain.getPixelAt(0, 0), juce::Colour(0xFF102030));
        EXPECT_EQ(plain.getPixelAt(5, 9), juce::Colour(0xFF102030));
    }
    for (const char c : juce::String("lead"))
        press(juce::KeyPress(static_cast<int>(c), juce::ModifierKeys(), static_cast<juce::juce_wchar>(c)));
    waitFor([&] { return browser->displayedList().size() == 2; });
    EXPECT_EQ(browser->displayedList().size(), 2u) << "Lead Saw and My Lead";
}

TEST_F(BrowsersInsideDisplay, DeleteFromTheMenuAsksAndOkDeletesWhileCancelKeepsAll)
{
    const browser::ProgramList& shown = browser->displayedList();
    const Program* mine = fixtureEntry("Program", "USER-A", 1);
    const auto index = static_cast<int>(std::find(shown.begin(), shown.end(), mine) - shown.begin());
    ASSERT_LT(static_cast<size_t>(index), shown.size());
    const juce::File file = mine->file;
    juce::Viewport& viewport = *browser->getGrid().getViewport();
    viewport.setViewPosition(0, 40);
    const juce::Point<int> scrolled = viewport.getViewPosition();
    ASSERT_EQ(scrolled.y, 40);

    for (const char* answer : {"Cancel", "OK"})
    {
        SCOPED_TRACE(answer);
        VortanCollectionViewCell* cell = browser->getGrid().getCell(static_cast<size_t>(index));
        ASSERT_NE(cell, nullptr);
        cell->onRightClick(cell);
        // The menu opens at once; its window takes the keys before its own timer runs (a
        // window that has not been focused by the window manager yet would close it).
        juce::Component* menu = modal();
        ASSERT_NE(menu, nullptr) << "the menu did not open";
        EXPECT_TRUE(menu->isOnDesktop());
        menu->keyPressed(juce::KeyPress(juce::KeyPress::downKey)); // "Delete My Lead"
        menu->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        ASSERT_TRUE(waitFor([] { return dynamic_cast<juce::AlertWindow*>(modal()) != nullptr; }))
            << "no confirmation";
        auto* alert = dynamic_cast<juce::AlertWindow*>(modal());
        EXPECT_EQ(alert->getName(), "Delete My Lead");
        juce::Button* button = buttonOf(*alert, answer);
        ASSERT_NE(button, nullptr);
        button->triggerClick();
        ASSERT_TRUE(waitFor([] { return modal() == nullptr; }));
        pumpMessagesFor(50);
        const bool deleted = juce::String(answer) == "OK";
        EXPECT_EQ(file.existsAsFile(), !deleted);
        EXPECT_EQ(mine->name, deleted ? "Init Program" : "My Lead");
        EXPECT_EQ(productManager().getCurrentProgram(), deleted ? mine : fixtureEntry("Program", "INT-A", 0));
        EXPECT_EQ(browser->getGrid().getSelectedIndex(), index) << "the slot stays selected";
        EXPECT_EQ(viewport.getViewPosition(), scrolled) << "and the scroll stays";
    }
}

TEST(BrowsersOnScreen, RunUnderXvfb)
{
    runUnderXvfb(kInsideDisplay, "BrowsersInsideDisplay.*", 2, WithoutDisplay::fail);
}

} // namespace
} // namespace zorv::vortan::test
