// The write dialog on the fixture library: how it opens for a user or a factory entry, WRITE's
// enabling, bank changes, the name filter, writing a .patch that loads back equal, the
// "ERROR" box, closing without saving, and a screenshot.

#include "ui/browsers/VortanProgramSaveBrowser.h"

#include "plugin/DSPParameter.h"
#include "ui/runtime/ControlTypeRegistry.h"
#include "ui/support/BrowserFixture.h"
#include "ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

namespace zorv::vortan::test
{
namespace
{

// Opens the write dialog on the fixture library, changes its bank, slot and fields, and checks
// what reaches the library, the patch file and the message box recorder. The dialog is made hidden
// and takes the manager's current entry when it is opened, so a test selects that entry before
// calling open. Pressing WRITE, cancelling or closing hides the dialog again, and the same one can
// then be reopened. The product manager and its files are shared state, which the tests both
// prepare and inspect.
class ProgramSaveBrowserTest : public UiTest
{
protected:
    static void TearDownTestSuite() { releaseProductProcessor(); }

    void SetUp() override
    {
        UiTest::SetUp();
        installFixtureLibrary();
    }
    void TearDown() override
    {
        // Destroys the dialog before the base class tears down, while the editor and the message
        // recorder still exist.
        component.reset();
        UiTest::TearDown();
    }

    // Makes the dialog without opening it. It is added as a child without being made visible, so a
    // test can tell what open itself does. The message recorder is attached first, so no real box
    // can appear.
    VortanProgramSaveBrowser& make(const char* mode)
    {
        descriptor = browserDescriptor(juce::String("\"mode\": \"") + mode +
                                       "\", \"x\": 480, \"y\": 282, \"width\": 1250, \"height\": 687");
        component =
            ControlTypeRegistry::createControl("vortan_program_save_browser", &editor, descriptor.get(), nullptr);
        auto* dialog = dynamic_cast<VortanProgramSaveBrowser*>(component.get());
        EXPECT_NE(dialog, nullptr);
        dialog->setMessageBoxSink(messages);
        editor.getContentComponent()->addChildComponent(*dialog);
        dialog->onEditorReady();
        return *dialog;
    }

    // Goes through the cell's click callback. The grid shows one whole bank, so the slot index is
    // also the program number.
    static void clickSlot(VortanProgramSaveBrowser& d, size_t slot)
    {
        VortanCollectionViewCell* c = d.getSlotGrid().getCell(slot);
        ASSERT_NE(c, nullptr);
        c->onClick(c);
    }

    // Gives the index of the first lit bank button, 0 for USER-A up to 3 for USER-D, or -1 when
    // none is lit.
    static int selectedBank(VortanProgramSaveBrowser& d)
    {
        for (size_t i = 0; i < d.getBankButtons().size(); ++i)
            if (d.getBankButtons()[i]->getToggleState()) return static_cast<int>(i);
        return -1;
    }

