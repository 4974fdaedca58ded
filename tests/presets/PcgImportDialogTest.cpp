// The PCG import wizard driven through its operations, tab clicks and the import thread's run:
// which banks get tabs, where rows land, dropped and typed paths, the ZSC step, cancelling,
// write failures and resizing, with PCG files the tests cut from our factory image.

#include "PcgImportFixtures.h"

#include "presets/UserSampleImporter.h"
#include "UserSampleFiles.h"

#include <thread>

namespace zorv::vortan
{
namespace
{

using namespace test;

// Each case opens a wizard of its own and checks the tab row, then the bank shown at start, then
// the bank shown after a click on the last tab.
TEST_F(PcgWizard, TabsComeCombinationsFirstAndShowTheFirstBank)
{
    struct Case
    {
        const char* what;
        PcgFixture fixture;
        const char* tabs;
        // True when the first tab is a program bank, which happens only without combination banks,
        // as combination tabs come first.
        bool firstShownIsProgram;
    };
    const Case cases[] = {
        {"program banks A and B only", {{0, 1}, {}, 3}, "PROG A|PROG B", true},
        {"programs in B and D, combinations in C", {{1, 3}, {2}, 5}, "COMBI C|PROG B|PROG D", false},
        {"every bank", {{0, 1, 2, 3, 4}, {0, 1, 2, 3}, 2}, "COMBI A|COMBI B|COMBI C|COMBI D|PROG A|PROG B|PROG C|PROG D|PROG E",
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PcgImportDialog& wizard = openAtStep2(c.fixture);
        EXPECT_EQ(tabCaptions(wizard), c.tabs);
        const auto& tabs = wizard.getBankTabs();
        for (size_t k = 0; k < tabs.size(); ++k)
        {
            // Tabs are 100 wide with a gap of 10, so they start at x = 10, 120, 230 and so on.
            EXPECT_EQ(tabs[k]->getBounds(), juce::Rectangle<int>(10 + 110 * int(k), 80, 100, 30));
            EXPECT_EQ(tabs[k]->getToggleState(), k == 0);
            // A shared non-zero radio group makes JUCE switch the other tabs off when one is
            // switched on, which the last two checks of the loop rely on.
            EXPECT_EQ(tabs[k]->getRadioGroupId(), 1000);
        }
        auto& list = control<SelectableProgramListBox>(wizard, "selectableList");
        if (tabs.empty())
        {
            EXPECT_EQ(list.getNumRows(), 0);
            continue;
        }
        // Stops here on an empty list, because the next check reads the cell of row 0.
        ASSERT_GT(list.getNumRows(), 0);
        // Compares the shown name with the first row of the fixture's first program bank. For
        // programs in B and D that is row 0 of bank 1, and the names must differ because COMBI C
        // is shown instead.
        EXPECT_EQ(list.getCellText(0, 3) == wizard.getProgramRows()[c.fixture.firstProgramBank()][0].name,
                  c.firstShownIsProgram);

        // A click on the last tab shows that bank in both lists.
        tabs.back()->triggerClick();
        // triggerClick only posts the click, so nothing has changed until the messages are
        // delivered.
        deliverMessages();
        // Turns the caption's last letter into a bank index, "PROG D" giving 3. Reading the
        // program rows with it is right because the last tab of every case is a program bank.
        const size_t lastBank = size_t(tabs.back()->getButtonText().getLastCharacter() - 'A');
        EXPECT_EQ(list.getNumRows(), int(wizard.getProgramRows()[lastBank].size()));
        EXPECT_EQ(control<ProgramListBox>(wizard, "plainList").getNumRows(), list.getNumRows());
        EXPECT_TRUE(tabs.back()->getToggleState());
        EXPECT_FALSE(tabs.front()->getToggleState());
    }
}

// Fills 509 of the 512 program slots, so that a bank of 128 programs meets only three free ones,
// while the combination slots stay empty.
TEST_F(PcgWizard, RowsTakeTheFreeSlotsInOrderAndTheRestStartUnselected)
{
    // Every program slot is taken but USER-A 000, 001 and 005.
    for (size_t bank = 0; bank < 4; ++bank)
        for (size_t number = 0; number < 128; ++number)
            if (!(bank == 0 && (number == 0 || number == 1 || number == 5)))
                writeFixture(userPreset(true, bank, number), "taken");

    PcgImportDialog& wizard = openAtStep2({{0}, {0}, 128});
    struct Expected
    {
        size_t row, bank, number;
    };
    const auto& bankA = wizard.getProgramRows()[0];
    ASSERT_EQ(bankA.size(), 128u);
    // The third row has to skip the taken slots 002 to 004 and land on 005.
    for (const Expected& e : {Expected{0, 0, 0}, Expected{1, 0, 1}, Expected{2, 0, 5}})
    {
        EXPECT_TRUE(bankA[e.row].selected) << e.row;
        EXPECT_EQ(bankA[e.row].destinationBank, e.bank) << e.row;
        EXPECT_EQ(bankA[e.row].destinationNumber, e.number) << e.row;
    }
    // Counts over all program banks, so a row selected by mistake outside bank A would show up
    // too.
    int selected = 0;
    for (const auto& bank : wizard.getProgramRows())
        for (const PcgImportRow& row : bank) selected += row.selected ? 1 : 0;
    EXPECT_EQ(selected, 3) << "all other program rows start unselected";
    // Row 3 is the first one without a free slot; its destination stays at bank 0, number 0,
    // although that slot belongs to row 0.
    EXPECT_EQ(bankA[3].destinationBank, 0u);
    EXPECT_EQ(bankA[3].destinationNumber, 0u);
    // Combinations have their own free slots: all of them.
    EXPECT_TRUE(wizard.getCombinationRows()[0][127].selected);
    // With nothing taken, the last of the 128 combinations keeps its own number.
    EXPECT_EQ(wizard.getCombinationRows()[0][127].destinationNumber, 127u);
}

// Puts presets at both ends of the target range, slots 0 and 11 for twelve rows, and checks that
// files and library entries carry the imported names afterwards.
TEST_F(PcgWizard, AllModeWritesTheShownBankIntoTheChosenUserBankOverWhatIsThere)
{
    PcgImportDialog& wizard = openAtStep2({{0}, {}, 12});
    writeFixture(userPreset(true, 2, 0), patchText("\"name\": \"Occupied\""));
    writeFixture(userPreset(true, 2, 11), patchText("\"name\": \"Occupied too\""));
    // The library must know the old names first, or the later check for "Occupied" could not tell
    // an undelivered change from a missing entry.
    rescanUserFolder();
    ASSERT_EQ(programManager().findEntry("Program", "USER-C", 0)->name, "Occupied");

    EXPECT_TRUE(control<juce::ToggleButton>(wizard, "all").getToggleState()) << "on at start";
    // The box's ids start at 1, so id 3 is USER-C, bank index 2.
    control<juce::ComboBox>(wizard, "bankBox").setSelectedId(3);
    // Has to come before run, and is called here on the test's own thread rather than on the
    // import thread.
    wizard.prepareImport();
    // On a thread of its own: the library hears of the writes on the message thread.
    std::thread([&wizard] { wizard.run(); }).join();
    // Reading the rows needs no lock, because join has already ended the import thread.
    const auto& rows = wizard.getProgramRows()[0];
    EXPECT_EQ(programManager().findEntry("Program", "USER-C", 0)->name, "Occupied") << "not yet delivered";
    deliverMessages();
    wizard.threadComplete();
    EXPECT_TRUE(sink.boxes.empty());
    // Row i goes to slot i of the chosen bank. The file and the library are checked separately,
    // since a file can be right while the library still holds the old name.
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const juce::var document = juce::JSON::parse(userPreset(true, 2, i).loadFileAsString());
        EXPECT_EQ(document["general_program_information"]["name"].toString(), rows[i].name) << i;
        EXPECT_EQ(programManager().findEntry("Program", "USER-C", int64_t(i))->name, rows[i].name) << i;
    }
    // Slot 12 is the first one after the twelve rows.
    EXPECT_FALSE(userPreset(true, 2, 12).exists());
    EXPECT_FALSE(userPreset(true, 0, 0).exists()) << "the rows' own destinations are not used";
}

// Switches to ticking single rows, tries both bulk buttons, then redirects one row and unticks
// another before importing.
TEST_F(PcgWizard, SelectModeWritesTheTickedRowsToTheirDestinations)
{
    PcgImportDialog& wizard = openAtStep2({{0}, {}, 6});
    control<juce::ToggleButton>(wizard, "select").triggerClick();
    deliverMessages();
    EXPECT_TRUE(control<SelectableProgramListBox>(wizard, "selectableList").isVisible());
    EXPECT_FALSE(control<ProgramListBox>(wizard, "plainList").isVisible());
    EXPECT_TRUE(control<juce::Component>(wizard, "selectAll").isVisible());

    // A reference to the wizard's own rows, so later clicks and cell changes can be seen through
    // it.
    auto& rows = wizard.getProgramRows()[0];
    // Deselecting first gives the select button something to change; its check would otherwise
    // pass on rows that start out selected.
    dynamic_cast<juce::Button&>(control<juce::Component>(wizard, "deselectAll")).triggerClick();
    deliverMessages();
    for (const PcgImportRow& row : rows) EXPECT_FALSE(row.selected);
    dynamic_cast<juce::Button&>(control<juce::Component>(wizard, "selectAll")).triggerClick();
    deliverMessages();
    for (const PcgImportRow& row : rows) EXPECT_TRUE(row.selected);

    // Row 2 goes to USER-B 012 through its selector; row 4 is unticked.
    auto& list = control<SelectableProgramListBox>(wizard, "selectableList");
    // With no existing component passed in, the list creates a new one and the caller owns it,
    // hence the unique_ptr. Column 5 holds the destination selector and column 1 the tick box.
    std::unique_ptr<juce::Component> selector(list.refreshComponentForCell(2, 5, false, nullptr));
    // The result 269 stands for USER-B 012: 256 for bank index 1, 12 for the number, and 1 more
    // because a JUCE menu returns 0 when nothing is chosen.
    dynamic_cast<DestinationSelector&>(*selector).applyMenuResult(256 + 12 + 1);
    std::unique_ptr<juce::Component> box(list.refreshComponentForCell(4, 1, false, nullptr));
    // The synchronous notification updates the row at once, so no message delivery is needed
    // before the import.
    dynamic_cast<juce::ToggleButton&>(*box).setToggleState(false, juce::sendNotificationSync);

    EXPECT_EQ(PcgImportDialog::importStatus(rows[2]), "Importing \"" + rows[2].name.trim() + "\" -> USER-B 012");
    importNow(wizard);
    EXPECT_TRUE(userPreset(true, 1, 12).existsAsFile());
    // Row 2 would have gone to slot 002 of USER-A by default; that slot must stay empty now that
    // the row was redirected.
    EXPECT_FALSE(userPreset(true, 0, 2).exists());
    EXPECT_FALSE(userPreset(true, 0, 4).exists()) << "the unticked row";
    // The remaining rows keep the slots they were given at loading, which equal their row numbers
    // because the user folder started empty.
    for (const size_t i : {size_t(0), size_t(1), size_t(3), size_t(5)}) EXPECT_TRUE(userPreset(true, 0, i).existsAsFile()) << i;
}

// Drops files on a fresh wizard whose paths already hold marker texts, so a path that was left
// alone can be told from one that was filled or cleared.
TEST_F(PcgWizard, ADroppedFileFillsItsPath)
{
    const juce::File pcg = writeBytes(folder.getChildFile("BANK1.PCG"), PcgFixture{{0}, {}, 2}.image());
    const juce::File zsc = writeFixture(folder.getChildFile("BANK1.zsc"), "#ZORV Script Version 1.0\n");
    const juce::File alone = writeBytes(folder.getChildFile("alone.pcg"), PcgFixture{{0}, {}, 2}.image());
    const juce::File upper = writeBytes(folder.getChildFile("UPPER.PCG"), PcgFixture{{0}, {}, 2}.image());
    const juce::File upperZsc = writeFixture(folder.getChildFile("UPPER.ZSC"), "#ZORV Script Version 1.0\n");
    const juce::File other = writeFixture(folder.getChildFile("OTHER.zsc"), "#ZORV Script Version 1.0\n");
    struct Case
    {
        const char* what;
        juce::StringArray dropped;
        // Starts out opposite to the expected state in the PCG cases, so the drop has to change
        // it. In the other cases both states are equal, as the toggle must be left alone.
        bool toggleBefore;
        juce::String pcgPath, zscPath;
        bool toggleAfter;
    };
    const Case cases[] = {
        {"a PCG with its ZSC beside it", {pcg.getFullPathName()}, false, pcg.getFullPathName(),
         zsc.getFullPathName(), true},
        {"a PCG alone", {alone.getFullPathName()}, true, alone.getFullPathName(), "", false},
        {"a PCG whose ZSC is spelt in capitals", {upper.getFullPathName()}, false, upper.getFullPathName(),
         upperZsc.getFullPathName(), true},
        {"a ZSC only fills its own path", {other.getFullPathName()}, false, "before.pcg", other.getFullPathName(),
         false},
        {"only the first of several files counts", {other.getFullPathName(), pcg.getFullPathName()}, true,
         "before.pcg", other.getFullPathName(), true},
        {"another kind of file", {folder.getChildFile("notes.txt").getFullPathName()}, true, "before.pcg",
         "before.zsc", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PcgImportDialog& wizard = open();
        // Every drag is accepted, even of a text file; the kind of file matters only once it is
        // dropped.
        EXPECT_TRUE(wizard.isInterestedInFileDrag(c.dropped));
        control<juce::TextEditor>(wizard, "pcgPath").setText("before.pcg");
        control<juce::TextEditor>(wizard, "zscPath").setText("before.zsc");
        // Sets the starting state without notifying the wizard, so that only the drop can act on
        // it.
        control<juce::ToggleButton>(wizard, "loadZsc").setToggleState(c.toggleBefore, juce::dontSendNotification);
        wizard.filesDropped(c.dropped, 10, 10);
        EXPECT_EQ(control<juce::TextEditor>(wizard, "pcgPath").getText(), c.pcgPath);
        EXPECT_EQ(control<juce::TextEditor>(wizard, "zscPath").getText(), c.zscPath);
        EXPECT_EQ(control<juce::ToggleButton>(wizard, "loadZsc").getToggleState(), c.toggleAfter);
    }
    // A cancelled file chooser gives no file: both paths empty, the toggle off.
    PcgImportDialog& wizard = open();
    // Fills both paths and turns the toggle on first, since a ZSC of the same name lies beside
    // this PCG; otherwise there would be nothing to clear.
    wizard.setPcgFile(pcg);
    wizard.setPcgFile(juce::File());
    EXPECT_EQ(control<juce::TextEditor>(wizard, "pcgPath").getText(), "");
    EXPECT_EQ(control<juce::TextEditor>(wizard, "zscPath").getText(), "");
    EXPECT_FALSE(control<juce::ToggleButton>(wizard, "loadZsc").getToggleState());
}

// Loads one bad path or file at a time and expects exactly one warning that names the path as it
// was typed, with the wizard still on its first step.
TEST_F(PcgWizard, AMissingFileIsReportedAndTheStepStays)
{
    const juce::File pcg = writeBytes(folder.getChildFile("BANK.PCG"), PcgFixture{{0}, {}, 2}.image());
    const juce::String missing = folder.getChildFile("NONE.PCG").getFullPathName();
    const juce::File empty = folder.getChildFile("EMPTY.PCG");
    ASSERT_TRUE(empty.create());
    juce::MemoryBlock noise(4096);
    // The fixed seed gives the same noise in every run, so a failure can be repeated.
    juce::Random random(46);
    random.fillBitsRandomly(noise.getData(), noise.getSize());
    const juce::File garbage = writeBytes(folder.getChildFile("NOISE.PCG"), noise);
    const juce::File text = writeBytes(folder.getChildFile("TEXT.PCG"), PcgFixture::text().image());
    const juce::File huge = folder.getChildFile("HUGE.PCG");
    {
        // Writing a single byte at position kMaxFileBytes makes the file one byte longer than that
        // value without filling it by hand. The inner scope closes the stream before the wizard
        // reads the file.
        juce::FileOutputStream out(huge);
        out.setPosition(PcgImportSource::kMaxFileBytes);
        out.writeByte(0);
    }
    struct Case
    {
        const char* what;
        juce::String pcgPath, zscPath;
        bool loadZsc;
        const char* title;
        juce::String message;
    };
    // The ZSC case uses a PCG that exists, so the warning can only come from the ZSC.
    const Case cases[] = {
        {"a PCG path typed by hand", missing, "", false, "PCG file doesn't exist.", missing},
        {"an empty PCG path", "", "", false, "PCG file doesn't exist.", ""},
        {"a relative PCG path", "BANK.PCG", "", false, "PCG file doesn't exist.", "BANK.PCG"},
        {"a folder for the PCG", folder.getFullPathName(), "", false, "PCG file doesn't exist.",
         folder.getFullPathName()},
        {"a missing ZSC with its toggle on", pcg.getFullPathName(), missing + ".zsc", true, "ZSC file doesn't exist.",
         missing + ".zsc"},
        {"a PCG of 0 bytes", empty.getFullPathName(), "", false, "PCG file could not be read.", empty.getFullPathName()},
        {"a PCG the reader refuses", garbage.getFullPathName(), "", false, "PCG file could not be read.",
         garbage.getFullPathName()},
        {"a text file, no bank file", text.getFullPathName(), "", false, "PCG file could not be read.",
         text.getFullPathName()},
        {"a PCG above the size limit", huge.getFullPathName(), "", false, "PCG file could not be read.",
         huge.getFullPathName()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // All cases share one sink, so it is emptied for the count below to be this case's alone.
        sink.boxes.clear();
        PcgImportDialog& wizard = open();
        control<juce::TextEditor>(wizard, "pcgPath").setText(c.pcgPath);
        control<juce::TextEditor>(wizard, "zscPath").setText(c.zscPath);
        control<juce::ToggleButton>(wizard, "loadZsc").setToggleState(c.loadZsc, juce::dontSendNotification);
        dynamic_cast<juce::Button&>(control<juce::Component>(wizard, "load")).triggerClick();
        deliverMessages();
        // Must stop the test on failure, because the next lines index the first box.
        ASSERT_EQ(sink.boxes.size(), 1u);
        EXPECT_EQ(sink.boxes[0].title, c.title);
        EXPECT_EQ(sink.boxes[0].message, c.message);
        EXPECT_FALSE(sink.boxes[0].yesNo);
        EXPECT_EQ(wizard.getStep(), 0);
        EXPECT_TRUE(wizard.getStepPanel(0).isVisible());
        EXPECT_FALSE(wizard.getStepPanel(1).isVisible());
    }
    // With the toggle off a missing ZSC does not matter.
    PcgImportDialog& wizard = open();
    // The last case of the loop left its warning in the sink.
    sink.boxes.clear();
    control<juce::TextEditor>(wizard, "pcgPath").setText(pcg.getFullPathName());
    control<juce::TextEditor>(wizard, "zscPath").setText(missing);
    wizard.loadSelectedFiles();
    EXPECT_TRUE(sink.boxes.empty());
    EXPECT_EQ(wizard.getStep(), 1);
}

// Gives each wizard a sample importer through the sampleImporter hook and starts every test with
// an empty importer folder, so multisamples from one test can't count as already imported in the
// next.
class PcgWizardZsc : public PcgWizard
{
protected:
    /** A ZSC beside the PCG listing the given ZMP files, which lie in its folder SET. */
    juce::File zscListing(const std::vector<std::pair<std::string, std::string>>& zmps, bool withMissing)
    {
        std::string text = "#ZORV Script Version 1.0\n";
        for (const auto& [file, name] : zmps)
        {
            user_sample_test::writeFile(folder.getChildFile("SET").getChildFile(file),
                                        user_sample_test::canonicalZmp(name, {}));
            text += file + "\n";
        }
        // The listed file is never written, so the import meets one error after the good entries.
        if (withMissing) text += "MISSING.ZMP\n";
        return writeFixture(folder.getChildFile("SET.zsc"), juce::String(text));
    }

    // Relies on the ZSC having been written already: setPcgFile finds it because SET.PCG and
    // SET.zsc share their name and folder. It leaves the sink unchecked, as a caller may expect a
    // question there.
    PcgImportDialog& openWithZsc(const juce::File& zsc)
    {
        PcgImportDialog& wizard = open();
        const juce::File pcg = writeBytes(folder.getChildFile("SET.PCG"), PcgFixture{{0}, {}, 3}.image());
        wizard.setPcgFile(pcg);
        EXPECT_EQ(control<juce::TextEditor>(wizard, "zscPath").getText(), zsc.getFullPathName());
        wizard.loadSelectedFiles();
        deliverMessages();
        return wizard;
    }

    void SetUp() override
    {
        PcgWizard::SetUp();
        // The base class clears only the preset folders, so the importer's folder is emptied here.
        importer.getFolder().deleteRecursively();
        importer.getFolder().createDirectory();
    }

    UserSampleImporter* sampleImporter() override { return &importer; }

    // Destroyed before the base class's members, wizards included; TearDown has emptied that list
    // by then, so no wizard outlives its importer.
    UserSampleImporter importer{sharedProcessor().getEngine()};
};

// Answers the same question with yes and with no. The sink only stores the answer callback, which
// lets the test look at the wizard while the question is still open.
TEST_F(PcgWizardZsc, AZscErrorAsksWhetherToGoOn)
{
    const juce::File zsc = zscListing({{"ONE.ZMP", "One"}, {"TWO.ZMP", "Two"}}, true);
    struct Case
    {
        const char* what;
        bool yes;
        int step;
        int closes;
    };
    for (const Case& c : {Case{"Yes goes on to the lists", true, 1, 0}, Case{"No closes the wizard", false, 0, 1}})
    {
        SCOPED_TRACE(c.what);
        // Removes what the first case imported, so both cases begin alike.
        importer.getFolder().deleteRecursively();
        importer.getFolder().createDirectory();
        sink.boxes.clear();
        closes = 0;
        PcgImportDialog& wizard = openWithZsc(zsc);
        ASSERT_EQ(sink.boxes.size(), 1u);
        EXPECT_TRUE(sink.boxes[0].yesNo);
        EXPECT_EQ(sink.boxes[0].title, "ZSC file import error");
        EXPECT_EQ(sink.boxes[0].message, "The following error occurred. Do you like to continue?\n\n"
                                         "This ZMP file doesn't exist: MISSING.ZMP\n");
        EXPECT_TRUE(wizard.getStepPanel(0).isVisible()) << "nothing changes before the answer";
        // Stands in for the user's click and runs the rest of the loading, or the closing, within
        // this call.
        sink.boxes[0].answer(c.yes);
        EXPECT_EQ(closes, c.closes);
        EXPECT_EQ(wizard.getStepPanel(1).isVisible(), c.step == 1);
        if (c.yes)
        {
            // The two good files were imported although the third was missing.
            EXPECT_EQ(wizard.getUserSampleNames(), (std::vector<juce::String>{"One", "Two"}));
            EXPECT_EQ(wizard.getProgramRows()[0].size(), 3u);
        }
    }
}

// The cases build on each other and must keep their order: the importer's folder is not emptied in
// between, so the second run meets the files of the first.
TEST_F(PcgWizardZsc, MultisamplesImportedBeforeAreNoError)
{
    const juce::File zsc = zscListing({{"ONE.ZMP", "One"}, {"TWO.ZMP", "Two"}}, false);
    struct Case
    {
        const char* what;
        bool loadZsc;
        std::vector<juce::String> names;
    };
    for (const Case& c : {Case{"first import", true, {"One", "Two"}}, Case{"second import", true, {"One", "Two"}},
                          Case{"toggle off", false, {}}})
    {
        SCOPED_TRACE(c.what);
        sink.boxes.clear();
        PcgImportDialog& wizard = open();
        wizard.setPcgFile(writeBytes(folder.getChildFile("SET.PCG"), PcgFixture{{0}, {}, 3}.image()));
        // Comes after setPcgFile, which turns the toggle on by itself when it finds the ZSC.
        control<juce::ToggleButton>(wizard, "loadZsc").setToggleState(c.loadZsc, juce::dontSendNotification);
        wizard.loadSelectedFiles();
        deliverMessages();
        EXPECT_TRUE(sink.boxes.empty()) << (sink.boxes.empty() ? "" : sink.boxes[0].message);
        EXPECT_EQ(wizard.getStep(), 1);
        EXPECT_EQ(wizard.getUserSampleNames(), c.names);
        // Holds with the toggle off as well, since the files of the earlier cases are still there.
        EXPECT_TRUE(importer.getFolder().getChildFile("ONE.ZMP").existsAsFile());
    }
    (void) zsc;
}

TEST_F(PcgWizard, CancellingAfterTenRowsLeavesThoseTenWritten)
{
    PcgImportDialog& wizard = openAtStep2({{0}, {}, 40});
    // Called from within run after each written row, so the stop takes effect before the eleventh
    // row is written.
    wizard.onRowImported = [&wizard](size_t written) {
        if (written == 10) wizard.stopImport();
    };
    importNow(wizard);
    // Slots 0 to 9 must exist and 10 to 39 must not.
    for (size_t i = 0; i < 40; ++i) EXPECT_EQ(userPreset(true, 0, i).existsAsFile(), i < 10) << i;
    EXPECT_TRUE(sink.boxes.empty());
}

TEST_F(PcgWizard, AFailedWriteStopsTheImportAndIsShownAfterIt)
{
    PcgImportDialog& wizard = openAtStep2({{0}, {}, 8});
    // A file where the bank folder USER-B belongs.
    const juce::File bankFolder = userPreset(true, 1, 0).getParentDirectory();
    bankFolder.deleteRecursively();
    writeFixture(bankFolder, "in the way");
    // Id 2 is USER-B, the blocked bank.
    control<juce::ComboBox>(wizard, "bankBox").setSelectedId(2);
    size_t written = 0;
    wizard.onRowImported = [&written](size_t n) { written = n; };
    // Takes the steps of importNow one by one, to look at the sink between the end of run and
    // threadComplete.
    wizard.prepareImport();
    wizard.run();
    EXPECT_EQ(written, 0u) << "the first failure stops the thread";
    EXPECT_TRUE(sink.boxes.empty()) << "nothing is shown while it runs";
    wizard.threadComplete();
    ASSERT_EQ(sink.boxes.size(), 1u);
    // Only slot 000 is named, because the import ended there.
    EXPECT_EQ(sink.boxes[0].message, "Could not overwrite file " + userPreset(true, 1, 0).getFullPathName() + ".");
    bankFolder.deleteFile();
}

TEST_F(PcgWizard, ResizingReCentresThePanelAndKeepsTheRows)
{
    PcgImportDialog& wizard = openAtStep2({{0, 1}, {}, 20});
    // Picks the second tab, so a resize that fell back to the first bank would be noticed.
    wizard.getBankTabs()[1]->triggerClick();
    deliverMessages();
    auto& list = control<SelectableProgramListBox>(wizard, "selectableList");
    ASSERT_EQ(list.getNumRows(), 20);
    // The sizes are larger than, equal to and smaller than the panel. At 900 by 600 the panel
    // keeps its size and starts at (-50, -20), overhanging on all sides.
    for (const juce::Rectangle<int> size : {juce::Rectangle<int>(0, 0, 1800, 1200), juce::Rectangle<int>(0, 0, 1000, 640),
                                            juce::Rectangle<int>(0, 0, 900, 600)})
    {
        wizard.setBounds(size);
        const juce::Component& panel = wizard.getStepPanel(1);
        EXPECT_EQ(panel.getBounds().getCentre(), size.getCentre()) << size.toString();
        EXPECT_EQ(panel.getWidth(), 1000);
        EXPECT_EQ(panel.getHeight(), 640);
        EXPECT_EQ(list.getNumRows(), 20);
        EXPECT_EQ(list.getBounds(), juce::Rectangle<int>(10, 220, 980, 370));
        EXPECT_TRUE(wizard.getBankTabs()[1]->getToggleState());
    }
    EXPECT_EQ(wizard.getProgramRows()[1].size(), 20u);
}

TEST_F(PcgWizard, SnapshotsOfBothSteps)
{
    PcgImportDialog& wizard = open();
    wizard.setBounds(0, 0, 1200, 800);
    const juce::File pcg = writeBytes(folder.getChildFile("FACTORY.PCG"), PcgFixture{{0, 1, 2}, {0, 1}, 24}.image());
    wizard.setPcgFile(pcg);
    // Must be taken before loading, which switches the wizard to its second step.
    const juce::Image first = wizard.createComponentSnapshot(wizard.getLocalBounds());
    wizard.loadSelectedFiles();
    control<juce::ToggleButton>(wizard, "select").triggerClick();
    deliverMessages();
    const juce::Image second = wizard.createComponentSnapshot(wizard.getLocalBounds());
    // Saved ahead of the pixel checks, so the pictures are there to look at when one of those
    // fails.
    savePng(first, "pcg_import_step1.png");
    savePng(second, "pcg_import_step2.png");

    // The panels are drawn over the dimmed backdrop; the bank tabs and buttons show their sprite.
    const juce::Rectangle<int> panel1 = juce::Rectangle<int>(1000, 220).withCentre({600, 400});
    // The panel starts at (100, 290), so this pixel lies well outside it.
    EXPECT_EQ(first.getPixelAt(5, 5).getBrightness() < 0.25f, true) << "the backdrop";
    EXPECT_EQ(first.getPixelAt(panel1.getX() + 500, panel1.getY() + 200).toDisplayString(true), "FF202020");
    const juce::Rectangle<int> panel2 = juce::Rectangle<int>(1000, 640).withCentre({600, 400});
    // The panel starts at (100, 80) and its first tab at (10, 80) inside it, so this is the point
    // (2, 15) of that tab. The next line reads the same point of the second tab, 110 further
    // right, which leaves the on and off states as the difference.
    const juce::Colour onTab = second.getPixelAt(panel2.getX() + 12, panel2.getY() + 95);
    const juce::Colour offTab = second.getPixelAt(panel2.getX() + 122, panel2.getY() + 95);
    EXPECT_NE(onTab, offTab) << "the shown bank's tab shows the sprite's on frame";
}

} // namespace
} // namespace zorv::vortan
