/*
 * Lays a data source's cells out as a vertically scrolling grid and keeps one selection. layout
 * matches the number of cells to the source's items, fills and places them, and hooks their clicks
 * to the view. Clicks and keys reach the source as cellClicked or cellDoubleClicked, while
 * setSelectedIndex changes the highlight alone. The source is a raw pointer, so its owner must
 * call setDataSource(nullptr) before the source dies.
 */
#include "ui/browsers/VortanCollectionView.h"

#include <algorithm>

namespace zorv::vortan
{

// Cells refuse the focus, so the arrow keys stay with the view; mouseDown hands the focus to it on
// a press.
VortanCollectionViewCell::VortanCollectionViewCell()
{
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
}

void VortanCollectionViewCell::setSelected(bool isNowSelected)
{
    if (isNowSelected == selected) return;
    selected = isNowSelected;
    repaint();
}

juce::Colour VortanCollectionViewCell::paintGround(juce::Graphics& g, int width, int height, bool isSelectedCell)
{
    const juce::Colour light(0xFFD9EBFA), dark(0xFF474E54);
    if (isSelectedCell)
    {
        g.setColour(light);
        g.fillRoundedRectangle(0.0f, 3.0f, static_cast<float>(width), static_cast<float>(height - 6), 4.0f);
        return dark;
    }
    g.setColour(dark);
    g.fillRect(5, height - 4, width - 10, 1);
    return light;
}

void VortanCollectionViewCell::mouseDown(const juce::MouseEvent& event)
{
    if (event.mods.isLeftButtonDown() && onClick)
        onClick(this);
    else if (event.mods.isRightButtonDown() && onRightClick)
        onRightClick(this);
    // Only a view on screen can take the focus (off screen the framework refuses and asserts).
    if (collectionView != nullptr && collectionView->isShowing()) collectionView->grabKeyboardFocus();
}

void VortanCollectionViewCell::mouseDoubleClick(const juce::MouseEvent& event)
{
    if (event.mods.isLeftButtonDown() && onDoubleClick) onDoubleClick(this);
}

VortanCollectionView::VortanCollectionView()
    : viewport(std::make_shared<juce::Viewport>()), content(std::make_shared<juce::Component>())
{
    viewport->setViewedComponent(content.get(), false);
    viewport->setScrollBarsShown(true, false);
    viewport->setScrollBarThickness(15);
    viewport->getVerticalScrollBar().setColour(juce::ScrollBar::thumbColourId, juce::Colour(0xFF7B848D));
    // A Viewport scrolls by itself on arrow keys when it has the focus, so its parts refuse it and
    // the keys reach keyPressed.
    for (juce::Component* c : {static_cast<juce::Component*>(viewport.get()),
                               static_cast<juce::Component*>(&viewport->getVerticalScrollBar()),
                               content.get()})
    {
        c->setWantsKeyboardFocus(false);
        c->setMouseClickGrabsKeyboardFocus(false);
    }
    addAndMakeVisible(*viewport);
    setWantsKeyboardFocus(true);
    setMouseClickGrabsKeyboardFocus(true);
}

// Cells leave content first, then the viewport lets go of content, so neither keeps a pointer to a
// component already freed.
VortanCollectionView::~VortanCollectionView()
{
    releaseCells();
    viewport->setViewedComponent(nullptr, false);
    content.reset();
    viewport.reset();
}

void VortanCollectionView::setDataSource(VortanCollectionViewDataSource* source)
{
    if (source == dataSource) return;
    dataSource = source;
    selectedIndex = -1;
    layout();
}

// Existing cells are reused, so updateCell has to overwrite whatever an earlier item left in them.
void VortanCollectionView::reloadData()
{
    selectedIndex = -1;
    layout();
}

// The bound is the number of cells made, not the source's item count: while the grid has no cells,
// any index becomes -1.
void VortanCollectionView::setSelectedIndex(int newIndex)
{
    selectedIndex = newIndex >= 0 && static_cast<size_t>(newIndex) < cells.size() ? newIndex : -1;
    updateSelectionFlags();
}

void VortanCollectionView::releaseCells()
{
    for (const auto& cell : cells) content->removeChildComponent(cell.get());
    cells.clear();
}

void VortanCollectionView::layout()
{
    const uint64_t n = dataSource != nullptr ? dataSource->getNumItems(this) : 0;
    const auto [w, h] = dataSource != nullptr && n > 0 ? dataSource->getCellSize(this) : std::pair<int, int>{0, 0};
    // A cell with no width or height makes no grid (and nothing divides by it).
    columns = n > 0 && w > 0 && h > 0 ? viewport->getMaximumVisibleWidth() / w : 0;
    // No source, no items or a view narrower than one cell ends here without cells. selectedIndex
    // stays, so a later layout with room lights that cell again.
    if (columns <= 0)
    {
        columns = 0;
        releaseCells();
        return;
    }
    // A null from createCell stops the growth; from here on the count of cells made is used, so
    // items beyond it have no cell.
    while (cells.size() < n)
    {
        auto cell = dataSource->createCell(this);
        if (cell == nullptr) break;
        cell->collectionView = this;
        cells.push_back(std::move(cell));
    }
    while (cells.size() > n)
    {
        content->removeChildComponent(cells.back().get());
        cells.pop_back();
    }
    const auto count = static_cast<int64_t>(cells.size());
    // Rounds up: 11 cells in 5 columns give (11 + 4) / 5 = 3 rows.
    const int64_t rows = (count + columns - 1) / columns;
    content->setBounds(0, 0, columns * w, static_cast<int>(rows * h));
    for (int64_t i = 0; i < count; ++i)
    {
        VortanCollectionViewCell* cell = cells[static_cast<size_t>(i)].get();
        // During this call getIndex still returns the cell's previous value, so a source should go
        // by the index argument.
        dataSource->updateCell(this, cell, i);
        cell->setBounds(static_cast<int>(i % columns) * w, static_cast<int>(i / columns) * h, w, h);
        cell->setIndex(i);
        cell->setSelected(i == selectedIndex);
        content->addAndMakeVisible(cell);
        cell->toFront(false);
        // Handlers are set anew on every layout, replacing what a source put there. The selection
        // moves before the source is told, so it already sees the clicked item as selected.
        cell->onClick = [this](VortanCollectionViewCell* c)
        {
            selectFromCell(c);
            if (dataSource != nullptr) dataSource->cellClicked(this, c, selectedIndex);
        };
        cell->onDoubleClick = [this](VortanCollectionViewCell* c)
        {
            selectFromCell(c);
            if (dataSource != nullptr) dataSource->cellDoubleClicked(this, c, selectedIndex);
        };
        cell->onRightClick = [this](VortanCollectionViewCell* c)
        {
            selectFromCell(c);
            if (dataSource != nullptr) dataSource->cellRightClicked(this, c, selectedIndex);
        };
    }
}

void VortanCollectionView::selectFromCell(VortanCollectionViewCell* cell)
{
    selectedIndex = static_cast<int>(cell->getIndex());
    updateSelectionFlags();
}

void VortanCollectionView::updateSelectionFlags()
{
    for (size_t i = 0; i < cells.size(); ++i)
    {
        const bool shouldBe = static_cast<int>(i) == selectedIndex;
        if (cells[i]->isSelected() != shouldBe) cells[i]->setSelected(shouldBe);
    }
}

// Scrolls by the least needed. With a 450-high view showing y 100 to 550, a cell at 550 to 600
// moves the view to 600 - 450 = 150, and one starting at 50 moves it to 50.
void VortanCollectionView::scrollToSelectedItem()
{
    if (dataSource == nullptr || selectedIndex < 0 || static_cast<size_t>(selectedIndex) >= cells.size()) return;
    const VortanCollectionViewCell& cell = *cells[static_cast<size_t>(selectedIndex)];
    const int top = cell.getY(), bottom = cell.getBottom();
    const juce::Rectangle<int> visible = viewport->getViewArea();
    int y = visible.getY();
    if (top < visible.getY())
        y = top;
    else if (bottom > visible.getBottom())
        y = std::max(0, bottom - viewport->getHeight());
    viewport->setViewPosition(visible.getX(), y);
}

void VortanCollectionView::scrollToItem(int itemIndex)
{
    if (dataSource == nullptr)
    {
        viewport->setViewPosition(0, 0);
        return;
    }
    const auto [w, h] = dataSource->getCellSize(this);
    // Zero here would divide by zero below. Item 12 at 5 per row and height 50 scrolls to y = 100.
    const int perRow = w > 0 ? viewport->getViewWidth() / w : 0;
    if (perRow <= 0 || itemIndex < 0) return;
    viewport->setViewPosition(0, (itemIndex / perRow) * h);
}

void VortanCollectionView::updateItem(int itemIndex)
{
    if (dataSource != nullptr && itemIndex >= 0 && static_cast<size_t>(itemIndex) < cells.size())
        dataSource->updateCell(this, cells[static_cast<size_t>(itemIndex)].get(), itemIndex);
}

void VortanCollectionView::sendSelectionClicked()
{
    if (dataSource != nullptr && selectedIndex >= 0 && static_cast<size_t>(selectedIndex) < cells.size())
        dataSource->cellClicked(this, cells[static_cast<size_t>(selectedIndex)].get(), selectedIndex);
}

void VortanCollectionView::resized()
{
    viewport->setBounds(getLocalBounds());
    layout();
}

void VortanCollectionView::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xFF141414));
    juce::RectangleList<int> dots;
    for (int y = 0; y < getHeight(); y += 5)
        for (int x = 0; x < getWidth(); x += 5) dots.addWithoutMerging({x, y, 1, 1});
    g.setColour(juce::Colour(0xFF29292B));
    g.fillRectList(dots);
    g.setColour(juce::Colour(0xFF88939D));
    g.fillRect(0, 0, getWidth(), 1);
    g.fillRect(0, getHeight() - 1, getWidth(), 1);
}

