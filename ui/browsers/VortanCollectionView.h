#pragma once

// The scrolling grid of cells that the program browser and the write dialog share. It knows
// nothing of programs: a data source gives the item count and cell size, makes and fills the
// cells and hears of clicks; the view lays the cells out row by row, keeps one selection and
// moves it with the arrow, page, Home and End keys.

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace zorv::vortan
{

class VortanCollectionView;

class VortanCollectionViewCell : public juce::Component
{
public:
    VortanCollectionViewCell();

    virtual int64_t getIndex() const { return index; }
    virtual void setIndex(int64_t newIndex) { index = newIndex; }
    virtual bool isSelected() const { return selected; }
    /** A change of the flag repaints the cell: every cell draws itself lit or plain by it. */
    virtual void setSelected(bool isNowSelected);

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDoubleClick(const juce::MouseEvent& event) override;

    /** The browsers' cell ground: a light rounded bar when selected, else a dark rule near the
        bottom. Returns the colour the cell's texts take on it. */
    static juce::Colour paintGround(juce::Graphics& g, int width, int height, bool isSelectedCell);

    int64_t index = 0;
    bool selected = false;
    std::function<void(VortanCollectionViewCell*)> onClick, onRightClick, onDoubleClick;
    VortanCollectionView* collectionView = nullptr;
};

class VortanCollectionViewDataSource
{
public:
    virtual ~VortanCollectionViewDataSource() = default;
    virtual uint64_t getNumItems(VortanCollectionView* view) = 0;
    /** Width and height of every cell, in points. */
    virtual std::pair<int, int> getCellSize(VortanCollectionView* view) = 0;
    virtual std::shared_ptr<VortanCollectionViewCell> createCell(VortanCollectionView* view) = 0;
    virtual void updateCell(VortanCollectionView* view, VortanCollectionViewCell* cell, int64_t index) = 0;
    virtual void cellClicked(VortanCollectionView*, VortanCollectionViewCell*, int64_t) {}
    virtual void cellDoubleClicked(VortanCollectionView*, VortanCollectionViewCell*, int64_t) {}
    virtual void cellRightClicked(VortanCollectionView*, VortanCollectionViewCell*, int64_t) {}
};

class VortanCollectionView : public juce::Component
{
public:
    VortanCollectionView();
    ~VortanCollectionView() override;

    /** A new source clears the selection and lays the cells out; the same one does nothing. */
    void setDataSource(VortanCollectionViewDataSource* source);
    /** Clears the selection and refills every cell. */
    void reloadData();
    /** Highlights an item (-1: none) without telling the source or scrolling; an index
        outside the items clears the selection. */
    void setSelectedIndex(int newIndex);
    int getSelectedIndex() const { return selectedIndex; }
    juce::Viewport* getViewport() const { return viewport.get(); }
    int getColumns() const { return columns; }
    size_t getNumCells() const { return cells.size(); }
    VortanCollectionViewCell* getCell(size_t i) const { return i < cells.size() ? cells[i].get() : nullptr; }

    void scrollToSelectedItem();
    /** Puts the row of item `itemIndex` at the top of the view. */
    void scrollToItem(int itemIndex);
    void updateItem(int itemIndex);
    /** Reports the selected cell to the source as clicked; nothing without a selection. */
    void sendSelectionClicked();

    void resized() override;
    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;

    /** Where a key moves a selection `s` of `n` items laid out in `columns` columns; -1 when
        the key does not move it. Clamped to 0 .. n - 1. */
    static int keyTarget(int keyCode, int s, int n, int columns, int pageRows);

private:
    void layout();
    void releaseCells();
    void updateSelectionFlags();
    void selectFromCell(VortanCollectionViewCell* cell);
    void selectAndReveal();

    VortanCollectionViewDataSource* dataSource = nullptr;
    int selectedIndex = -1;
    int columns = 0;
    const int pageRows = 9;
    std::shared_ptr<juce::Viewport> viewport;
    std::shared_ptr<juce::Component> content;
    std::vector<std::shared_ptr<VortanCollectionViewCell>> cells;
};

} // namespace zorv::vortan
