// The cell grid: layout, key moves, clicks, reloads and its background, driven through its
// own callbacks and synthesised mouse events, with a data source that records every call.

#include "ui/browsers/VortanCollectionView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zorv::vortan
{
namespace
{

// Drives the cell grid from a data source that writes down what it is asked, then checks layout,
// selection, scroll position and the exact callbacks. Tests change the item count and cell size in
// the source directly, and the view picks the change up at reloadData. Keys go in through
// keyPressed and mouse events straight into a cell, so no window or real pointer is needed. The
// logs only grow, so a test that measures one step clears them just before it.
struct RecordingSource : VortanCollectionViewDataSource
{
    // In five columns, 23 items fill four rows and leave three cells in a fifth, which gives the
    // key tests a partly filled last row.
    uint64_t items = 23;
    std::pair<int, int> size{100, 50};
    int created = 0;
    std::vector<std::string> calls; // "click 3", "double 3", "right 3"
    std::vector<int64_t> filled;

    uint64_t getNumItems(VortanCollectionView*) override { return items; }
    std::pair<int, int> getCellSize(VortanCollectionView*) override { return size; }
    std::shared_ptr<VortanCollectionViewCell> createCell(VortanCollectionView*) override
    {
        // Counts cells made, not cells shown, which is how the reload test tells reuse from new
        // cells.
        ++created;
        return std::make_shared<VortanCollectionViewCell>();
    }
    void updateCell(VortanCollectionView*, VortanCollectionViewCell*, int64_t index) override
    {
        filled.push_back(index);
    }
    void cellClicked(VortanCollectionView*, VortanCollectionViewCell*, int64_t i) override
    {
        calls.push_back("click " + std::to_string(i));
    }
    void cellDoubleClicked(VortanCollectionView*, VortanCollectionViewCell*, int64_t i) override
    {
        calls.push_back("double " + std::to_string(i));
    }
    void cellRightClicked(VortanCollectionView*, VortanCollectionViewCell*, int64_t i) override
    {
        calls.push_back("right " + std::to_string(i));
    }
};

class CollectionView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // 515 points: five 100-point columns whether or not the scroll bar shows.
        view.setBounds(0, 0, 515, 200);
        // Setting the source is enough to load the cells: the layout test finds 23 of them without
        // calling reloadData. The bounds are set first so that the view already has its width.
        view.setDataSource(&source);
    }
    bool press(int keyCode) { return view.keyPressed(juce::KeyPress(keyCode)); }
    // Sends one event to the cell's handler. A double click calls mouseDoubleClick alone; the
    // press that JUCE delivers before it has to be sent by a separate call.
    void mouse(VortanCollectionViewCell& cell, juce::ModifierKeys mods, bool doubleClick = false)
    {
        const juce::MouseEvent e(juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f}, mods, 0.0f,
                                 0.0f, 0.0f, 0.0f, 0.0f, &cell, &cell, juce::Time::getCurrentTime(), {5.0f, 5.0f},
                                 juce::Time::getCurrentTime(), doubleClick ? 2 : 1, false);
        if (doubleClick)
            cell.mouseDoubleClick(e);
        else
            cell.mouseDown(e);
    }
    // Asks the cells themselves and not the view's index, so a cell left marked after the
    // selection moved on is caught.
    std::vector<int> selectedCells() const
    {
        std::vector<int> out;
        for (size_t i = 0; i < view.getNumCells(); ++i)
            if (view.getCell(i)->isSelected()) out.push_back(static_cast<int>(i));
        return out;
    }

    // JUCE must start before the view is built. The view is declared after the source it points
    // to, so it is destroyed first.
    const juce::ScopedJuceInitialiser_GUI gui;
    RecordingSource source;
    VortanCollectionView view;
};

TEST_F(CollectionView, LaysTheCellsOutRowByRow)
{
    EXPECT_EQ(view.getColumns(), 5);
    ASSERT_EQ(view.getNumCells(), 23u);
    // Item 7 is in column 7 % 5 = 2 and row 7 / 5 = 1, so it sits at 200, 50. Item 22 falls in
    // column 2 of row 4, at 200, 200.
    EXPECT_EQ(view.getCell(7)->getBounds(), juce::Rectangle<int>(200, 50, 100, 50));
    EXPECT_EQ(view.getCell(22)->getBounds(), juce::Rectangle<int>(200, 200, 100, 50));
    EXPECT_EQ(view.getCell(7)->getIndex(), 7);
    // Five columns of 100 by five rows of 50; the partly filled row counts in full.
    EXPECT_EQ(view.getViewport()->getViewedComponent()->getBounds(), juce::Rectangle<int>(0, 0, 500, 250));
}

