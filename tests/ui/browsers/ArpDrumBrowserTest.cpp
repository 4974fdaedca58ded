// The arpeggio-pattern and drum-kit chooser on the product's own managers: the list group by
// group, titles that several groups share, search, selection and the highlight across a
// refilter.

#include "ui/browsers/ArpDrumBrowser.h"

#include "ui/editors/ProductProcessor.h"
#include "ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace zorv::vortan
{
namespace
{

using test::ProductProcessor;

// Checks ArpDrumBrowser and its list model against the drum-kit and arpeggio-pattern managers of
// one ProductProcessor, which is created before the suite's first test and released after its
// last. Browser tests get a fresh browser from make(), drive its filter box, search box or table,
// and read the rows back through the list model. Rows are compared as pointers with the managers'
// own entries, so a match means the same entries in the same order, not just equal names. Reported
// selections collect in one static list that outlives each browser, so it has to be cleared before
// a count means anything.
class ArpDrumBrowserTest : public test::UiTest
{
protected:
    static void SetUpTestSuite() { ProductProcessor::create(); }
    static void TearDownTestSuite() { ProductProcessor::release(); }

    static BuiltInGroupManager& kits() { return *ProductProcessor::get().getDrumKitManager(); }
    static BuiltInGroupManager& patterns() { return *ProductProcessor::get().getArpeggioPatternManager(); }

    static std::unique_ptr<ArpDrumBrowser> make(BuiltInGroupManager& manager)
    {
        // Ids and titles are parallel lists: the title at index g belongs to the group id at index
        // g.
        auto browser = std::make_unique<ArpDrumBrowser>(&manager, manager.getGroupIds(), manager.getGroupTitles());
        browser->setVisible(true);
        // The callback captures nothing and writes to the static list, so it depends on neither
        // the fixture object nor the browser's address.
        browser->onProgramSelected = [](const Program* entry) { selected().push_back(entry); };
        selected().clear();
        return browser;
    }

    /** What the browser reported, in order. */
    static std::vector<const Program*>& selected()
    {
        static std::vector<const Program*> list;
        return list;
    }

    static std::vector<const Program*> rowsOf(ArpDrumBrowser& browser)
    {
        std::vector<const Program*> rows;
        for (int r = 0; r < browser.getListModel().getNumRows(); ++r) rows.push_back(browser.getListModel().getItem(r));
        return rows;
    }

    /** Every entry of the groups, in the order given. */
    static std::vector<const Program*> entriesOf(BuiltInGroupManager& manager, const juce::StringArray& ids)
    {
        std::vector<const Program*> entries;
        // Ids the manager does not know are skipped. The inner loop goes by reference because the
        // addresses must be those of the manager's entries; copies would dangle and never equal a
        // row.
        for (const juce::String& id : ids)
            if (const auto* group = manager.getGroup(id))
                for (const Program& entry : *group) entries.push_back(&entry);
        return entries;
    }

    // Sets the search text and applies it without waiting for the delay timer. The old text is
    // compared before setText, since only a real change should start the timer; an empty search on
    // a new browser must leave it stopped. The change notice arrives as a message, so messages are
    // delivered before the timer is checked. The direct timerCallback then refilters, and callers
    // can read the rows at once.
    static void search(ArpDrumBrowser& browser, const juce::String& text)
    {
        const bool changes = browser.getSearchBox().getText() != text;
        browser.getSearchBox().setText(text, true);
        test::deliverMessages();
        EXPECT_EQ(browser.isTimerRunning(), changes);
        browser.timerCallback();
    }
};

TEST_F(ArpDrumBrowserTest, ANewBrowserListsEveryEntryGroupAfterGroupAndOffersEachTitleOnce)
{
    for (BuiltInGroupManager* manager : {&kits(), &patterns()})
    {
        auto browser = make(*manager);
        const auto rows = rowsOf(*browser);
        EXPECT_EQ(rows, entriesOf(*manager, manager->getGroupIds()));
        EXPECT_FALSE(rows.empty());
        EXPECT_EQ(browser->getTable().getSelectedRow(), -1);
        EXPECT_FALSE(browser->isTimerRunning());
        EXPECT_EQ(browser->getFilterLabel().getText(), "BANK");
        EXPECT_EQ(browser->getSearchLabel().getText(), "SEARCH");
        EXPECT_EQ(browser->getBounds(), juce::Rectangle<int>(0, 0, 800, 400));

        // Groups may share a title, but the box offers it once, at its first position. The
        // comparison is case-sensitive, so titles differing only in case remain separate items.
        juce::StringArray distinct = manager->getGroupTitles();
        distinct.removeDuplicates(false);
        juce::ComboBox& combo = browser->getFilterBox();
        ASSERT_EQ(combo.getNumItems(), distinct.size() + 1);
        EXPECT_EQ(combo.getItemText(0), "All");
        EXPECT_EQ(combo.getSelectedId(), 1);
        for (int i = 0; i < distinct.size(); ++i)
        {
            // "All" holds item 0 with id 1, so title i sits at item i + 1 with id i + 2: the first
            // title is item 1 with id 2. JUCE keeps id 0 for "nothing selected".
            EXPECT_EQ(combo.getItemId(i + 1), i + 2);
            EXPECT_EQ(combo.getItemText(i + 1), distinct[i]);
        }
    }
}

TEST_F(ArpDrumBrowserTest, ATitleListsEveryGroupOfThatTitleFirstGroupFirst)
{
    BuiltInGroupManager& manager = kits();
    auto browser = make(manager);
    const juce::StringArray& titles = manager.getGroupTitles();
    bool sharedSeen = false;
    // Starts at 1 to pass over "All".
    for (int item = 1; item < browser->getFilterBox().getNumItems(); ++item)
    {
        const juce::String title = browser->getFilterBox().getItemText(item);
        juce::StringArray ids;
        for (int g = 0; g < titles.size(); ++g)
            if (titles[g] == title) ids.add(manager.getGroupIds()[g]);
        // Records that some title really covered several groups; without one, the loop would pass
        // without testing the merge.
        sharedSeen = sharedSeen || ids.size() > 1;
        // The synchronous notification refilters inside this call, so the rows can be compared
        // right after it.
        browser->getFilterBox().setSelectedId(browser->getFilterBox().getItemId(item), juce::sendNotificationSync);
        EXPECT_EQ(rowsOf(*browser), entriesOf(manager, ids)) << title;
    }
    EXPECT_TRUE(sharedSeen) << "two kit groups share the title of one board";
}

TEST_F(ArpDrumBrowserTest, IdentifiersReadGroupIdAndThreeDigits)
{
    auto browser = make(kits());
    ArpDrumListModel& model = browser->getListModel();
    for (int r = 0; r < model.getNumRows(); ++r)
    {
        const Program& entry = *model.getItem(r);
        if (entry.number == 0)
        {
            EXPECT_EQ(model.cellText(r, 1), entry.bank + "-000");
        }
        EXPECT_EQ(model.cellText(r, 2), entry.name);
        EXPECT_EQ(model.cellText(r, 7), "");
    }
    // A hand-made entry checks the zero padding for two- and three-digit numbers, whatever numbers
    // the kits hold.
    Program eleventh;
    eleventh.bank = "FACTORY";
    eleventh.number = 10;
    EXPECT_EQ(programIdText(eleventh), "FACTORY-010");
    eleventh.number = 127;
    EXPECT_EQ(programIdText(eleventh), "FACTORY-127");

    EXPECT_EQ(model.getItem(-1), nullptr);
    EXPECT_EQ(model.getItem(model.getNumRows()), nullptr);
    // The last row goes through both lookups, row to entry and entry back to row.
    const Program* last = model.getItem(model.getNumRows() - 1);
    EXPECT_EQ(model.indexOf(last->bankNumber, last->programNumber), model.getNumRows() - 1);
    EXPECT_EQ(model.indexOf(0, model.getItem(0)->programNumber), 0);
    EXPECT_EQ(model.indexOf(1, model.getItem(0)->programNumber), -1) << "the bank index counts too";
    EXPECT_EQ(model.indexOf(0, -1), -1);
}

TEST_F(ArpDrumBrowserTest, SearchIgnoresCase)
{
    auto browser = make(patterns());
    const juce::String name = rowsOf(*browser)[3]->name.trim();
    // Characters 1 to 3 of the name: "Straight" would give "tra".
    const juce::String part = name.substring(1, 4);
    search(*browser, part.toLowerCase());
    const auto lower = rowsOf(*browser);
    search(*browser, part.toUpperCase());
    EXPECT_EQ(rowsOf(*browser), lower);
    // Two empty lists would also compare equal, so the search must have found something.
    EXPECT_FALSE(lower.empty());
    for (const Program* entry : lower) EXPECT_TRUE(entry->name.containsIgnoreCase(part)) << entry->name;
    search(*browser, {});
    EXPECT_EQ(rowsOf(*browser), entriesOf(patterns(), patterns().getGroupIds()));
}

TEST_F(ArpDrumBrowserTest, SetSelectionFindsTheEntryTheSearchHidesAndReportsIt)
{
    const struct
    {
        const char* what;
        const char* search;
        int64_t programIndex;
        bool clearFilters;
        bool found;
    } cases[] = {
        {"visible", "", 5, true, true},
        {"hidden by the search", "zzzz", 5, true, true},
        {"hidden, filters kept", "zzzz", 5, false, false},
        {"no such entry", "", 100000, true, false},
        {"a negative index is looked up too", "", -1, true, false},
    };
    for (const auto& c : cases)
    {
        auto browser = make(kits());
        // Id 3 is the second distinct title, so each case starts with the list narrowed to one
        // title.
        browser->getFilterBox().setSelectedId(3, juce::sendNotificationSync);
        search(*browser, c.search);
        selected().clear();
        browser->setSelection(0, c.programIndex, c.clearFilters);
        // The title filter returns to "All" in every case, and the search text stays in its box.
        // The flag decides whether the search may still hide the entry: with "zzzz", index 5 gets
        // a row when it is true and none when it is false.
        EXPECT_EQ(browser->getFilterBox().getSelectedId(), 1) << c.what;
        EXPECT_EQ(browser->getSearchBox().getText(), c.search) << c.what;
        const int row = browser->getTable().getSelectedRow();
        if (!c.found)
        {
            EXPECT_EQ(row, -1) << c.what;
            EXPECT_TRUE(selected().empty()) << c.what;
            continue;
        }
        ASSERT_GE(row, 0) << c.what;
        const Program* entry = browser->getListModel().getItem(row);
        EXPECT_EQ(entry->programNumber, c.programIndex) << c.what;
        ASSERT_EQ(selected().size(), 1u) << c.what;
        EXPECT_EQ(selected()[0], entry) << c.what;

        selected().clear();
        browser->setSelection(0, c.programIndex, c.clearFilters);
        EXPECT_TRUE(selected().empty()) << c.what << ": the entry already highlighted is not reported again";
    }
}

TEST_F(ArpDrumBrowserTest, ARefilterKeepsTheHighlightedEntryOrHighlightsNothingAndReportsNeither)
{
    auto browser = make(kits());
    juce::TableListBox& table = browser->getTable();
    const auto all = rowsOf(*browser);
    // An entry well inside the list whose name has a part that earlier names lack.
    const Program* kept = nullptr;
    juce::String part;
    for (size_t r = 20; r < all.size() && kept == nullptr; ++r)
    {
        const juce::String name = all[r]->name.trim();
        for (int from = 0; from + 3 <= name.length() && kept == nullptr; ++from)
        {
            const juce::String candidate = name.substring(from, from + 3);
            // Only row 0 is tested. If it drops out of the search, the kept entry moves up by at
            // least one row, which the later comparison with its old row needs.
            if (!all[0]->name.containsIgnoreCase(candidate))
            {
                kept = all[r];
                part = candidate;
            }
        }
    }
    ASSERT_NE(kept, nullptr);
    const int before = static_cast<int>(std::find(all.begin(), all.end(), kept) - all.begin());
    table.selectRow(before);
    ASSERT_EQ(selected().size(), 1u);
    // Drops the report of the deliberate selection, so the final check covers just the three
    // searches.
    selected().clear();

    search(*browser, part);
    const int after = table.getSelectedRow();
    ASSERT_GE(after, 0);
    EXPECT_EQ(browser->getListModel().getItem(after), kept);
    EXPECT_LT(after, before) << "the entry moved up and stayed highlighted";
    EXPECT_EQ(table.getNumSelectedRows(), 1);

    search(*browser, "zzzz");
    EXPECT_EQ(table.getSelectedRow(), -1);
    search(*browser, {});
    EXPECT_EQ(table.getSelectedRow(), -1) << "a hidden entry is not highlighted again";
    EXPECT_TRUE(selected().empty()) << "no refilter reports a selection";
}

TEST_F(ArpDrumBrowserTest, GroupsTheLibraryLacksGiveNoRowsAndAreNotAdded)
{
    const auto& library = kits().getLibrary();
    const size_t groupsBefore = library.find(juce::String())->second.size();
    const size_t modesBefore = library.size();
    // The unknown id comes first, so the model must go on to the known group after it.
    ArpDrumListModel model(&kits(), {"NO SUCH GROUP", kits().getGroupIds()[0]});
    // An empty id list stands for all groups the model was built with.
    model.rebuild({}, {});
    EXPECT_EQ(model.getNumRows(), static_cast<int>(kits().getGroup(kits().getGroupIds()[0])->size()));
    model.rebuild({"NO SUCH GROUP"}, {});
    EXPECT_EQ(model.getNumRows(), 0);
    EXPECT_EQ(library.find(juce::String())->second.size(), groupsBefore);
    EXPECT_EQ(library.size(), modesBefore);

    // Without a manager the model must still rebuild, to an empty list.
    ArpDrumListModel none(nullptr, {"FACTORY"});
    none.rebuild({}, {});
    EXPECT_EQ(none.getNumRows(), 0);
}

} // namespace
} // namespace zorv::vortan