// From s = 7 of 23 in 5 columns, Down gives 12 and Page Down with 9 rows gives 52, cut to 22; Up
// from 3 gives -2, cut to 0. Cut results are not negative, so -1 is free to mean no move.
int VortanCollectionView::keyTarget(int keyCode, int s, int n, int columnCount, int rowsPerPage)
{
    int target = 0;
    if (keyCode == juce::KeyPress::upKey)
        target = s - columnCount;
    else if (keyCode == juce::KeyPress::downKey)
        target = s + columnCount;
    else if (keyCode == juce::KeyPress::leftKey)
        target = s - 1;
    else if (keyCode == juce::KeyPress::rightKey)
        target = s + 1;
    else if (keyCode == juce::KeyPress::pageUpKey)
        target = s - rowsPerPage * columnCount;
    else if (keyCode == juce::KeyPress::pageDownKey)
        target = s + rowsPerPage * columnCount;
    else if (keyCode == juce::KeyPress::homeKey)
        target = 0;
    else if (keyCode == juce::KeyPress::endKey)
        target = n - 1;
    else
        return -1;
    return std::clamp(target, 0, std::max(0, n - 1));
}

// selectedIndex must already name an existing cell. The flags and the scroll read it again after
// cellClicked, so a source that reselects within that call gets its choice shown.
void VortanCollectionView::selectAndReveal()
{
    if (dataSource != nullptr)
        dataSource->cellClicked(this, cells[static_cast<size_t>(selectedIndex)].get(), selectedIndex);
    updateSelectionFlags();
    scrollToSelectedItem();
}

bool VortanCollectionView::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    // Tab travels on, so the owner's focus order moves between the grid and its search box.
    if (code == juce::KeyPress::tabKey) return false;
    const int n = static_cast<int>(cells.size());
    if (n == 0) return true;
    if (code == juce::KeyPress::returnKey && selectedIndex >= 0)
    {
        if (dataSource != nullptr)
            dataSource->cellDoubleClicked(this, cells[static_cast<size_t>(selectedIndex)].get(), selectedIndex);
        // False passes Return on to the parent after the source was told.
        return false;
    }
    const int target = keyTarget(code, selectedIndex, n, columns, pageRows);
    if (target < 0) return true;
    // The first moving key selects item 0 whatever its target, End included.
    if (selectedIndex < 0)
    {
        selectedIndex = 0;
        selectAndReveal();
        return true;
    }
    // At an edge the cut target equals the selection, so the source is not told again.
    if (target != selectedIndex)
    {
        selectedIndex = target;
        selectAndReveal();
    }
    return true;
}

} // namespace zorv::vortan
