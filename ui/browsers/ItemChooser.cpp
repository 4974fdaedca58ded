/*
 * Builds and runs the widgets that the concrete choosers have in common, and turns table events
 * into host callbacks. Typing starts a timer and a combo change acts directly; both end in the
 * derived class's refilter, which refills the rows. The table reads those rows back through the
 * model, which paints the cells and passes selection, double click and Return on to whichever
 * callbacks are set. The chooser owns the model while the model points back at the chooser for its
 * colours, so the constructor links the two and the destructor detaches them.
 */
#include "ui/browsers/ItemChooser.h"

#include "ui/browsers/VortanBrowserLookAndFeel.h"

namespace zorv::vortan
{

namespace
{
constexpr float kLabelFontHeight = 22.0f;
constexpr int kRowHeight = 28;
constexpr int kIdColumnWidth = 160;
constexpr int kNameColumnWidth = 640;
const juce::Colour kFieldText{0xFF6DC3EA};

juce::Font labelFont()
{
    return juce::Font(kLabelFontHeight, juce::Font::plain).withTypefaceStyle("Regular");
}

void setUpLabel(juce::Label& label, const juce::String& text, juce::Font font, int y)
{
    label.setText(juce::translate(text), juce::dontSendNotification);
    label.setFont(font);
    label.setJustificationType(juce::Justification::centredRight);
    label.setEditable(false, false, false);
    // The label ends at x = 112, which leaves 8 pixels before the boxes that resized places at x =
    // 120.
    label.setBounds(8, y, 104, 24);
}
} // namespace

// ---------------------------------------------------------------------------------------------
// List model

void ItemListModel::paintRowBackground(juce::Graphics& g, int, int width, int height, bool selected)
{
    // An unselected row gets no fill of its own, so the table's background shows through.
    if (!selected) return;
    g.setColour(owner != nullptr ? owner->findColour(juce::ListBox::outlineColourId, false) : juce::Colours::white);
    g.fillRect(0, 0, width, height);
}

void ItemListModel::paintCell(juce::Graphics& g, int row, int columnId, int width, int height, bool)
{
    // cellText implementations index their rows without a check, so a row outside the list has to
    // be stopped here.
    if (row < 0 || row >= getNumRows()) return;
    g.setColour(owner != nullptr ? owner->findColour(juce::Label::textColourId, false) : juce::Colours::black);
    g.setFont(rowFont);
    g.drawText(cellText(row, columnId), 8, 0, width, height, juce::Justification::centredLeft, true);
}

void ItemListModel::cellDoubleClicked(int row, int columnId, const juce::MouseEvent& event)
{
    if (onCellDoubleClicked) onCellDoubleClicked(row, columnId, event);
}

void ItemListModel::selectedRowsChanged(int lastRowSelected)
{
    // The quiet flag silences only this callback; double click and Return still get through.
    if (!quiet && onSelectionChanged) onSelectionChanged(lastRowSelected);
}

void ItemListModel::returnKeyPressed(int lastRowSelected)
{
    if (onReturnKey) onReturnKey(lastRowSelected);
}

// ---------------------------------------------------------------------------------------------
// Chooser

ItemChooser::ItemChooser(std::unique_ptr<ItemListModel> model, const Style& style) : listModel(std::move(model))
{
    searchBox.setMultiLine(false, true);
    searchBox.setReturnKeyStartsNewLine(false);
    searchBox.setReadOnly(false);
    searchBox.setScrollbarsShown(true);
    searchBox.setCaretVisible(true);
    searchBox.setPopupMenuEnabled(true);
    if (style.searchBoxInLabelFont) searchBox.setFont(labelFont());
    searchBox.setColour(juce::TextEditor::textColourId, kFieldText);
    searchBox.setText({}, false);

    filterBox.setEditableText(false);
    filterBox.setJustificationType(juce::Justification::centredLeft);
    filterBox.setTextWhenNothingSelected({});
    filterBox.setTextWhenNoChoicesAvailable(juce::translate("(no choices)"));
    filterBox.addListener(this);
    filterBox.setColour(juce::ComboBox::textColourId, kFieldText);

    setUpLabel(filterLabel, style.filterLabelText, labelFont().withExtraKerningFactor(style.filterLabelKerning), 8);
    setUpLabel(searchLabel, "SEARCH", labelFont(), 48);

    // The listener is attached after the initial setText, so setting up the box cannot start the
    // search delay.
    searchBox.addListener(this);
    restrictToPrintableAscii(searchBox, 0);

    // Colours are looked up through this pointer at paint time, so a later colour change on the
    // chooser shows at the next repaint.
    listModel->owner = this;
    table.setModel(listModel.get());
    table.getViewport()->setScrollBarsShown(true, false);
    table.setOutlineThickness(1);
    table.setRowHeight(kRowHeight);
    juce::TableHeaderComponent& header = table.getHeader();
    header.addColumn("ID", kIdColumn, kIdColumnWidth, 0, -1, juce::TableHeaderComponent::visible);
    header.addColumn("NAME", kNameColumn, kNameColumnWidth, 0, -1, juce::TableHeaderComponent::visible);
    // With clicks ignored, the user can neither sort by a column nor drag its width, so the widths
    // set in resized hold.
    header.setInterceptsMouseClicks(false, false);
}

ItemChooser::~ItemChooser()
{
    // A late tick would call refilter, which is pure virtual once the derived part is gone.
    stopTimer();
    table.setModel(nullptr);
}

void ItemChooser::addChildren(std::initializer_list<juce::Component*> children)
{
    for (juce::Component* child : children) addAndMakeVisible(child);
}

void ItemChooser::setFont(const juce::Font& font)
{
    // The height comes from the current label font, not from the argument, so repeated calls keep
    // the size at 22.
    const juce::Font sized = font.withHeight(filterLabel.getFont().getHeight());
    filterLabel.setFont(sized);
    searchLabel.setFont(sized);
    searchBox.applyFontToAllText(sized);
    listModel->rowFont = sized;
    table.repaint();
}

void ItemChooser::resized()
{
    const int w = getWidth(), h = getHeight();
    filterBox.setBounds(120, 4, w - 128, 32);
    searchBox.setBounds(120, 44, w - 128, 32);
    table.setBounds(8, 88, w - 16, h - 96);
    juce::TableHeaderComponent& header = table.getHeader();
    // The name column takes what the identifier column leaves: at a width of 800 that is 800 - 160
    // = 640.
    header.setColumnWidth(kNameColumn, w - header.getColumnWidth(kIdColumn));
}

void ItemChooser::textEditorTextChanged(juce::TextEditor&)
{
    // Starting a running timer restarts its countdown, so a burst of keystrokes leads to one
    // refilter after the last of them.
    startTimer(kSearchDelayMs);
}

void ItemChooser::timerCallback()
{
    // JUCE timers repeat until stopped; stopping first makes this a single shot.
    stopTimer();
    refilter();
}

void ItemChooser::comboBoxChanged(juce::ComboBox* box)
{
    if (box == &filterBox) refilter();
}

void ItemChooser::selectAndReveal(int row)
{
    // A negative row is the not-found result of a search, and clears the highlight.
    if (row < 0)
    {
        table.deselectAllRows();
        return;
    }
    // The second argument permits scrolling and the third drops other selections. A changed
    // selection reaches selectedRowsChanged, so the host hears of it unless quiet is set.
    table.selectRow(row, false, true);
    table.scrollToEnsureRowIsOnscreen(row);
}

} // namespace zorv::vortan
