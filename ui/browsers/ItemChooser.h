#pragma once

// What the sample chooser and the arpeggio-pattern and drum-kit chooser share: a two-column
// table ("ID", "NAME") fed by a list model, a combo box that narrows the list, a search box
// whose text narrows it 500 ms after the last change, their labels and their layout. The
// host frame connects the choosers' callbacks; a selected row is reported at once, a double
// click or Return asks the host to confirm. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace zorv::vortan
{

/** The list models' common part: the callbacks, the owner whose colours the cells take, the
    row font, text cells and the fill of a selected row. */
class ItemListModel : public juce::TableListBoxModel
{
public:
    std::function<void(int row)> onSelectionChanged;
    std::function<void(int row, int columnId, const juce::MouseEvent& event)> onCellDoubleClicked;
    std::function<void(int row)> onReturnKey;
    /** The component whose colours the cells use; not owned. */
    juce::Component* owner = nullptr;
    juce::Font rowFont;
    /** While set, selection changes are not reported (a refilter that restores its highlight). */
    bool quiet = false;

    void paintRowBackground(juce::Graphics& g, int row, int width, int height, bool selected) override;
    void paintCell(juce::Graphics& g, int row, int columnId, int width, int height, bool selected) override;
    void cellDoubleClicked(int row, int columnId, const juce::MouseEvent& event) override;
    void selectedRowsChanged(int lastRowSelected) override;
    void returnKeyPressed(int lastRowSelected) override;

    /** Column 1 the row's identifier, column 2 its name, any other column empty; the row is
        within the list. */
    virtual juce::String cellText(int row, int columnId) const = 0;
};

class ItemChooser : public juce::Component,
                    public juce::TextEditor::Listener,
                    public juce::Timer,
                    public juce::ComboBox::Listener
{
public:
    static constexpr int kSearchDelayMs = 500;
    static constexpr int kIdColumn = 1;
    static constexpr int kNameColumn = 2;

    ~ItemChooser() override;

    /** The typeface and style of font at the labels' height (22), for both labels, the search
        box and the rows. */
    void setFont(const juce::Font& font);

    void paint(juce::Graphics&) override {}
    void resized() override;
    /** Every change (re)starts the search delay. */
    void textEditorTextChanged(juce::TextEditor&) override;
    /** The delay has passed: the list follows the search text once. */
    void timerCallback() override;
    /** The filter combo rebuilds the list at once. */
    void comboBoxChanged(juce::ComboBox* box) override;

    /** Fills the list from the combo's filter and the search text. */
    virtual void refilter() = 0;

    juce::TextEditor& getSearchBox() { return searchBox; }
    juce::ComboBox& getFilterBox() { return filterBox; }
    juce::TableListBox& getTable() { return table; }
    juce::Label& getFilterLabel() { return filterLabel; }
    juce::Label& getSearchLabel() { return searchLabel; }

protected:
    struct Style
    {
        juce::String filterLabelText;
        float filterLabelKerning;
        /** The search box starts in the labels' font rather than the framework's. */
        bool searchBoxInLabelFont;
    };

    /** Makes the widgets and sets the model on the table; the caller adds the children in its
        order, fills the combo and the list and sizes the chooser. */
    ItemChooser(std::unique_ptr<ItemListModel> model, const Style& style);

    /** Adds the children in the given order, visible. */
    void addChildren(std::initializer_list<juce::Component*> children);

    ItemListModel& model() const { return *listModel; }

    /** Selects row (all others deselected first, scrolled into view), or deselects all for -1. */
    void selectAndReveal(int row);

private:
    // Declared before the widgets, so the table that refers to it is destroyed first.
    std::unique_ptr<ItemListModel> listModel;

protected:
    juce::TextEditor searchBox{"new text editor"};
    juce::ComboBox filterBox{"new combo box"};
    juce::TableListBox table{"new component"};
    juce::Label filterLabel{"new label"};
    juce::Label searchLabel{"new label"};
};

} // namespace zorv::vortan