    BrowserTestEditor editor;
    juce::DynamicObject::Ptr descriptor;
    std::unique_ptr<juce::Component> component;
    RecordingMessages messages;
};

TEST_F(ProgramSaveBrowserTest, RegistersHiddenAndOpensOnTheCurrentEntry)
{
    // A slot of -1 means that nothing is highlighted, which is how a factory entry opens: its own
    // bank can't be written to, but its name, category and characters still fill the fields.
    struct Case
    {
        const char* dialogMode;
        const char* mode;
        const char* bank;
        int number;
        int bankButton;
        int slot;
        const char* name;
        int category;
        int brightDark;
        const char* title;
    };
    const Case cases[] = {
        // A user entry: its bank and slot, the name trimmed.
        {"Program", "Program", "USER-A", 5, 0, 5, "Spaced Keys", 0, 1, "WRITE PROG"},
        // A factory entry: USER A, nothing highlighted, its fields all the same.
        {"Program", "Program", "INT-A", 1, 0, -1, "Warm Pad", 9, 2, "WRITE PROG"},
        {"Combi", "Combi", "USER-A", 2, 0, 2, "My Combi", 8, 0, "WRITE COMBI"},
        {"Combi", "Combi", "INT-A", 0, 0, -1, "Piano Layer", 0, 1, "WRITE COMBI"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(juce::String(c.bank) + " " + juce::String(c.number));
        productManager().selectProgram(c.mode, c.bank, c.number);
        VortanProgramSaveBrowser& d = make(c.dialogMode);
        EXPECT_FALSE(d.isVisible());
        // Comparing with a juce::String compares the text and not the two pointers. Each mode
        // registers itself under its own pointer in the editor.
        EXPECT_EQ(c.dialogMode == juce::String("Combi") ? editor.combiSaveBrowser : editor.programSaveBrowser, &d);
        d.open();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.getBounds(), juce::Rectangle<int>(480, 282, 1250, 687));
        EXPECT_EQ(d.getTitleLabel().getText(), c.title);
        EXPECT_EQ(selectedBank(d), c.bankButton);
        EXPECT_EQ(d.getSlotGrid().getSelectedIndex(), c.slot);
        // WRITE follows the highlight: a user entry opens ready to be overwritten, a factory entry
        // needs a slot chosen first.
        EXPECT_EQ(d.getWriteButton().isEnabled(), c.slot >= 0);
        EXPECT_EQ(d.getNameEditor().getText(), c.name);
        EXPECT_EQ(d.getCategoryCombo().getSelectedItemIndex(), c.category);
        EXPECT_EQ(d.getCharacterCombo("bright_dark")->getSelectedItemIndex(), c.brightDark);
        EXPECT_EQ(d.getCharacterCombo("mono_poly")->getSelectedItemIndex(), 0) << "a missing key shows ---";
        EXPECT_EQ(d.getSlotPrograms().size(), 128u);
        // The last category has a different name in the two modes, which shows that the combo was
        // filled from the right list.
        EXPECT_EQ(d.getCategoryCombo().getItemText(15), c.dialogMode == juce::String("Combi") ? "Ds/HITS" : "DRUMS");
        component.reset();
        // Clears both pointers once the dialog is gone, so the next case can't match a leftover
        // one.
        editor.programSaveBrowser = editor.combiSaveBrowser = nullptr;
    }
}

TEST_F(ProgramSaveBrowserTest, WriteIsEnabledOnlyWhileASlotIsHighlighted)
{
    productManager().selectProgram("Program", "INT-A", 0);
    VortanProgramSaveBrowser& d = make("Program");
    d.open();
    EXPECT_FALSE(d.getWriteButton().isEnabled());
    clickSlot(d, 9);
    EXPECT_TRUE(d.getWriteButton().isEnabled());
    // A double click or Return does nothing more.
    EXPECT_FALSE(d.getSlotGrid().keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_TRUE(d.isVisible());
    // Another bank highlights the slot the dialog was opened with: none here.
    d.buttonClicked(d.getBankButtons()[2].get());
    EXPECT_EQ(selectedBank(d), 2);
    EXPECT_EQ(d.getDestinationBank(), "USER-C");
    EXPECT_EQ(d.getSlotGrid().getSelectedIndex(), -1);
    EXPECT_FALSE(d.getWriteButton().isEnabled());
    // A key move selects and enables.
    EXPECT_TRUE(d.getSlotGrid().keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(d.getSlotGrid().getSelectedIndex(), 0);
    EXPECT_TRUE(d.getWriteButton().isEnabled());
    // WRITE without a slot saves nothing and closes.
    d.buttonClicked(d.getBankButtons()[1].get());
    d.buttonClicked(&d.getWriteButton());
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(productManager().getCurrentProgram(), fixtureEntry("Program", "INT-A", 0));

    // Opened on a user slot far down the bank: it is highlighted and scrolled into view.
    SaveInfo info;
    info.name = "Far Down";
    // Writing also makes the new entry the current one, so reopening the dialog lands on it.
    productManager().writeProgram("Program", "USER-A", 120, info);
    d.open();
    EXPECT_EQ(d.getSlotGrid().getSelectedIndex(), 120);
    const juce::Rectangle<int> slot = d.getSlotGrid().getCell(120)->getBounds();
    // The cell's bounds and the view area are both measured in the scrolled content, so they can
    // be compared without conversion.
    EXPECT_TRUE(d.getSlotGrid().getViewport()->getViewArea().contains(slot));
    // Unlike a factory entry, a user entry has a slot to carry along: number 120 stays highlighted
    // in USER-D, where the slot is empty.
    d.buttonClicked(d.getBankButtons()[3].get());
    EXPECT_EQ(d.getSlotGrid().getSelectedIndex(), 120);
    EXPECT_TRUE(d.getWriteButton().isEnabled());
    EXPECT_EQ(d.getSlotPrograms()[120]->name, "Init Program") << "an empty slot shows the Init name";
}

TEST_F(ProgramSaveBrowserTest, TheNameBoxTakesPrintableAsciiOfAnyLength)
{
    VortanProgramSaveBrowser& d = make("Program");
    d.getNameEditor().setText({});
    // Inserted at the caret because JUCE passes such text through the input filter, which setText
    // does not. The accented letter and the tab are dropped and both trailing spaces kept, giving
    // 9 + 40 = 49 characters.
    d.getNameEditor().insertTextAtCaret(juce::String::fromUTF8("Caf\xc3\xa9\tNoir  ") +
                                        juce::String::repeatedString("x", 40));
    EXPECT_EQ(d.getNameEditor().getText(), "CafNoir  " + juce::String::repeatedString("x", 40));
}

TEST_F(ProgramSaveBrowserTest, WriteSavesAPatchThatLoadsBackEqual)
{
    VortanPluginAudioProcessor& processor = browserProcessor();
    DSPParameterVortan* transpose = processor.findParameter("prog_osc_1_transpose");
    ASSERT_NE(transpose, nullptr);
    productManager().selectProgram("Program", "INT-A", 3);
    productManager().loadProgram(productManager().getCurrentProgram());
    // Changed after the load, which would overwrite it. The value is then read back, so that the
    // later comparison is with what the parameter really holds after the conversion.
    transpose->setValueNotifyingHost(transpose->convertTo0to1(7.0f));
    const float saved = transpose->getPlainValue();

    VortanProgramSaveBrowser& d = make("Program");
    d.open();
    // The bank comes before the slot, because a bank change would undo the slot's highlight.
    d.buttonClicked(d.getBankButtons()[1].get()); // USER-B
    clickSlot(d, 7);
    d.getNameEditor().setText(" Saved Organ ");
    d.getCategoryCombo().setSelectedItemIndex(1, juce::dontSendNotification);
    d.getCharacterCombo("type")->setSelectedItemIndex(2, juce::dontSendNotification);
    d.getCharacterCombo("mono_poly")->setSelectedItemIndex(1, juce::dontSendNotification);
    d.buttonClicked(&d.getWriteButton());
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(messages.boxes.empty());

    // The path is made of the mode, the bank and the number padded to three digits.
    const juce::File file = productManager().getUserFolder().getChildFile("Program/USER-B/007.patch");
    ASSERT_TRUE(file.existsAsFile());
    // Makes sure that the test writes below the temporary home and not into a real user folder.
    EXPECT_TRUE(file.isAChildOf(temporaryHome()));
    const Program* entry = fixtureEntry("Program", "USER-B", 7);
    EXPECT_EQ(productManager().getCurrentProgram(), entry);
    // The file read back gives the same entry, and loading it the same sound.
    const Program read = productManager().readUserProgram(file);
    EXPECT_EQ(read.name, " Saved Organ ") << "saved as typed";
    EXPECT_EQ(read.categoryIndex, 1);
    EXPECT_EQ(read.characters.at("type"), 2);
    EXPECT_EQ(read.characters.at("mono_poly"), 1);
    EXPECT_EQ(read.characters.at("bright_dark"), 1) << "the entry's own value, kept";
    EXPECT_EQ(entry->name, read.name);
    // Moves the parameter away first; otherwise the load could do nothing and the last check would
    // still pass.
    transpose->setValueNotifyingHost(transpose->convertTo0to1(-3.0f));
    productManager().loadProgram(entry);
    EXPECT_EQ(transpose->getPlainValue(), saved);
}

TEST_F(ProgramSaveBrowserTest, AWriteErrorShowsErrorAndStillCloses)
{
    // A user entry, so the dialog opens with a slot highlighted and WRITE really attempts to save.
    productManager().selectProgram("Program", "USER-A", 0);
    VortanProgramSaveBrowser& d = make("Program");
    d.open();
    // The bank's folder cannot be made: a plain file holds its place.
    const juce::File folder = productManager().getUserFolder().getChildFile("Program/USER-A");
    folder.deleteRecursively();
    // Makes sure the parent exists, since the plain file can't be created without it.
    folder.getParentDirectory().createDirectory();
    ASSERT_TRUE(folder.replaceWithText("x"));
    d.buttonClicked(&d.getWriteButton());
    EXPECT_FALSE(d.isVisible());
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].title, "ERROR");
    // Looks for the path alone, so the rest of the wording may vary.
    EXPECT_TRUE(messages.boxes[0].message.contains(folder.getFullPathName())) << messages.boxes[0].message;
    folder.deleteFile();
}

TEST_F(ProgramSaveBrowserTest, CancelCloseAndCloseSaveNothing)
{
    productManager().selectProgram("Program", "USER-A", 1);
    VortanProgramSaveBrowser& d = make("Program");
    // Taken before the dialog is first opened, to be compared after all three ways of closing.
    const juce::Time written = fixtureEntry("Program", "USER-A", 1)->file.getLastModificationTime();
    // The null entry stands for a direct call of close. The casts give the list one common element
    // type.
    for (juce::Button* b : {static_cast<juce::Button*>(&d.getCancelButton()),
                            static_cast<juce::Button*>(&d.getCloseButton()), static_cast<juce::Button*>(nullptr)})
    {
        // Reopened each time round, because the way of closing before it has hidden the dialog.
        d.open();
        d.getNameEditor().setText("Changed");
        if (b != nullptr)
            d.buttonClicked(b);
        else
            d.close(); // what the editor does on every UI state change
        EXPECT_FALSE(d.isVisible());
    }
    EXPECT_EQ(fixtureEntry("Program", "USER-A", 1)->name, "My Lead");
    // An unchanged time shows that the file was not even rewritten with the same contents.
    EXPECT_EQ(fixtureEntry("Program", "USER-A", 1)->file.getLastModificationTime(), written);
}

TEST_F(ProgramSaveBrowserTest, Snapshot)
{
    productManager().selectProgram("Program", "USER-A", 1);
    VortanProgramSaveBrowser& d = make("Program");
    d.open();
    const juce::Image shot = saveSnapshot(d, "program_save_browser");
    ASSERT_EQ(shot.getWidth(), 1250);
    // The side bar, and the highlighted slot lit in the cell colour.
    EXPECT_EQ(shot.getPixelAt(0, 300), juce::Colour(0xFF4B545B));
    // Adds the grid's position to the cell's bounds to find the slot in the picture; slot 1 is in
    // view without scrolling.
    const juce::Rectangle<int> slot = d.getSlotGrid().getCell(1)->getBounds() + d.getSlotGrid().getPosition();
    EXPECT_EQ(shot.getPixelAt(slot.getX() + 120, slot.getY() + 4), juce::Colour(0xFFD9EBFA));
    // The title tab: square at its left top, round at its right top.
    const juce::Rectangle<int> title = d.getTitleLabel().getBounds();
    EXPECT_EQ(shot.getPixelAt(title.getX(), title.getY()), juce::Colour(0xFF474E54));
    // The right edge is exclusive, so the last pixel column is one to the left of it. A different
    // colour there means that the corner is cut away.
    EXPECT_NE(shot.getPixelAt(title.getRight() - 1, title.getY()), juce::Colour(0xFF474E54));
}

} // namespace
} // namespace zorv::vortan::test
