// The program browser on the fixture library: how each mode opens, clicks and keys that load
// or assign, the filters, the two views, the cell menu, the favourite star and the refresh
// after a written preset; screenshots of both views.

#include "ui/browsers/VortanProgramBrowser.h"

#include "ui/runtime/ControlTypeRegistry.h"
#include "ui/support/BrowserFixture.h"
#include "ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

namespace zorv::vortan::test
{
namespace
{

// Builds a browser through the control registry from a placement string, acts on it through its
// cells, keys and buttons, and checks the outcome in the product manager, the displayed list and
// what the editor recorded. The current program lives in the shared product manager, so a test
// that depends on it selects it before opening the browser. Message boxes and popup menus are
// recorded instead of shown, and the test answers them later by calling the stored callbacks. Some
// changes reach the browser through posted messages, so the queue has to be run before the lists
// and cells are read again.
juce::String placement(const char* mode)
{
    return juce::String("\"mode\": \"") + mode + "\", \"x\": 0, \"y\": 45, \"width\": 1200, \"height\": 624";
}

// Holds the editor, the browser under test and the recorders it reports to. The recorders belong
// to the fixture because their callbacks are answered long after the call that opened them has
// returned.
class ProgramBrowserTest : public UiTest
{
protected:
    // GoogleTest runs this once after the suite's last test, not after each test, so what it
    // releases can be shared by the tests before it.
    static void TearDownTestSuite() { releaseProductProcessor(); }

    void SetUp() override
    {
        UiTest::SetUp();
        // Called before each test because several of them delete, write or star entries, and the
        // expected lists and counts assume the fixture's starting contents.
        installFixtureLibrary();
    }

    /** A browser of the mode made through the registry, shown in the editor, its posted
        refreshes delivered. */
    VortanProgramBrowser& open(const char* mode)
    {
        // Kept in a member because the registry gets only a raw pointer; a local descriptor would
        // be gone when this method returns.
        descriptor = browserDescriptor(placement(mode));
        component = ControlTypeRegistry::createControl("vortan_program_browser", &editor, descriptor.get(), nullptr);
        auto* browser = dynamic_cast<VortanProgramBrowser*>(component.get());
        EXPECT_NE(browser, nullptr);
        browser->setMessageBoxSink(messages);
        // Stands in for the popup: the menu is copied for later inspection and its result callback
        // stored. A test plays the user's choice by calling that callback with an item id; here 0
        // is a dismissal, 1 the delete item and 2 the similar search.
        browser->menuOpener = [this](juce::PopupMenu& menu, juce::Component&, std::function<void(int)> onResult) {
            menus.push_back(menu);
            menuResults.push_back(std::move(onResult));
        };
        editor.getContentComponent()->addAndMakeVisible(*browser);
        browser->onEditorReady();
        deliverMessages();
        return *browser;
    }

    // The browser goes first, while the editor it was built with and the recorders it calls are
    // still alive and before the base class takes down its own state.
    void TearDown() override
    {
        component.reset();
        UiTest::TearDown();
    }

    // Keeps the list's order but leaves out names starting with "Init ", which empty user slots
    // carry. Expected lists can then name the filled entries alone, without hundreds of
    // placeholders. The names come back untrimmed.
    static juce::StringArray namesOf(const browser::ProgramList& list)
    {
        juce::StringArray names;
        for (const Program* p : list)
            if (!p->name.startsWith("Init ")) names.add(p->name);
        return names;
    }

    // The cast result is dereferenced unchecked, so the index must be below the grid's cell count.
    // Fetch the cell again after a refresh instead of keeping the reference.
    static VortanProgramCell& cell(VortanProgramBrowser& b, size_t i)
    {
        return *dynamic_cast<VortanProgramCell*>(b.getGrid().getCell(i));
    }

    // Calls the cell's own click callback, so no mouse event or screen position is involved. A
    // failed assertion here returns from this helper only; the calling test carries on.
    static void click(VortanProgramBrowser& b, size_t i)
    {
        VortanCollectionViewCell* c = b.getGrid().getCell(i);
        ASSERT_NE(c, nullptr);
        c->onClick(c);
    }

    // Compares the exact text, case included, and returns the first match, or null when the group
    // has no such button. The groups change with the view, so look the button up after a view
    // switch.
    static juce::Button* buttonWithText(const std::vector<std::unique_ptr<VortanImageTextButton>>& group,
                                        const juce::String& text)
    {
        for (const auto& b : group)
            if (b->getButtonText() == text) return b.get();
        return nullptr;
    }