TEST_F(CollectionView, NoCellsWithoutItemsOrRoom)
{
    // No items, zero width, zero height, a negative width, and a cell of 600 that is wider than
    // the 515-point view: each must give zero columns without a division by zero.
    const struct
    {
        uint64_t items;
        std::pair<int, int> size;
    } cases[] = {{0, {100, 50}}, {23, {0, 50}}, {23, {100, 0}}, {23, {-5, 50}}, {23, {600, 50}}};
    for (const auto& c : cases)
    {
        source.items = c.items;
        source.size = c.size;
        view.reloadData();
        EXPECT_EQ(view.getNumCells(), 0u) << c.items << " " << c.size.first << "x" << c.size.second;
        EXPECT_EQ(view.getColumns(), 0);
        for (int key : {juce::KeyPress::downKey, juce::KeyPress::returnKey, juce::KeyPress::endKey, int('a')})
            EXPECT_TRUE(press(key)) << "an empty grid swallows keys";
        EXPECT_EQ(view.getSelectedIndex(), -1);
    }
    // Checked after the loop, so it covers the keys of every case above.
    EXPECT_TRUE(source.calls.empty());
}

TEST_F(CollectionView, KeysMoveTheSelectionInsideTheGrid)
{
    // (start, key, selection after, clicks reported)
    const struct
    {
        int start;
        int key;
        int after;
        // A move that ends where it began reports nothing, as with Right on item 22.
        bool reported;
    } cases[] = {
        {-1, juce::KeyPress::endKey, 0, true},     // the first move only selects item 0
        {-1, juce::KeyPress::downKey, 0, true},    //
        {3, juce::KeyPress::upKey, 0, true},       // Up in the first row goes to item 0
        {19, juce::KeyPress::downKey, 22, true},   // past the partly filled last row: the last item
        {22, juce::KeyPress::rightKey, 22, false}, // nothing past the ends
        {0, juce::KeyPress::leftKey, 0, false},    //
        {7, juce::KeyPress::downKey, 12, true},    //
        {7, juce::KeyPress::rightKey, 8, true},    //
        {2, juce::KeyPress::pageDownKey, 22, true}, // 45 further stops at the last
        {20, juce::KeyPress::pageUpKey, 0, true},  //
        {9, juce::KeyPress::homeKey, 0, true},     //
        {9, juce::KeyPress::endKey, 22, true},     //
    };
    for (const auto& c : cases)
    {
        view.setSelectedIndex(c.start);
        // Drops the reports of the previous case, so that the comparison below sees this key press
        // alone.
        source.calls.clear();
        EXPECT_TRUE(press(c.key));
        EXPECT_EQ(view.getSelectedIndex(), c.after) << "from " << c.start << " key " << c.key;
        // Compares the whole list, so a second report for the same move fails as well.
        EXPECT_EQ(source.calls, c.reported ? std::vector<std::string>{"click " + std::to_string(c.after)}
                                           : std::vector<std::string>{})
            << "from " << c.start << " key " << c.key;
        EXPECT_EQ(selectedCells(), std::vector<int>{c.after});
    }
}

TEST_F(CollectionView, PageMovesAreNineRows)
{
    source.items = 100;
    view.reloadData();
    view.setSelectedIndex(2);
    press(juce::KeyPress::pageDownKey);
    // Nine rows of five are 45 items: 2, 47, 92, then 137 is cut to 99. Going up from there gives
    // 54, so the move starts from the cut value. The view shows just four rows, so the page size
    // does not come from its height.
    EXPECT_EQ(view.getSelectedIndex(), 47);
    press(juce::KeyPress::pageDownKey);
    EXPECT_EQ(view.getSelectedIndex(), 92);
    press(juce::KeyPress::pageDownKey);
    EXPECT_EQ(view.getSelectedIndex(), 99);
    press(juce::KeyPress::pageUpKey);
    EXPECT_EQ(view.getSelectedIndex(), 54);
}

