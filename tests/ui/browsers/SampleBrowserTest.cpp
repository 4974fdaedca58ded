// The sample and drum-sample chooser: its categories and identifier texts, its lists, filters,
// search timing, selection and callbacks, on the engine root's real name tables.

#include "ui/browsers/SampleBrowser.h"

#include "engine/core/VortanLibrary.h"
#include "ui/browsers/VortanBrowserLookAndFeel.h"
#include "ui/controls/ControlTestSupport.h"
#include "ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace zorv::vortan
{
namespace
{

using Identifier = multisample::Identifier;
using DrumIdentifier = DrumSampleListModel::DrumSampleIdentifier;

// The box must drop unwanted characters one by one rather than refuse the whole insertion: the
// accented letter and the tab vanish, while the spaces and the tilde, the last printable ASCII
// character, stay.
TEST(SearchBoxInput, KeepsPrintableAsciiInOrderAndDropsTheRest)
{
    // This is a plain TEST without the UI fixture, so it has to start JUCE itself before it
    // creates a component.
    const juce::ScopedJuceInitialiser_GUI gui;
    juce::TextEditor box;
    restrictToPrintableAscii(box, 0);
    // The literal is split after \xa9 because a hex escape takes in every hex digit that follows,
    // and the D of "Drum" would become part of it.
    box.insertTextAtCaret(juce::String(juce::CharPointer_UTF8("Bass \xc3\xa9"
                                                              "D\trum ~1")));
    EXPECT_EQ(box.getText(), "Bass Drum ~1");
}

// Indices 0 to 14 are ranges of the internal bank, 15 is RAM and 16 to 24 are the OPB-PCM banks.
// An index outside 0 to 24 yields an empty name and a count of 0, whereas an empty category such
// as 16 still has its name.
TEST(DrumSampleCategories, NamesAndCountsByIndex)
{
    const struct
    {
        int index;
        const char* name;
        size_t count;
    } cases[] = {
        {0, "BD Normal", 17},   {3, "SD Dance", 34}, {6, "HHDance", 20},    {11, "Percussion", 91},
        {14, "SE", 59},         {15, "RAM", 0},      {16, "OPB-PCM01", 0},  {17, "OPB-PCM02", 0},
        {18, "OPB-PCM03", 1324}, {21, "OPB-PCM06", 37}, {23, "OPB-PCM08", 0}, {24, "OPB-PCM09", 240},
        {-1, "", 0},            {25, "", 0},
    };
    for (const auto& c : cases)
    {
        const DrumSampleCategory category = getDrumSampleCategory(c.index);
        EXPECT_EQ(category.name, c.name) << c.index;
        EXPECT_EQ(category.count, c.count) << c.index;
    }
    size_t internal = 0;
    // The loop stops before 15, as RAM and the OPB-PCM categories are not part of bank 0. A gap or
    // an overlap that changed the size of one range would make the sum differ from the bank size.
    for (int i = 0; i < 15; ++i) internal += getDrumSampleCategory(i).count;
    EXPECT_EQ(internal, static_cast<size_t>(drumSampleBankSize(0))) << "the ranges divide the whole internal bank";
}

// The number is padded to three digits but not cut, so 1000 is written in full. OPB-PCM texts
// carry the bank number less one: bank 10 gives OPB-PCM09. The two functions differ at bank 1,
// which is USER for multisamples only, and above bank 10, where drum bank 12 still gives OPB-PCM11
// but multisample bank 11 falls back to the BANK form.
TEST(SampleIdTexts, BankTextThenThreeDigits)
{
    const struct
    {
        bool drums;
        int bank, number;
        const char* text;
    } cases[] = {
        {false, 0, 25, "FACTORY-025"},     {false, 1, 4, "USER-004"},         {false, 2, 0, "OPB-PCM01-000"},
        {false, 10, 77, "OPB-PCM09-077"},  {false, 11, 3, "BANK 11-003"},     {false, -1, 1000, "BANK -1-1000"},
        {true, 0, 5, "FACTORY-005"},       {true, 4, 5, "OPB-PCM03-005"},     {true, 10, 239, "OPB-PCM09-239"},
        {true, 1, 2, "BANK 1-002"},        {true, -2, 0, "BANK -2-000"},      {true, 12, 1, "OPB-PCM11-001"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.drums ? drumSampleIdText(c.bank, c.number) : multisampleIdText(c.bank, c.number), c.text)
            << c.bank << " " << c.number;
}

// The tests share one VortanLibrary, built once for the suite, and each makes its own browsers on
// it. Counting reveals when a list is rebuilt, Reports records the callbacks, and rowsOf and
// choose let the same test code drive both kinds of browser.
class SampleBrowserTest : public test::UiTest
{
protected:
    static void SetUpTestSuite() { engine = std::make_unique<VortanLibrary>(); }
    // Browsers are given a raw pointer to the library. They are local to the tests, so they are
    // gone before it is released here.
    static void TearDownTestSuite() { engine.reset(); }

    /** A browser that counts its list rebuilds. */
    struct Counting : SampleBrowser
    {
        using SampleBrowser::SampleBrowser;
        // Calls made while the SampleBrowser constructor runs do not reach this override, so the
        // counter covers only rebuilds after construction. Tests compare it with a value read
        // beforehand instead of relying on an absolute number.
        void refilter() override
        {
            ++rebuilds;
            SampleBrowser::refilter();
        }
        int rebuilds = 0;
    };

    static std::unique_ptr<Counting> make(int kind)
    {
        auto browser = std::make_unique<Counting>(engine.get(), kind);
        browser->setVisible(true);
        return browser;
    }

    /** What the browser reported, in order. */
    struct Reports
    {
        std::vector<Identifier> multisamples;
        std::vector<DrumIdentifier> drums;
        int confirmed = 0;
    };
    // The callbacks hold a reference to reports, which must stay alive for as long as the browser
    // can call them. Events before this call are not recorded.
    static void listen(SampleBrowser& browser, Reports& reports)
    {
        browser.onMultisampleSelected = [&reports](const Identifier& id) { reports.multisamples.push_back(id); };
        browser.onDrumSampleSelected = [&reports](const DrumIdentifier& id) { reports.drums.push_back(id); };
        browser.onItemConfirmed = [&reports] { ++reports.confirmed; };
    }

    // A browser has only the model of its own kind and returns null for the other. The result
    // refers to the model's own rows, so keep a copy of anything that must outlast the next
    // rebuild.
    static const std::vector<MultisampleListEntry>& rowsOf(const SampleBrowser& browser)
    {
        return browser.getSampleListModel() != nullptr ? browser.getSampleListModel()->getRows()
                                                       : browser.getDrumSampleListModel()->getRows();
    }

    // The synchronous notification makes the browser react before this returns, so the rows can be
    // read straight away. Item id 1 is "All" and a category has the id of its index plus 3.
    static void choose(SampleBrowser& browser, int itemId)
    {
        browser.getFilterBox().setSelectedId(itemId, juce::sendNotificationSync);
    }

    static std::unique_ptr<VortanLibrary> engine;
};

std::unique_ptr<VortanLibrary> SampleBrowserTest::engine;

TEST_F(SampleBrowserTest, ANewBrowserListsEveryNonEmptyBankInOrderAndOffersItsCategories)
{
    const struct
    {
        int kind;
        size_t rows;
        // The sizes add up to the row count of each kind. A 0 marks an empty bank, which adds no
        // rows but keeps its place, so the position in the vector remains the bank number.
        std::vector<int> bankSizes; // rows per bank, in bank order
        // This includes "All": 24 multisample categories make 25 items, and the 21 drum categories
        // that are not empty make 22.
        int comboItems;
        const char* filterLabel;
    } cases[] = {
        {SampleBrowser::kMultisamples, 1406, {425, 0, 32, 39, 275, 202, 158, 113, 80, 4, 78}, 25, "CATEGORY"},
        {SampleBrowser::kDrumSamples, 2559, {413, 0, 0, 0, 1324, 454, 56, 37, 35, 0, 240}, 22, "BANK"},
    };
    for (const auto& c : cases)
    {
        auto browser = make(c.kind);
        const auto& rows = rowsOf(*browser);
        EXPECT_EQ(rows.size(), c.rows) << c.kind;
        EXPECT_EQ(browser->getTable().getNumRows(), static_cast<int>(c.rows)) << c.kind;
        // Bank after bank, numbers counting up from 0 within each.
        size_t row = 0;
        // The row counter runs on across the banks. For multisamples, bank 0 fills rows 0 to 424,
        // bank 1 is skipped by the inner loop, and row 425 must be number 0 of bank 2.
        for (int bank = 0; bank < static_cast<int>(c.bankSizes.size()); ++bank)
            for (int n = 0; n < c.bankSizes[static_cast<size_t>(bank)]; ++n, ++row)
            {
                // A fatal check, because the next lines index the vector with this row.
                ASSERT_LT(row, rows.size());
                ASSERT_EQ(rows[row].bank, bank) << c.kind << " row " << row;
                ASSERT_EQ(rows[row].index, n) << c.kind << " row " << row;
            }
        EXPECT_EQ(browser->getFilterBox().getNumItems(), c.comboItems) << c.kind;
        EXPECT_EQ(browser->getFilterBox().getSelectedId(), 1);
        EXPECT_EQ(browser->getFilterBox().getItemText(0), "All");
        EXPECT_EQ(browser->getFilterLabel().getText(), c.filterLabel);
        EXPECT_EQ(browser->getSearchLabel().getText(), "SEARCH");
        EXPECT_EQ(browser->getTable().getSelectedRow(), -1);
        EXPECT_EQ(browser->getBounds(), juce::Rectangle<int>(0, 0, 800, 400));
        EXPECT_FALSE(browser->isTimerRunning());
    }

    auto drums = make(SampleBrowser::kDrumSamples);
    std::vector<int> ids;
    for (int i = 0; i < drums->getFilterBox().getNumItems(); ++i) ids.push_back(drums->getFilterBox().getItemId(i));
    // Ids stay tied to the category index and do not close up when a category is left out. The
    // missing 18, 19, 20 and 26 are categories 15, 16, 17 and 23, so the item at position 21 has
    // id 27, which is category 24.
    const std::vector<int> expectedIds{1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 21, 22, 23, 24, 25, 27};
    EXPECT_EQ(ids, expectedIds) << "empty categories are not offered";
    EXPECT_EQ(drums->getFilterBox().getItemText(1), "BD Normal");
    EXPECT_EQ(drums->getFilterBox().getItemText(21), "OPB-PCM09");

    auto samples = make(SampleBrowser::kMultisamples);
    for (int c = 0; c < 24; ++c)
    {
        // Position 0 is "All", so category c sits at position c + 1 under the id c + 3.
        EXPECT_EQ(samples->getFilterBox().getItemId(c + 1), c + 3);
        EXPECT_EQ(samples->getFilterBox().getItemText(c + 1), multisampleCategoryName(c));
    }
}

// A category of the internal drum bank is a run of consecutive numbers: SD Dance starts at 67 and
// has 34 samples, so it ends at 100. An OPB-PCM drum category covers a whole bank, whose number is
// the category index less 14, for example category 24 is bank 10.
TEST_F(SampleBrowserTest, ACategoryListsExactlyItsSamples)
{
    const struct
    {
        int kind;
        int itemId;
        int bank, first, count;
        const char* firstId;
        const char* lastId;
    } cases[] = {
        {SampleBrowser::kDrumSamples, 3 + 3, 0, 67, 34, "FACTORY-067", "FACTORY-100"},        // SD Dance
        {SampleBrowser::kDrumSamples, 3 + 0, 0, 0, 17, "FACTORY-000", "FACTORY-016"},         // BD Normal
        {SampleBrowser::kDrumSamples, 3 + 14, 0, 354, 59, "FACTORY-354", "FACTORY-412"},      // SE
        {SampleBrowser::kDrumSamples, 3 + 24, 10, 0, 240, "OPB-PCM09-000", "OPB-PCM09-239"},  // OPB-PCM09
        {SampleBrowser::kDrumSamples, 3 + 18, 4, 0, 1324, "OPB-PCM03-000", "OPB-PCM03-1323"}, // OPB-PCM03
        {SampleBrowser::kMultisamples, 3 + 0, 0, 0, 25, "FACTORY-000", "FACTORY-024"},        // Piano
        {SampleBrowser::kMultisamples, 3 + 14, 0, 388, 37, "FACTORY-388", "FACTORY-424"},     // Drum Wave
        {SampleBrowser::kMultisamples, 3 + 22, 10, 0, 78, "OPB-PCM09-000", "OPB-PCM09-077"},
    };
    for (const auto& c : cases)
    {
        auto browser = make(c.kind);
        choose(*browser, c.itemId);
        const auto& rows = rowsOf(*browser);
        ASSERT_EQ(rows.size(), static_cast<size_t>(c.count)) << c.firstId;
        for (int i = 0; i < c.count; ++i)
        {
            ASSERT_EQ(rows[static_cast<size_t>(i)].bank, c.bank);
            ASSERT_EQ(rows[static_cast<size_t>(i)].index, c.first + i);
            ASSERT_EQ(rows[static_cast<size_t>(i)].category, c.itemId - 3);
        }
        // Both branches of the conditional need a common type. Casting one pointer to the base
        // class lets the other convert to it.
        const ItemListModel* list = browser->getSampleListModel() != nullptr
                                        ? static_cast<const ItemListModel*>(browser->getSampleListModel())
                                        : browser->getDrumSampleListModel();
        EXPECT_EQ(list->cellText(0, 1), c.firstId);
        EXPECT_EQ(list->cellText(c.count - 1, 1), c.lastId);
        EXPECT_EQ(list->cellText(0, 2), rows[0].name);
        // Columns 1 and 2 are the ID and the name; a column number the table does not have gives
        // an empty text.
        EXPECT_EQ(list->cellText(0, 3), "");
    }
}

TEST_F(SampleBrowserTest, UnfilteredDrumRowsCarryTheirCategory)
{
    auto browser = make(SampleBrowser::kDrumSamples);
    const auto& rows = rowsOf(*browser);
    const struct
    {
        size_t row;
        int category;
    } cases[] = {{0, 0}, {16, 0}, {17, 1}, {100, 3}, {101, 4}, {412, 14}, {413, 18}, {2558, 24}};
    for (const auto& c : cases) EXPECT_EQ(rows[c.row].category, c.category) << c.row;
}

TEST_F(SampleBrowserTest, SearchIgnoresCaseAndAnEmptySearchListsTheWholeCategory)
{
    for (const int kind : {SampleBrowser::kMultisamples, SampleBrowser::kDrumSamples})
    {
        auto browser = make(kind);
        // The size is taken before any search, because rowsOf shows the filtered rows afterwards.
        const size_t all = rowsOf(*browser).size();
        // The search text comes from a real row, so at least that row must match. The name is
        // trimmed first, and a name shorter than three characters is used whole.
        const juce::String name = rowsOf(*browser)[30].name.trim();
        const juce::String part = name.substring(0, juce::jmin(3, name.length()));
        ASSERT_TRUE(part.isNotEmpty());
        std::vector<std::pair<int, int>> lower, upper;
        for (auto* into : {&lower, &upper})
        {
            browser->getSearchBox().setText(into == &lower ? part.toLowerCase() : part.toUpperCase(), true);
            // Calling the timer callback directly applies the search at once, without waiting for
            // the typing delay.
            browser->timerCallback();
            for (const auto& row : rowsOf(*browser))
            {
                EXPECT_TRUE(row.name.containsIgnoreCase(part)) << row.name;
                into->emplace_back(row.bank, row.index);
            }
        }
        // Rows are compared as pairs of bank and index in list order, so the two spellings must
        // give the same samples in the same order.
        EXPECT_EQ(lower, upper) << kind;
        EXPECT_FALSE(lower.empty());
        EXPECT_LT(lower.size(), all);

        // Ids 3 and 6 are categories 0 and 3. The old search text is still active here; once it is
        // emptied, the full 25 or 34 samples of the category must return, not the whole list.
        choose(*browser, kind == SampleBrowser::kMultisamples ? 3 : 6);
        browser->getSearchBox().setText({}, true);
        browser->timerCallback();
        EXPECT_EQ(rowsOf(*browser).size(), kind == SampleBrowser::kMultisamples ? 25u : 34u);
    }
}

// A text change only starts the 500 ms timer; the list is rebuilt in timerCallback, which also
// stops the timer. Until then the old rows and the selection remain, and the rebuild then drops
// the selection. A category change does not wait for the timer.
TEST_F(SampleBrowserTest, QuickTypingRebuildsOnceWhenTheDelayEndsAndClearsTheSelection)
{
    auto browser = make(SampleBrowser::kMultisamples);
    // Taken as a baseline so that only the rebuilds caused by the typing and the category change
    // count.
    const int before = browser->rebuilds;
    browser->getTable().selectRow(3);
    for (const char* text : {"s", "st", "str"})
    {
        browser->getSearchBox().setText(text, true);
        test::deliverMessages(); // the box tells its listeners asynchronously
    }
    EXPECT_TRUE(browser->isTimerRunning());
    EXPECT_EQ(browser->getTimerInterval(), 500);
    EXPECT_EQ(browser->rebuilds, before) << "nothing happens while the user types";
    EXPECT_EQ(browser->getTable().getSelectedRow(), 3);

    browser->timerCallback(); // the delay has passed
    EXPECT_EQ(browser->rebuilds, before + 1);
    EXPECT_FALSE(browser->isTimerRunning()) << "and not again until the text changes";
    EXPECT_EQ(browser->getTable().getSelectedRow(), -1);
    for (const auto& row : rowsOf(*browser)) EXPECT_TRUE(row.name.containsIgnoreCase("str")) << row.name;

    choose(*browser, 3);
    EXPECT_EQ(browser->rebuilds, before + 2) << "a category applies at once";
}

// Here the real timer runs on the message loop, whereas the previous test calls its callback by
// hand.
TEST_F(SampleBrowserTest, ThreeQuickChangesRebuildOnceOnTheMessageLoop)
{
    auto browser = make(SampleBrowser::kDrumSamples);
    const int before = browser->rebuilds;
    for (const char* text : {"b", "bd", "bd "}) browser->getSearchBox().setText(text, true);
    // The limit of five seconds is ten times the typing delay. It keeps the test from hanging if
    // no rebuild comes, and the count below then fails.
    const juce::uint32 deadline = juce::Time::getMillisecondCounter() + 5000;
    while (browser->rebuilds == before && juce::Time::getMillisecondCounter() < deadline) test::pumpMessagesFor(20);
    // A little more time lets a second rebuild from the earlier changes show up. A timer left
    // running might not fire again this soon, so its state is checked as well.
    test::pumpMessagesFor(100);
    EXPECT_EQ(browser->rebuilds, before + 1);
    EXPECT_FALSE(browser->isTimerRunning());
}

// setSelection returns the category to "All" in each case, even with clearFilters false. That flag
// decides whether the search still limits the list: with it the hidden sample is found although
// the box keeps its text, without it the sample stays hidden and nothing is selected. A sample
// that does not exist also leaves the table without a selection and causes no report.
TEST_F(SampleBrowserTest, SetSelectionShowsTheSampleEvenWhenTheFiltersHideIt)
{
    const struct
    {
        const char* what;
        int kind;
        // The cases sit at the edges of the banks. Multisample bank 7 has 113 samples, so 112 is
        // its last; bank 9 has four, so number 4 is one too many; multisample bank 1 and drum bank
        // 2 are empty.
        int bank, number;
        bool clearFilters;
        bool hidden; // the search text hides it
        int expectedBank, expectedNumber; // -1: nothing selected, nothing reported
    } cases[] = {
        {"visible multisample", SampleBrowser::kMultisamples, 0, 30, true, false, 0, 30},
        {"hidden multisample", SampleBrowser::kMultisamples, 0, 30, true, true, 0, 30},
        {"hidden, filters kept", SampleBrowser::kMultisamples, 0, 30, false, true, -1, -1},
        {"expansion multisample", SampleBrowser::kMultisamples, 7, 112, true, true, 7, 112},
        {"user multisample", SampleBrowser::kMultisamples, 1, 5, true, false, -1, -1},
        {"beyond its bank", SampleBrowser::kMultisamples, 9, 4, true, false, -1, -1},
        {"hidden drum sample", SampleBrowser::kDrumSamples, 5, 400, true, true, 5, 400},
        {"empty drum bank", SampleBrowser::kDrumSamples, 2, 0, true, false, -1, -1},
    };
    for (const auto& c : cases)
    {
        auto browser = make(c.kind);
        browser->setBounds(0, 0, 800, 400);
        Reports reports;
        listen(*browser, reports);
        choose(*browser, 4); // a category filter the selection resets
        const juce::String search = c.hidden ? "zzzz" : "";
        browser->getSearchBox().setText(search, true);
        // Applies the search now, so that the sample really is filtered out before setSelection is
        // called.
        browser->timerCallback();

        browser->setSelection(c.bank, c.number, c.clearFilters);
        EXPECT_EQ(browser->getFilterBox().getSelectedId(), 1) << c.what;
        EXPECT_EQ(browser->getSearchBox().getText(), search) << c.what << ": the search box keeps its text";
        const int row = browser->getTable().getSelectedRow();
        if (c.expectedBank < 0)
        {
            EXPECT_EQ(row, -1) << c.what;
            EXPECT_TRUE(reports.multisamples.empty() && reports.drums.empty()) << c.what;
            // There is no row to look up or to scroll to in these cases.
            continue;
        }
        ASSERT_GE(row, 0) << c.what;
        const auto& entry = rowsOf(*browser)[static_cast<size_t>(row)];
        EXPECT_EQ(entry.bank, c.expectedBank) << c.what;
        EXPECT_EQ(entry.index, c.expectedNumber) << c.what;
        if (c.kind == SampleBrowser::kMultisamples)
        {
            // One selection must give one report, even though the filters are reset and the list
            // may be rebuilt on the way.
            ASSERT_EQ(reports.multisamples.size(), 1u) << c.what;
            EXPECT_EQ(reports.multisamples[0].bank, c.expectedBank);
            EXPECT_EQ(reports.multisamples[0].number, c.expectedNumber);
        }
        else
        {
            ASSERT_EQ(reports.drums.size(), 1u) << c.what;
            EXPECT_EQ(reports.drums[0].bank, c.expectedBank);
            EXPECT_EQ(reports.drums[0].number, c.expectedNumber);
        }
        // Scrolled into view.
        const juce::Viewport& view = *browser->getTable().getViewport();
        // Row positions are measured in the scrolled content, as is the view position. With rows
        // 28 pixels high, multisample 112 of bank 7 is row 1243 and starts at 34804, far below the
        // first page, so the whole row must have been brought into view.
        const int top = row * browser->getTable().getRowHeight();
        EXPECT_GE(top, view.getViewPositionY()) << c.what;
        EXPECT_LE(top + browser->getTable().getRowHeight(), view.getViewPositionY() + view.getViewHeight()) << c.what;
    }
}

// A negative number makes setSelection return before it touches the filters, unlike a number that
// is merely too high, which still resets the category and leaves no selection.
TEST_F(SampleBrowserTest, ANegativeNumberChangesNothing)
{
    auto browser = make(SampleBrowser::kMultisamples);
    Reports reports;
    listen(*browser, reports);
    choose(*browser, 5);
    browser->getTable().selectRow(2);
    // Selecting the row above was itself reported; only what setSelection causes should count.
    reports.multisamples.clear();
    const int rebuilds = browser->rebuilds;
    browser->setSelection(0, -1, true);
    EXPECT_EQ(browser->getFilterBox().getSelectedId(), 5);
    EXPECT_EQ(browser->getTable().getSelectedRow(), 2);
    EXPECT_EQ(browser->rebuilds, rebuilds);
    EXPECT_TRUE(reports.multisamples.empty());
}

// getIdentifier answers 0, 0 for a row outside the list, which is also the identifier of row 0, so
// a caller must check the row itself to tell them apart. indexOf has a distinct answer, -1, for a
// sample that is not listed.
TEST_F(SampleBrowserTest, ModelsAnswerOutsideTheirRowsWithZerosAndMinusOne)
{
    auto samples = make(SampleBrowser::kMultisamples);
    auto drums = make(SampleBrowser::kDrumSamples);
    const SampleListModel& s = *samples->getSampleListModel();
    const DrumSampleListModel& d = *drums->getDrumSampleListModel();
    const struct
    {
        int row;
        // The rows follow from the bank sizes: 424 is the last of bank 0, 425 the first of bank 2
        // because bank 1 is empty, and 1405 the last of all.
        int bank, number;
    } sampleRows[] = {{-1, 0, 0}, {0, 0, 0}, {424, 0, 424}, {425, 2, 0}, {1405, 10, 77}, {1406, 0, 0}},
      drumRows[] = {{-5, 0, 0}, {413, 4, 0}, {2558, 10, 239}, {2559, 0, 0}};
    for (const auto& c : sampleRows)
    {
        EXPECT_EQ(s.getIdentifier(c.row).bank, c.bank) << c.row;
        EXPECT_EQ(s.getIdentifier(c.row).number, c.number) << c.row;
    }
    for (const auto& c : drumRows)
    {
        EXPECT_EQ(d.getIdentifier(c.row).bank, c.bank) << c.row;
        EXPECT_EQ(d.getIdentifier(c.row).number, c.number) << c.row;
    }
    const struct
    {
        // Bank 10 has 78 multisamples, so 77 is found in the last row and 78 is not.
        int bank, number, row;
    } lookUps[] = {{0, 0, 0}, {2, 0, 425}, {10, 77, 1405}, {10, 78, -1}, {1, 0, -1}, {0, -1, -1}};
    for (const auto& c : lookUps) EXPECT_EQ(s.indexOf({c.bank, c.number}), c.row) << c.bank << " " << c.number;
    EXPECT_EQ(d.indexOf({4, 0}), 413);
    EXPECT_EQ(d.indexOf({9, 0}), -1);
}

TEST_F(SampleBrowserTest, DoubleClickSelectsThenConfirmsAndReturnConfirmsWhateverTheRow)
{
    auto browser = make(SampleBrowser::kDrumSamples);
    // The table needs a size, since JUCE creates row components only for the rows on show and the
    // test asks for that of row 2.
    browser->setBounds(0, 0, 800, 400);
    Reports reports;
    listen(*browser, reports);
    juce::TableListBox& table = browser->getTable();
    juce::Component* row = table.getComponentForRowNumber(2);
    ASSERT_NE(row, nullptr);
    const juce::Point<int> inName{300, 10};
    // The press and release select the row, and the double click then confirms it. A single report
    // shows that confirming does not repeat the selection.
    row->mouseDown(test::mouseEvent(*row, inName));
    row->mouseUp(test::mouseEvent(*row, inName));
    row->mouseDoubleClick(test::mouseEvent(*row, inName));
    ASSERT_EQ(reports.drums.size(), 1u);
    EXPECT_EQ(reports.drums[0].number, 2);
    EXPECT_EQ(reports.confirmed, 1);

    table.deselectAllRows();
    EXPECT_EQ(reports.drums.size(), 1u) << "a deselection is not reported";
    table.selectRow(7);
    // The key goes straight to the table, so no window or keyboard focus is needed. The second
    // drum report comes from selectRow(7), not from Return.
    EXPECT_TRUE(table.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_EQ(reports.confirmed, 2);
    EXPECT_EQ(reports.drums.size(), 2u) << "Return reports no selection of its own";
}

// The ID column keeps 160 pixels and the name column takes the rest, 1000 - 160 = 840. The boxes
// start at x 120 and end 8 pixels before the right edge, 1000 - 120 - 8 = 872. The table starts at
// y 88 and leaves 8 pixels below, 500 - 88 - 8 = 404.
TEST_F(SampleBrowserTest, LayoutFollowsTheSizeAndTheFontGoesToLabelsBoxAndRows)
{
    auto browser = make(SampleBrowser::kMultisamples);
    browser->setSize(1000, 500);
    EXPECT_EQ(browser->getTable().getHeader().getColumnWidth(2), 840);
    EXPECT_EQ(browser->getTable().getHeader().getColumnWidth(1), 160);
    EXPECT_EQ(browser->getFilterBox().getBounds(), juce::Rectangle<int>(120, 4, 872, 32));
    EXPECT_EQ(browser->getSearchBox().getBounds(), juce::Rectangle<int>(120, 44, 872, 32));
    EXPECT_EQ(browser->getTable().getBounds(), juce::Rectangle<int>(8, 88, 984, 404));
    EXPECT_EQ(browser->getFilterLabel().getBounds(), juce::Rectangle<int>(8, 8, 104, 24));
    EXPECT_EQ(browser->getSearchLabel().getBounds(), juce::Rectangle<int>(8, 48, 104, 24));
    EXPECT_EQ(browser->getTable().getRowHeight(), 28);
    EXPECT_EQ(browser->getTable().getHeader().getColumnName(1), "ID");
    EXPECT_EQ(browser->getTable().getHeader().getColumnName(2), "NAME");

    const juce::Font font(juce::Font::getDefaultSerifFontName(), 13.0f, juce::Font::bold);
    // The browser takes over the typeface and the bold style but sets its own height, so the 13
    // given here becomes 22.
    browser->setFont(font);
    for (const juce::Font& f : {browser->getFilterLabel().getFont(), browser->getSearchLabel().getFont(),
                                browser->getSampleListModel()->rowFont})
    {
        EXPECT_EQ(f.getTypefaceName(), font.getTypefaceName());
        EXPECT_TRUE(f.isBold());
        EXPECT_EQ(f.getHeight(), 22.0f);
    }
}

// The model is used without a browser or a table. While its owner is null it draws in fixed
// colours, and once set it looks the colours up in that component.
TEST_F(SampleBrowserTest, RowsAreDrawnInTheOwnersColoursOrBlackAndWhiteWithoutOne)
{
    SampleListModel model;
    model.rebuild(MultisampleFilter{});
    const auto fill = [&model](bool selected)
    {
        // The image starts fully transparent, so an alpha of 0 at the centre means that nothing
        // was painted there.
        juce::Image image(juce::Image::ARGB, 40, 28, true);
        juce::Graphics g(image);
        model.paintRowBackground(g, 0, 40, 28, selected);
        return image.getPixelAt(20, 14);
    };
    EXPECT_EQ(fill(true), juce::Colours::white);
    EXPECT_EQ(fill(false).getAlpha(), 0) << "an unselected row is not painted";

    juce::Component owner;
    owner.setColour(juce::ListBox::outlineColourId, juce::Colour(0xFF474E54));
    // The model holds a plain pointer and does not own the component, which must exist whenever
    // the model paints.
    model.owner = &owner;
    EXPECT_EQ(fill(true), juce::Colour(0xFF474E54));

    // Text: the owner's label colour, from x 8 on; nothing for rows outside the list.
    owner.setColour(juce::Label::textColourId, juce::Colour(0xFF00FF00));
    model.rowFont = juce::Font(26.0f, juce::Font::bold);
    // Returns the x of the leftmost column with clearly green ink, or -1 if there is none. The
    // limits of 128 pass over the faint edge pixels of the letters.
    const auto cell = [&model](int row)
    {
        juce::Image image(juce::Image::ARGB, 200, 28, true);
        juce::Graphics g(image);
        model.paintCell(g, row, 1, 200, 28, false);
        int greenFrom = -1;
        // The break below leaves only the inner loop; the test of greenFrom in this condition ends
        // the outer one.
        for (int x = 0; x < 200 && greenFrom < 0; ++x)
            for (int y = 0; y < 28; ++y)
                if (image.getPixelAt(x, y).getGreen() > 128 && image.getPixelAt(x, y).getAlpha() > 128)
                {
                    greenFrom = x;
                    break;
                }
        return greenFrom;
    };
    const int firstInk = cell(0);
    EXPECT_GE(firstInk, 8);
    // A glyph may begin a few pixels after its drawing position, so the first ink is accepted from
    // 8 up to 13.
    EXPECT_LT(firstInk, 14);
    EXPECT_EQ(cell(-1), -1);
    // The row count is the first row past the end, so this and -1 cover both sides of the list.
    EXPECT_EQ(cell(model.getNumRows()), -1);
}

} // namespace
} // namespace zorv::vortan