    // Declared before the component, so that even without the tear-down the editor would be
    // destroyed after the browser that points to it.
    BrowserTestEditor editor;
    juce::DynamicObject::Ptr descriptor;
    std::unique_ptr<juce::Component> component;
    RecordingMessages messages;
    // Filled together with the vector below: the menu at an index and the callback at the same
    // index come from one opening.
    std::vector<juce::PopupMenu> menus;
    std::vector<std::function<void(int)>> menuResults;
};

TEST_F(ProgramBrowserTest, EachModeOpensInTheCategoryViewWithTheCurrentEntrySelected)
{
    // The mode of the current entry is separate from the browser's mode because the timbre browser
    // lists programs while a combination is current. The last case shows that an unknown mode
    // string falls back to the program browser.
    struct Case
    {
        const char* mode;
        BrowserMode expected;
        const char* currentMode;
        juce::StringArray bankTypes;
        const juce::StringArray* categories;
        const char* header;
        const char* name;
    };
    const Case cases[] = {
        {"Program", BrowserMode::Program, "Program", {"FACTORY", "OPB-PCM", "GM", "USER"}, &ProgramCategoryLabels,
         "FACTORY A : 000", "Grand Piano"},
        {"Combi", BrowserMode::Combi, "Combi", {"FACTORY", "OPB-PCM", "USER"}, &CombiCategoryLabels,
         "FACTORY A : 000", "Piano Layer"},
        {"CombiTimbre", BrowserMode::CombiTimbre, "Combi", {"FACTORY", "OPB-PCM", "GM", "USER"},
         &ProgramCategoryLabels, "FACTORY A : 000", "Piano Layer"},
        {"anything", BrowserMode::Program, "Program", {"FACTORY", "OPB-PCM", "GM", "USER"}, &ProgramCategoryLabels,
         "FACTORY A : 000", "Grand Piano"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        // Done before opening, since the header, the picture and the selected cell are checked
        // right after it, with no further change of program.
        productManager().selectProgram(c.currentMode, "INT-A", 0);
        VortanProgramBrowser& b = open(c.mode);
        EXPECT_EQ(b.getMode(), c.expected);
        EXPECT_EQ(b.getView(), BrowserView::Category);
        EXPECT_EQ(b.getBounds(), juce::Rectangle<int>(0, 45, 1200, 624));
        // Leaves 11 pixels at the left, right and bottom of the 1200 by 624 browser: 11 + 1178 =
        // 1189 and 245 + 368 = 613.
        EXPECT_EQ(b.getGrid().getBounds(), juce::Rectangle<int>(11, 245, 1178, 368));
        EXPECT_EQ(b.getGrid().getColumns(), 5);

        juce::StringArray types;
        for (const auto& t : b.getBankTypeButtons()) types.add(t->getButtonText());
        EXPECT_EQ(types, c.bankTypes);
        ASSERT_EQ(b.getCategoryButtons().size(), 16u);
        for (int i = 0; i < 16; ++i)
        {
            EXPECT_EQ(b.getCategoryButtons()[static_cast<size_t>(i)]->getButtonText(), (*c.categories)[i]);
            // Four columns, filled row by row. Button 5 is in column 1 of row 1, so it sits at x =
            // 241 + 109 = 350 and y = 78 + 38 = 116, with gaps of 9 pixels across and 10 down.
            EXPECT_EQ(b.getCategoryButtons()[static_cast<size_t>(i)]->getBounds(),
                      juce::Rectangle<int>(241 + 109 * (i % 4), 78 + 38 * (i / 4), 100, 28));
        }
        ASSERT_EQ(b.getCharacterButtons().size(), 16u);
        EXPECT_EQ(b.getCharacterButtons()[15]->getButtonText(), "SYNTHESIZED");
        // The last character button lines up with the last category row: 78 + 38 * 3 = 192.
        EXPECT_EQ(b.getCharacterButtons()[15]->getBounds(), juce::Rectangle<int>(1056, 192, 100, 28));
        EXPECT_TRUE(b.getCategoryHeader().isVisible());
        EXPECT_TRUE(b.getCharacterHeader().isVisible());
        EXPECT_FALSE(b.getBankHeader().isVisible());
        EXPECT_TRUE(b.getCategorySwitch().getToggleState());
        EXPECT_NE(b.getClearCategoriesButton(), nullptr);
        EXPECT_EQ(b.getNumberLabel().getText(), c.header);
        EXPECT_EQ(b.getNameLabel().getText(), c.name);
        EXPECT_TRUE(b.getBankPicture().getImage().isValid());

        // Every entry of the mode's banks in walk order: INT-A first, the user banks last.
        const browser::ProgramList& shown = b.displayedList();
        const juce::String listed = c.expected == BrowserMode::Combi ? "Combi" : "Program";
        // The four user banks list all their slots, filled or empty, which makes 4 * 128 = 512.
        // The fixture's own user entries, one combination or three programs, already sit in those
        // slots, so they are subtracted to avoid counting them twice.
        EXPECT_EQ(shown.size(), fixtureCount(listed) - (listed == "Combi" ? 1 : 3) + 4 * 128);
        // Must stop the test on failure, because front and back of an empty list are undefined.
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.front()->bank, "INT-A");
        EXPECT_EQ(shown.back()->bank, "USER-D");
        // The current program is selected (the timbre browser: timbre 1's program, not listed here).
        if (c.expected != BrowserMode::CombiTimbre)
        {
            EXPECT_EQ(b.getGrid().getSelectedIndex(), 0);
            EXPECT_TRUE(b.getGrid().getCell(0)->isSelected());
        }
        // Only the timbre browser makes itself known to the editor through this pointer; for the
        // other modes it has to stay null.
        EXPECT_EQ(editor.combiTimbreBrowser, c.expected == BrowserMode::CombiTimbre ? &b : nullptr);
        // Cleared by hand before the browser is destroyed, so the case that follows starts from
        // null and its own check means something.
        editor.combiTimbreBrowser = nullptr;
        component.reset();
    }
}

TEST_F(ProgramBrowserTest, ADescriptorWithoutModeOrBoundsKeepsTheBrowserSize)
{
    // The first descriptor lacks the mode, the second the width and height. Either gap makes the
    // browser ignore the whole placement, even the y of 45 that both of them give, and stay at the
    // origin in its own size.
    for (const char* members : {"\"x\": 0, \"y\": 45, \"width\": 600, \"height\": 300",
                                "\"mode\": \"Program\", \"x\": 0, \"y\": 45"})
    {
        descriptor = browserDescriptor(members);
        component = ControlTypeRegistry::createControl("vortan_program_browser", &editor, descriptor.get(), nullptr);
        ASSERT_NE(component, nullptr);
        EXPECT_EQ(component->getBounds(), juce::Rectangle<int>(0, 0, 1200, 624)) << members;
    }
}

TEST_F(ProgramBrowserTest, AClickOrAnArrowKeySelectsAndLoads)
{
    VortanProgramBrowser& b = open("Program");
    // A single click both selects the cell and loads its program; the manager's current entry is
    // compared by pointer with the library's.
    click(b, 1);
    EXPECT_EQ(productManager().getCurrentProgram(), fixtureEntry("Program", "INT-A", 1));
    EXPECT_EQ(b.getNameLabel().getText(), "Warm Pad");
    EXPECT_EQ(b.getGrid().getSelectedIndex(), 1);

    EXPECT_TRUE(b.getGrid().keyPressed(juce::KeyPress(juce::KeyPress::rightKey)));
    EXPECT_EQ(productManager().getCurrentProgram(), fixtureEntry("Program", "INT-A", 2));
    EXPECT_EQ(b.getNameLabel().getText(), "Pad Sweep");
    // Down moves one row of five, from index 2 to 7. INT-A fills the indices 0 to 5, so index 7 is
    // the second entry of INT-B, number 1; the list runs on across banks without a break.
    EXPECT_TRUE(b.getGrid().keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(productManager().getCurrentProgram(), fixtureEntry("Program", "INT-B", 1));
    EXPECT_EQ(b.getNumberLabel().getText(), "FACTORY B : 001");

    // A double click or Return leaves the browser page.
    EXPECT_FALSE(b.getGrid().keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    ASSERT_FALSE(editor.stateRequests.empty());
    EXPECT_EQ(editor.stateRequests.back(), "Mode=PROG");
}

TEST_F(ProgramBrowserTest, EveryMoveOfTheLitCellRepaintsTheCellItLeavesAndTheCellItLights)
{
    VortanProgramBrowser& b = open("Program");
    VortanCollectionView& grid = b.getGrid();
    // One counter for each cell, matched by index. This holds as long as the moves below change
    // the selection and leave the cells themselves in place.
    std::vector<std::unique_ptr<RepaintCounter>> counters;
    for (size_t i = 0; i < grid.getNumCells(); ++i)
        counters.push_back(std::make_unique<RepaintCounter>(*grid.getCell(i)));
    // Looks for the cell that shows exactly this library entry, by pointer, and gives -1 when no
    // cell does.
    const auto indexOf = [&](const Program* p)
    {
        for (size_t i = 0; i < grid.getNumCells(); ++i)
            if (cell(b, i).getProgram() == p) return static_cast<int>(i);
        return -1;
    };
    // The moves run in sequence, each starting from the cell the previous one lit, so each must
    // land on a different cell. The arrow goes from 3 to 4, the right click is on 1, and INT-B 2
    // lies at 6 + 2 = 8.
    const struct
    {
        const char* move;
        std::function<void()> make;
    } moves[] = {
        {"click", [&] { click(b, 3); }},
        {"arrow key", [&] { grid.keyPressed(juce::KeyPress(juce::KeyPress::rightKey)); }},
        {"right click", [&] { grid.getCell(1)->onRightClick(grid.getCell(1)); }},
        {"program changed elsewhere",
         [&]
         {
             // Changes the program on the manager alone, without touching the browser, so the grid
             // has to follow by being told of it.
             productManager().selectProgram("Program", "INT-B", 2);
             productManager().loadProgram(productManager().getCurrentProgram());
         }},
    };
    for (const auto& m : moves)
    {
        SCOPED_TRACE(m.move);
        const int before = grid.getSelectedIndex();
        // The index is used below to pick a cell and a counter, so "nothing selected" (-1) has to
        // end the test here.
        ASSERT_GE(before, 0);
        // Empties the counters, so that repaints from opening the browser or from the previous
        // move are not credited to this one.
        for (auto& counter : counters) counter->take();
        m.make();
        // Gives posted updates and repaints time to arrive before the counters are read.
        pumpMessagesFor(60);
        const int after = grid.getSelectedIndex();
        ASSERT_GE(after, 0);
        // With an unmoved selection both indices would name the same cell, and the checks that one
        // is lit and the other plain would contradict each other.
        ASSERT_NE(after, before);
        EXPECT_TRUE(grid.getCell(static_cast<size_t>(after))->isSelected());
        EXPECT_FALSE(grid.getCell(static_cast<size_t>(before))->isSelected());
        EXPECT_GT(counters[static_cast<size_t>(after)]->take(), 0) << "the lit cell is drawn lit";
        EXPECT_GT(counters[static_cast<size_t>(before)]->take(), 0) << "the cell left is drawn plain";
    }
    EXPECT_EQ(grid.getSelectedIndex(), indexOf(fixtureEntry("Program", "INT-B", 2)));
}

TEST_F(ProgramBrowserTest, TheTimbreBrowserAssignsToItsTimbreAndOpensNoMenu)
{
    productManager().selectProgram("Combi", "INT-A", 1);
    VortanProgramBrowser& b = open("CombiTimbre");
    // The target has to be set before the click, since it decides which timbre of the current
    // combination receives the program.
    b.setTargetTimbre(3);
    const Program* combination = productManager().getCurrentProgram();
    click(b, 4); // INT-A 004 "Finger Bass"
    // The assignment is read back from the manager as a bank name and a number, which is how a
    // timbre refers to its program.
    const TimbreProgramRef assigned = productManager().getCombiTimbreProgram(3);
    EXPECT_EQ(assigned.bankName, "INT-A");
    EXPECT_EQ(assigned.programNumber, 4);
    EXPECT_EQ(productManager().getCurrentProgram(), combination) << "the combination stays current";
    // Setting the same target again makes the browser look up that timbre's program and light its
    // cell.
    b.setTargetTimbre(3);
    EXPECT_EQ(b.getGrid().getSelectedIndex(), 4) << "the lit cell is the timbre's program";

    // The grid callbacks are called directly with the cell and its index. No recorded menu means
    // that the right click stopped before reaching the menu opener.
    b.cellRightClicked(&b.getGrid(), b.getGrid().getCell(4), 4);
    EXPECT_TRUE(menus.empty());
    b.cellDoubleClicked(&b.getGrid(), b.getGrid().getCell(4), 4);
    EXPECT_EQ(editor.stateRequests.back(), "Mode=COMBI");
    // Following the manager is the other browsers' business.
    productManager().selectProgram("Program", "INT-B", 0);
    productManager().notifyProgramChanged();
    // A browser following the manager would have moved to INT-B 0, at index 6; this one stays on
    // the timbre's program.
    EXPECT_EQ(b.getGrid().getSelectedIndex(), 4);
}

TEST_F(ProgramBrowserTest, FiltersNarrowTheCategoryView)
{
    VortanProgramBrowser& b = open("Program");
    // Calls the button handler directly. That does not flip a toggle button the way a real click
    // does, so the steps for the favourites switch set its state first.
    auto press = [&](juce::Button* button) {
        ASSERT_NE(button, nullptr);
        b.buttonClicked(button);
    };
    struct Step
    {
        const char* what;
        std::function<void()> act;
        juce::StringArray names;
    };
    // The steps build on one another, so their order matters. The filters combine: "pad" matches
    // four names and favourites cut them to one, while emptying the search leaves the three
    // favourites. DARK and BRIGHT exclude each other, and pressing the lit category removes that
    // filter while BRIGHT stays on.
    const Step steps[] = {
        {"search text, any case", [&] { b.getSearchBox().setText("pad", true); },
         {"Warm Pad", "Pad Sweep", "PAD Glass", "My Pad"}},
        {"and favourites only",
         [&] {
             b.getFavouriteSwitch().setToggleState(true, juce::dontSendNotification);
             press(&b.getFavouriteSwitch());
         },
         {"Warm Pad"}},
        {"the clear button empties the search", [&] { press(&b.getClearSearchButton()); },
         {"Warm Pad", "Finger Bass", "Brass Hit"}},
        {"favourites off",
         [&] {
             // Both filters change in one step: with favourites off, the empty result can come
             // only from the search text.
             b.getFavouriteSwitch().setToggleState(false, juce::dontSendNotification);
             press(&b.getFavouriteSwitch());
             b.getSearchBox().setText("zzz", true);
         },
         {}},
        {"a category", [&] {
             // Empties the search first, since "zzz" would otherwise keep the category's list
             // empty.
             b.getSearchBox().setText({}, true);
             press(buttonWithText(b.getCategoryButtons(), "SLOW SYNTH"));
         },
         {"Warm Pad", "Pad Sweep", "PAD Glass", "My Pad"}},
        {"and DARK", [&] { press(buttonWithText(b.getCharacterButtons(), "DARK")); }, {"Warm Pad", "My Pad"}},
        {"BRIGHT replaces DARK", [&] { press(buttonWithText(b.getCharacterButtons(), "BRIGHT")); }, {"PAD Glass"}},
        {"the lit category again: all categories",
         [&] { press(buttonWithText(b.getCategoryButtons(), "SLOW SYNTH")); },
         {"Grand Piano", "Drawbar Organ", "Bell Tree", "PAD Glass", "Spaced Keys"}},
        {"ALL CLEAR of the characters", [&] { press(b.getClearCharactersButton()); }, {}},
    };
    for (const Step& step : steps)
    {
        step.act();
        deliverMessages(); // the search box tells of its changes asynchronously
        juce::StringArray names = namesOf(b.displayedList());
        // Some fixture names have blanks around them, as "Spaced Keys" does; the browser keeps
        // these, so they are trimmed for the comparison only.
        for (auto& n : names) n = n.trim();
        // With the last filter gone the whole library is listed, so the size is compared, by the
        // same count as for a freshly opened program browser. The step's empty name list is not
        // used.
        if (juce::String(step.what) == "ALL CLEAR of the characters")
            EXPECT_EQ(b.displayedList().size(), fixtureCount("Program") - 3 + 4 * 128) << step.what;
        else
            EXPECT_EQ(names.joinIntoString("|"), step.names.joinIntoString("|")) << step.what;
        // Counts all entries, including the Init ones that the name comparison leaves out, so a
        // grid that lags behind its list is caught.
        EXPECT_EQ(b.getGrid().getNumCells(), b.displayedList().size()) << step.what;
    }
    const juce::Button* bright = buttonWithText(b.getCharacterButtons(), "BRIGHT");
    EXPECT_FALSE(bright->getToggleState());
    // Zero means no choice for this pair; 1 is BRIGHT and 2 is DARK.
    EXPECT_EQ(b.getCharacterFilter().at("bright_dark"), 0);
}

TEST_F(ProgramBrowserTest, TheBankViewShowsTheStripOfATypeAndLoadsTheSameNumberInAClickedBank)
{
    // Number 1 is chosen on purpose: the click on a user bank further down must carry this number
    // over, and 0 could not be told from a reset.
    productManager().selectProgram("Program", "INT-A", 1);
    VortanProgramBrowser& b = open("Program");
    struct Case
    {
        const char* type;
        juce::StringArray banks;
        int contentWidth;
    };
    // A strip takes 162 pixels per bank, a 153 pixel button and a 9 pixel gap, plus 5. Nine OPB
    // banks give 9 * 162 + 5 = 1463. The four user banks would need only 653, yet their content is
    // 917 wide.
    const Case cases[] = {
        {"USER", UserBankList, 917},
        {"OPB-PCM", {"OPB-A", "OPB-B", "OPB-C", "OPB-D", "OPB-E", "OPB-F", "OPB-G", "OPB-H", "OPB-I"}, 1463},
        {"GM", GmBankList, 162 * 11 + 5},
    };
    for (const Case& c : cases)
    {
        // Choosing a type switches to the bank view and rebuilds the strip, but loads nothing, so
        // none of the new bank buttons is lit.
        b.buttonClicked(buttonWithText(b.getBankTypeButtons(), c.type));
        EXPECT_EQ(b.getView(), BrowserView::Bank) << c.type;
        EXPECT_EQ(b.getBankType(), c.type);
        ASSERT_NE(b.getBankStrip(), nullptr);
        EXPECT_TRUE(b.getBankStrip()->isVisible());
        EXPECT_EQ(b.getBankStrip()->getViewedComponent()->getWidth(), c.contentWidth) << c.type;
        juce::StringArray banks;
        for (const auto& button : b.getBankButtons())
        {
            banks.add(button->getButtonText());
            EXPECT_FALSE(button->getToggleState()) << "INT-A is not of type " << c.type;
        }
        EXPECT_EQ(banks, c.banks);
        EXPECT_TRUE(b.getCategoryButtons().empty());
        EXPECT_TRUE(b.getBankHeader().isVisible());
        EXPECT_FALSE(b.getCategoryHeader().isVisible());
        // INT-A has six named entries; showing the strip of another type leaves them in the grid.
        EXPECT_EQ(namesOf(b.displayedList()).size(), 6) << "the grid stays on INT-A";
        EXPECT_TRUE(buttonWithText(b.getBankTypeButtons(), c.type)->getToggleState());
        EXPECT_FALSE(b.getCategorySwitch().getToggleState());
    }

    b.buttonClicked(buttonWithText(b.getBankTypeButtons(), "USER"));
    b.buttonClicked(b.getBankButtons()[0].get()); // USER-A: number 1 is loaded there
    EXPECT_EQ(b.getBank(), "USER-A");
    EXPECT_EQ(productManager().getCurrentProgram(), fixtureEntry("Program", "USER-A", 1));
    EXPECT_EQ(b.getNameLabel().getText(), "My Lead");
    EXPECT_TRUE(b.getBankButtons()[0]->getToggleState());
    // The bank view lists a single bank, empty slots included, so here the grid index equals the
    // program number.
    EXPECT_EQ(b.displayedList().size(), 128u);
    EXPECT_EQ(b.getGrid().getSelectedIndex(), 1);

    // The manager moving to another type's bank brings its strip along.
    productManager().selectProgram("Program", "g(1)", 2);
    productManager().loadProgram(productManager().getCurrentProgram());
    EXPECT_EQ(b.getBankType(), "GM");
    EXPECT_EQ(b.getBank(), "g(1)");
    EXPECT_EQ(b.getGrid().getSelectedIndex(), 2);
    EXPECT_EQ(cell(b, 0).getNumberText(), "001") << "GM cells count from one";
    EXPECT_EQ(b.getNumberLabel().getText(), "GM (1) : 002") << "the header shows the stored number";

    // Goes back to the category view: the strip is hidden and the sixteen category buttons, gone
    // in the bank view, are made again.
    b.buttonClicked(&b.getCategorySwitch());
    EXPECT_EQ(b.getView(), BrowserView::Category);
    EXPECT_FALSE(b.getBankStrip()->isVisible());
    EXPECT_EQ(b.getCategoryButtons().size(), 16u);
}

TEST_F(ProgramBrowserTest, GmPicturesAreComposedOnTheCardAndAMissingCardGivesNone)
{
    VortanProgramBrowser& b = open("Program");
    const juce::Image card = editor.getImage("vortan_bank_gm_png");
    // The later checks compare with this card, so without it they would prove nothing.
    ASSERT_TRUE(card.isValid());
    const juce::Image gm = b.getBankImage("g(d)");
    ASSERT_TRUE(gm.isValid());
    EXPECT_EQ(gm.getBounds(), card.getBounds());
    // The text is white with a black shadow in the card's free middle; the corners stay clear.
    int white = 0;
    // Scans one row of pixels 40 above the middle, where the text runs, and counts the nearly
    // white ones. Requiring more than ten keeps a few stray bright pixels from passing as text.
    for (int x = 0; x < gm.getWidth(); ++x)
        if (gm.getPixelAt(x, gm.getHeight() / 2 - 40).getBrightness() > 0.95f) ++white;
    EXPECT_GT(white, 10);
    // A transparent corner shows that composing the text has kept the card's own transparency.
    EXPECT_EQ(gm.getPixelAt(0, 0).getAlpha(), 0);
    // The bank named "G" uses the card as well; INIT has no picture, and OPB-C has one.
    EXPECT_EQ(b.getBankImage("G").getBounds(), card.getBounds());
    EXPECT_FALSE(b.getBankImage("INIT").isValid());
    EXPECT_TRUE(b.getBankImage("OPB-C").isValid());

    // An editor without the card: a null picture, not an empty one.
    TestEditor bare(browserProcessor(), &productManager());
    // Set before the browser is built, so that the browser never sees this editor with other image
    // settings.
    bare.suppressFallback = true;
    // Built directly, without registry or descriptor. It is declared after the editor it points to
    // and is therefore destroyed before it.
    VortanProgramBrowser without(&bare, nullptr, BrowserMode::Program);
    EXPECT_TRUE(without.makeGmBankImage("g(1)").isNull());
    EXPECT_TRUE(without.getBankImage("g(1)").isNull());
}

TEST_F(ProgramBrowserTest, SearchSimilarFiltersByTheEntrysCategoryAndCharacters)
{
    VortanProgramBrowser& b = open("Program");
    // Starts from the bank view, so the return to the category view can be seen as an effect of
    // the search.
    b.buttonClicked(buttonWithText(b.getBankTypeButtons(), "FACTORY"));
    b.cellRightClicked(&b.getGrid(), b.getGrid().getCell(1), 1);
    ASSERT_EQ(menuResults.size(), 1u);
    // Picks the similar search. It takes over category 9 and the character values of "Warm Pad",
    // and lights the matching buttons as if they had been pressed.
    menuResults[0](2);
    EXPECT_EQ(b.getView(), BrowserView::Category);
    EXPECT_EQ(b.getCategoryIndex(), 9);
    EXPECT_EQ(b.getCharacterFilter().at("bright_dark"), 2);
    EXPECT_EQ(b.getCharacterFilter().at("fast_slow"), 2);
    // "My Pad" is a user entry, so the search covers the whole library and not just the factory
    // banks that were on show.
    EXPECT_EQ(namesOf(b.displayedList()), juce::StringArray({"Warm Pad", "My Pad"}));
    EXPECT_TRUE(buttonWithText(b.getCharacterButtons(), "DARK")->getToggleState());
    EXPECT_TRUE(buttonWithText(b.getCategoryButtons(), "SLOW SYNTH")->getToggleState());
}

TEST_F(ProgramBrowserTest, DeletingAUserEntryAsksFirstAndReloadsItsSlot)
{
    VortanProgramBrowser& b = open("Program");
    const browser::ProgramList& shown = b.displayedList();
    // The user banks come after the built-in ones, so the entry's position in the list is found by
    // pointer and not taken from its number.
    const auto at = std::find(shown.begin(), shown.end(), fixtureEntry("Program", "USER-A", 1));
    ASSERT_NE(at, shown.end());
    const auto index = static_cast<size_t>(at - shown.begin());
    // A copy of the path, because deleting replaces the entry and its contents can't be relied on
    // afterwards.
    const juce::File file = fixtureEntry("Program", "USER-A", 1)->file;
    ASSERT_TRUE(file.existsAsFile());

    // A built-in entry's delete item is disabled.
    b.cellRightClicked(&b.getGrid(), b.getGrid().getCell(0), 0);
    // The second menu recorded; the numbers 0 and 1 used below follow the order of these two
    // calls.
    b.cellRightClicked(&b.getGrid(), b.getGrid().getCell(index), static_cast<int64_t>(index));
    ASSERT_EQ(menus.size(), 2u);
    struct Item
    {
        size_t menu;
        juce::String text;
        bool enabled;
    };
    for (const Item& item : {Item{0, "Delete Grand Piano", false}, Item{1, "Delete My Lead", true},
                             Item{1, "Search Similar My Lead", true}})
    {
        bool found = false;
        // Walks the items of the copied menu. An item is looked up by its full text, which
        // includes the entry's name, and must be present even when disabled.
        for (juce::PopupMenu::MenuItemIterator it(menus[item.menu]); it.next();)
            if (it.getItem().text == item.text)
            {
                found = true;
                EXPECT_EQ(it.getItem().isEnabled, item.enabled) << item.text;
            }
        EXPECT_TRUE(found) << item.text;
    }
    menuResults[0](0); // dismissed: nothing
    EXPECT_TRUE(messages.boxes.empty());

    // The same menu callback is run twice, refused first and confirmed second. The order can't be
    // swapped, since a confirmed delete leaves no file to keep.
    for (const bool ok : {false, true})
    {
        menuResults[1](1);
        ASSERT_FALSE(messages.boxes.empty());
        EXPECT_EQ(messages.boxes.back().kind, "ok-cancel");
        EXPECT_EQ(messages.boxes.back().title, "Delete My Lead");
        EXPECT_EQ(messages.boxes.back().message, "Are you sure?");
        // Plays the user's answer; the deletion happens inside this call, so the file can be
        // checked straight after it.
        messages.boxes.back().answer(ok);
        EXPECT_EQ(file.existsAsFile(), !ok);
        // A deleted entry turns into an "Init Program" at the same number instead of leaving the
        // list, which is why the grid index stays valid.
        EXPECT_EQ(fixtureEntry("Program", "USER-A", 1)->name, ok ? "Init Program" : "My Lead");
    }
    EXPECT_EQ(productManager().getCurrentProgram(), fixtureEntry("Program", "USER-A", 1));
    EXPECT_EQ(b.getGrid().getSelectedIndex(), static_cast<int>(index)) << "the same slot is selected again";
}

TEST_F(ProgramBrowserTest, TheStarTogglesAFavouriteAndAFailedWriteShowsError)
{
    VortanProgramBrowser& b = open("Program");
    // This reference is used for the first press only. A toggled favourite refreshes the grid, so
    // later steps fetch the cell anew.
    VortanProgramCell& first = cell(b, 0);
    EXPECT_FALSE(first.getStar().getToggleState());
    first.buttonClicked(&first.getStar());
    deliverMessages();
    EXPECT_TRUE(fixtureEntry("Program", "INT-A", 0)->favourite);
    // The favourite is checked in three places: the library entry, the favourites file and the
    // star on the cell.
    EXPECT_TRUE(productManager().isInFavouritesFile("Program", "INT-A", 0));
    EXPECT_TRUE(cell(b, 0).getStar().getToggleState());
    cell(b, 0).buttonClicked(&cell(b, 0).getStar());
    deliverMessages();
    EXPECT_FALSE(fixtureEntry("Program", "INT-A", 0)->favourite);
    EXPECT_FALSE(cell(b, 0).getStar().getToggleState());
    EXPECT_TRUE(messages.boxes.empty());

    // A favourites file that cannot be written: its folder's place is taken by a plain file.
    const juce::File favourites = productManager().getFavouritesFile();
    const juce::File settings = favourites.getParentDirectory();
    settings.deleteRecursively();
    // If the plain file could not be put there, the write would succeed and the error path would
    // go untested.
    ASSERT_TRUE(settings.replaceWithText("not a folder"));
    cell(b, 2).buttonClicked(&cell(b, 2).getStar());
    deliverMessages();
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].kind, "warning");
    EXPECT_EQ(messages.boxes[0].title, "ERROR");
    EXPECT_EQ(messages.boxes[0].message, "Could not create file " + favourites.getFullPathName() + ".");
    EXPECT_EQ(b.getGrid().getNumCells(), b.displayedList().size()) << "the refresh still runs";
    // Puts a folder back in place of the file, so that later writes of settings work again.
    settings.deleteFile();
    settings.createDirectory();
}

TEST_F(ProgramBrowserTest, AWrittenPresetRebuildsTheListsFromTheLibrary)
{
    VortanProgramBrowser& b = open("Program");
    // The category filter stays on during the writes, so the refresh has to apply it to the new
    // entries too.
    b.buttonClicked(buttonWithText(b.getCategoryButtons(), "SLOW SYNTH"));
    const size_t before = b.displayedList().size();
    // As a save or an import does: an entry replaced in place, then the listeners told.
    SaveInfo info;
    info.name = "Imported Pad";
    // Category 9 is SLOW SYNTH. The replaced slot was an empty one outside this category, so the
    // filtered list grows by exactly one.
    info.categoryIndex = 9;
    productManager().writeProgram("Program", "USER-B", 3, info);
    deliverMessages();
    EXPECT_EQ(b.displayedList().size(), before + 1);
    EXPECT_TRUE(namesOf(b.displayedList()).contains("Imported Pad"));
    // Hidden, it waits; shown again, it refreshes.
    b.setVisible(false);
    // Would add another match to the list; the unchanged size shows that a hidden browser leaves
    // its list alone.
    productManager().writeProgram("Program", "USER-B", 4, info);
    deliverMessages();
    EXPECT_EQ(b.displayedList().size(), before + 1);
}

TEST_F(ProgramBrowserTest, Snapshots)
{
    VortanProgramBrowser& b = open("Program");
    const juce::Image category = saveSnapshot(b, "program_browser_category");
    ASSERT_EQ(category.getWidth(), 1200);
    // The selected first cell is lit in the cell colour; the grid's ground below the last row.
    const juce::Rectangle<int> firstCell = b.getGrid().getCell(0)->getBounds() + b.getGrid().getPosition();
    EXPECT_EQ(category.getPixelAt(firstCell.getX() + 100, firstCell.getY() + 4), juce::Colour(217, 235, 250));
    // The side frame.
    EXPECT_EQ(category.getPixelAt(0, 300), juce::Colour(0xFF4B545B));

    b.buttonClicked(buttonWithText(b.getBankTypeButtons(), "FACTORY"));
    // The strip's buttons rise into place.
    for (int i = 0; i < 150 && b.getBankButtons().back()->getY() != 7; ++i) pumpMessagesFor(20);
    const juce::Image bank = saveSnapshot(b, "program_browser_bank");
    // Moves the button's bounds from the strip into the browser's coordinates, which are those of
    // the picture.
    const juce::Rectangle<int> button = b.getBankButtons()[0]->getBounds() + b.getBankStrip()->getPosition();
    EXPECT_EQ(b.getBankButtons()[0]->getBounds(), juce::Rectangle<int>(7, 7, 153, 114));
    EXPECT_TRUE(b.getBankButtons()[0]->getToggleState());
    // The lit bank button's outline.
    EXPECT_EQ(bank.getPixelAt(button.getX() + 1, button.getY() + 50), juce::Colour(140, 212, 255));
}

} // namespace
} // namespace zorv::vortan::test