TEST_F(CollectionView, ReturnTabAndOtherKeys)
{
    EXPECT_TRUE(press(juce::KeyPress::returnKey)) << "without a selection Return is swallowed";
    EXPECT_TRUE(source.calls.empty());
    view.setSelectedIndex(4);
    // Return reports a double click and still yields false, leaving the key to whoever handles it
    // next.
    EXPECT_FALSE(press(juce::KeyPress::returnKey)) << "with one it travels on";
    EXPECT_EQ(source.calls, std::vector<std::string>{"double 4"});
    // Tab is refused with and without Shift, so keyboard focus can move on in both directions.
    EXPECT_FALSE(view.keyPressed(juce::KeyPress(juce::KeyPress::tabKey)));
    EXPECT_FALSE(view.keyPressed(juce::KeyPress(juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE(press('x'));
    EXPECT_EQ(view.getSelectedIndex(), 4);
}

TEST_F(CollectionView, MousePressesSelectThenReport)
{
    using M = juce::ModifierKeys;
    mouse(*view.getCell(6), M(M::leftButtonModifier));
    mouse(*view.getCell(6), M(M::leftButtonModifier), true);
    mouse(*view.getCell(9), M(M::rightButtonModifier));
    // Each call adds one entry, in order. The right press also moves the selection, as the next
    // check shows.
    EXPECT_EQ(source.calls, (std::vector<std::string>{"click 6", "double 6", "right 9"}));
    EXPECT_EQ(selectedCells(), std::vector<int>{9});
    // The middle button neither reports nor selects: the log keeps its three entries and item 9
    // stays selected.
    mouse(*view.getCell(2), M(M::middleButtonModifier));
    EXPECT_EQ(source.calls.size(), 3u);
    EXPECT_EQ(view.getSelectedIndex(), 9);
}

TEST_F(CollectionView, ReloadResizeAndQuietSelection)
{
    view.setSelectedIndex(5);
    view.setBounds(0, 0, 515, 120);
    EXPECT_EQ(view.getSelectedIndex(), 5) << "a resize keeps the selection";
    EXPECT_EQ(view.getViewport()->getViewPositionY(), 0);
    // Item 20 is in row 4, at y 200, below the visible 120 points, so a scroll would show in the
    // position.
    view.setSelectedIndex(20);
    EXPECT_TRUE(source.calls.empty());
    EXPECT_EQ(view.getViewport()->getViewPositionY(), 0) << "setSelectedIndex does not scroll";
    EXPECT_EQ(selectedCells(), std::vector<int>{20});

    const int createdBefore = source.created;
    source.items = 10;
    source.filled.clear();
    view.reloadData();
    EXPECT_EQ(view.getSelectedIndex(), -1);
    EXPECT_EQ(view.getNumCells(), 10u);
    // Ten cells are needed and 23 exist, so the existing ones are used again.
    EXPECT_EQ(source.created, createdBefore) << "a shorter list makes no cell";
    source.items = 30;
    source.filled.clear();
    view.reloadData();
    // The shorter reload kept just its 10 cells, so 30 items need 20 more; had the other 13 been
    // held in reserve, 7 would do.
    EXPECT_EQ(source.created, createdBefore + 20) << "a longer one makes only the missing cells";
    EXPECT_EQ(source.filled.size(), 30u) << "and every cell is refilled";
    // Cells that were dropped must also have left the content component, or there would be more
    // than 30 children.
    EXPECT_EQ(view.getViewport()->getViewedComponent()->getNumChildComponents(), 30);
}

TEST_F(CollectionView, TheSelectionIsRevealed)
{
    source.items = 100;
    view.reloadData();
    view.setSelectedIndex(0);
    press(juce::KeyPress::pageDownKey); // item 45, row 9: y 450 .. 500
    // Scrolls just far enough: the row's lower edge at 500 meets the bottom of the 200-point view.
    EXPECT_EQ(view.getViewport()->getViewPositionY(), 500 - 200);
    press(juce::KeyPress::homeKey);
    EXPECT_EQ(view.getViewport()->getViewPositionY(), 0);
    // This puts the row at the top instead: 37 / 5 = 7, and 7 * 50 = 350. Bringing it just into
    // view would have stopped at 200.
    view.scrollToItem(37); // row 7
    EXPECT_EQ(view.getViewport()->getViewPositionY(), 350);
}

TEST_F(CollectionView, PaintsADotGridBetweenTwoRules)
{
    // Without items no cell covers the background.
    source.items = 0;
    view.reloadData();
    const juce::Image image = view.createComponentSnapshot(view.getLocalBounds(), false, 1.0f);
    // Dots lie where both coordinates are multiples of 5, such as 510, 195; a neighbour such as 6,
    // 5 is ground. The point 0, 0 fits the dot grid too but shows the rule colour, so the rule
    // wins there.
    const struct
    {
        int x, y;
        juce::uint32 argb;
    } probes[] = {{0, 0, 0xFF88939D},  {300, 199, 0xFF88939D}, {5, 5, 0xFF29292B},   {510, 195, 0xFF29292B},
                  {6, 5, 0xFF141414},  {7, 8, 0xFF141414},     {100, 100, 0xFF29292B}, {101, 101, 0xFF141414}};
    for (const auto& p : probes)
        EXPECT_EQ(image.getPixelAt(p.x, p.y).getARGB(), p.argb) << p.x << "," << p.y;
}

} // namespace
} // namespace zorv::vortan
