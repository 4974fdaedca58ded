#pragma once

// The tables of the PCG import's second step: the programs or combinations of one bank of the
// file. ProgramListBox shows a bank imported whole; SelectableProgramListBox adds a check box
// and a destination slot per row. Both edit the rows they are pointed at in place.

#include "presets/PcgImportSource.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace zorv::vortan
{

/** Shows and edits the user bank and slot a row is written to. */
class DestinationSelector : public juce::Component
{
public:
    explicit DestinationSelector(const juce::Font& textFont) : font(textFont) {}

    void setRow(PcgImportRow* shown)
    {
        row = shown;
        repaint();
    }
    PcgImportRow* getRow() const { return row; }
    /** "USER-B 012"; empty without a row. */
    juce::String getText() const;

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent&) override;

    /** One submenu per user bank, items "000" .. "127", id bank x 256 + number + 1. */
    static juce::PopupMenu makeMenu();
    /** The menu's result: a slot for an item id, nothing for 0 (dismissed). */
    void applyMenuResult(int id);

private:
    PcgImportRow* row = nullptr;
    juce::Font font;
};

/** The cell texts and layout the two lists share. */
class PcgListBase : public juce::TableListBox, public juce::TableListBoxModel
{
public:
    void setRows(std::vector<PcgImportRow>* shown) { rows = shown; }
    void setCellFont(const juce::Font& cellFont) { font = cellFont; }

    int getNumRows() override { return rows == nullptr ? 0 : static_cast<int>(rows->size()); }
    void paintRowBackground(juce::Graphics& g, int row, int width, int height, bool selected) override;
    void paintCell(juce::Graphics& g, int row, int column, int width, int height, bool selected) override;
    int getColumnAutoSizeWidth(int column) override;
    void resized() override;

    /** The text a cell shows: empty for a column without text or a row past the end. */
    juce::String getCellText(int row, int column) const;

protected:
    /** titles[i] is the title of column id i + 1; widths the same, 0 for the Name column. */
    PcgListBase(const juce::StringArray& titles, std::vector<int> widths);

    std::vector<PcgImportRow>* rows = nullptr;
    juce::Font font;

private:
    juce::StringArray titles;
    std::vector<int> widths;
};

class ProgramListBox : public PcgListBase
{
public:
    ProgramListBox();
};

class SelectableProgramListBox : public PcgListBase
{
public:
    SelectableProgramListBox();
    juce::Component* refreshComponentForCell(int row, int column, bool selected,
                                             juce::Component* existing) override;
};

} // namespace zorv::vortan
